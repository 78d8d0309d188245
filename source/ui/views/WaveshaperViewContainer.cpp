/*
 * Hosts one waveshaper window inside the container's margins and passes on to it the tree, the two
 * axis host parameters, the accent colour and the greyed state.
 */
#include "WaveshaperViewContainer.h"

WaveshaperViewContainer::WaveshaperViewContainer (Parameter* main, Parameter* vertical, Parameter* horizontal, std::string containerName)
    : UIContainer (main, std::move (containerName))
{
    window.verticalParameter = vertical;
    window.horizontalParameter = horizontal;
    addAndMakeVisible (window);
}

void WaveshaperViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // The tree is stored even without axis parameters, because the window opens an undo
    // transaction with it at every left press.
    window.tree = &tree;
    if (window.verticalParameter == nullptr || window.horizontalParameter == nullptr)
        return;
    // A missing parameter, or one that is not an AudioParameterFloat, leaves that host pointer
    // null.
    window.verticalHost = dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (window.verticalParameter->id));
    window.horizontalHost = dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (window.horizontalParameter->id));
}

void WaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window.accentColour = colour;
}

void WaveshaperViewContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    window.greyedOut = shouldBeGreyedOut;
}

void WaveshaperViewContainer::resized()
{
    UIContainer::resized();
    // The window fills what is left once all four margins are taken from the container's size.
    const float left = getLeftMargin();
    const float top = getTopMargin();
    window.setBounds ((int) left, (int) top, (int) ((float) getWidth() - left - getRightMargin()),
                      (int) ((float) getHeight() - top - getBottomMargin()));
}
