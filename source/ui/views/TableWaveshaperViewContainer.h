#pragma once

#include "ui/kit/OnOffContainer.h"
#include "TableViewContainer.h"
#include "TableWaveshaperWindow.h"

#include <string>

// A table of shaping curves with its position and second parameter, and an "Asym"/"Sym" switch
// for a third parameter over the window's top left corner. Opens in 2D.
class TableWaveshaperViewContainer : public TableViewContainer
{
public:
    TableWaveshaperViewContainer (Parameter* main, Parameter* extra, Parameter* symmetry, std::string containerName);

    void attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    void resized() override;

    TableWaveshaperWindow& tableWindow() { return static_cast<TableWaveshaperWindow&> (*window); }

    OnOffContainer symmetrySwitch;
};
