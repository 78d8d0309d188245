#pragma once

#include "ui/kit/DisplayCells.h"
#include "ui/kit/UIContainer.h"
#include "CompressorWindow.h"

#include <string>

// The compressor curve of a UI-only entry whose first five display values are the curve's
// threshold, slope, knee, level and makeup, with two parameters set by dragging in the window.
// Refreshed on every editor tick; the window repaints only when an engine value changed.
class CompressorViewContainer : public UIContainer
{
public:
    CompressorViewContainer (ParameterUI* curve, Parameter* first, Parameter* second, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // As attach, with the engine's display cells taken from the given map.
    void attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells);
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    void resized() override;

    CompressorWindow window;
    Parameter* firstParameter = nullptr;
    Parameter* secondParameter = nullptr;
};
