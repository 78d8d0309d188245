/*
 * Puts a CompressorWindow below the label row and feeds it. attach points the window at the tree,
 * at five engine display values and at the two float parameters its drags set; refresh, run on
 * each tick, repaints the container and repaints the window only when takeDisplayValues reports a
 * change.
 */
#include "CompressorViewContainer.h"

namespace
{
constexpr int curveValueCount = 5;

juce::AudioParameterFloat* floatParameter (juce::AudioProcessorValueTreeState& tree, const Parameter* p)
{
    // A null entry or a parameter that is not a float gives null, which turns the window's drags
    // off.
    return p != nullptr ? dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (p->id)) : nullptr;
}
} // namespace

CompressorViewContainer::CompressorViewContainer (ParameterUI* curve, Parameter* first, Parameter* second, std::string containerName)
    : UIContainer (curve, std::move (containerName)), firstParameter (first), secondParameter (second)
{
    addAndMakeVisible (window);
    needsRefresh = true;
}

void CompressorViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    attachWithCells (tree, displayCells);
}

void CompressorViewContainer::attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells)
{
    // When no cells are found the window's display pointers stay null, so it never takes values
    // and draws with zeros.
    window.tree = &tree;
    // An entry with fewer than five display values has no curve to show; reading on would leave its cells.
    if (parameter != nullptr && parameter->displayValueCount >= curveValueCount)
        if (auto* values = cells.cellsFor (parameter->index).values)
            for (int i = 0; i < curveValueCount; ++i)
                window.displayValues[(size_t) i] = values + i;
    window.firstParameter = floatParameter (tree, firstParameter);
    window.secondParameter = floatParameter (tree, secondParameter);
}

void CompressorViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window.accentColour = colour;
}

void CompressorViewContainer::refresh()
{
    repaint();
    if (window.takeDisplayValues())
        window.repaint();
}

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    window.setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                      (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
