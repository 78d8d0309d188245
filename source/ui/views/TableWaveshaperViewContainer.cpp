/*
 * Adds a symmetry switch to the shared table container around a waveshaper window, using 0.06 and
 * 0.05 as the column and row shares. Each override first does the shared work, then applies
 * attach, refresh and layout to the switch; setAccentColour colours the switch first.
 */
#include "TableWaveshaperViewContainer.h"

TableWaveshaperViewContainer::TableWaveshaperViewContainer (Parameter* main, Parameter* extra, Parameter* symmetry,
                                                            std::string containerName)
    : TableViewContainer (main, extra, containerName, std::make_unique<TableWaveshaperWindow>(), 0.06f, 0.05f),
      symmetrySwitch (symmetry, "jouj", { "Asym", "Sym" })
{
    hideTitle (symmetrySwitch);
    addAndMakeVisible (symmetrySwitch);
}

void TableWaveshaperViewContainer::attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells)
{
    TableViewContainer::attachWithCells (tree, cells);
    symmetrySwitch.attach (tree);
}

void TableWaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    symmetrySwitch.setAccentColour (colour);
    TableViewContainer::setAccentColour (colour);
}

void TableWaveshaperViewContainer::refresh()
{
    TableViewContainer::refresh();
    symmetrySwitch.refresh();
}

void TableWaveshaperViewContainer::resized()
{
    TableViewContainer::resized();
    const float cw = (float) getWidth() - getLeftMargin() - getRightMargin();
    const float ch = (float) getHeight() - getTopMargin() - getBottomMargin();
    // Placed from the content size alone, without the margins: with cw = 500 and ch = 300 the
    // switch sits at (12, 15), 40 by 36.
    symmetrySwitch.setBounds ((int) (0.04f * ch), (int) (0.05f * ch), (int) (0.08f * cw), (int) (0.12f * ch));
}
