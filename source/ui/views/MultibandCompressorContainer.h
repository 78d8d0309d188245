#pragma once

#include "ui/kit/DisplayCells.h"
#include "ui/kit/UIContainer.h"
#include "MultibandCompressorBandContainer.h"

#include <memory>
#include <string>
#include <vector>

// Three level bands side by side ("LOW", "MID", "HIGH"), each over a pair of extra parameters
// (lower level, upper level) and two of the main entry's display values (marker, level).
class MultibandCompressorContainer : public UIContainer
{
public:
    // Bands are made from the extras in pairs, at most three; a pair that is not complete is left out.
    MultibandCompressorContainer (ParameterUI* levels, std::vector<ParameterBase*> extras, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // As attach, with the engine's display cells taken from the given map.
    void attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells);
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void resized() override;

    std::vector<std::unique_ptr<MultibandCompressorBandContainer>> bands;
    std::vector<ParameterBase*> extraParameters;
};
