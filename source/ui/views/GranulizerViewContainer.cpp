/*
 * Stacks the grid background and the animated grains layer in one content rectangle. The grains
 * layer is added second, so it paints over the grid.
 */
#include "GranulizerViewContainer.h"

GranulizerViewContainer::GranulizerViewContainer (ParameterUI* uiParameter, std::string containerName)
    : UIContainer (uiParameter, std::move (containerName))
{
    addAndMakeVisible (background);
    addAndMakeVisible (grains);
}

GranulizerViewContainer::~GranulizerViewContainer() = default;

void GranulizerViewContainer::resized()
{
    UIContainer::resized();
    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    // The content begins below the label row and loses the margins on every side. The float
    // margins are truncated to whole pixels.
    const juce::Rectangle<int> content ((int) left, (int) (top + getLabelHeight()),
                                        (int) ((float) getWidth() - left - getRightMargin()),
                                        (int) ((float) getHeight() - getLabelHeight() - top - getBottomMargin()));
    background.setBounds (content);
    grains.setBounds (content);
}
