/*
 * Wraps a text button in a container with no title row and passes each click on to its delegate.
 * The button's look and feel belongs to the container and follows its accent colour and greyed-out
 * state through the two setters. The destructor takes the listener and the look and feel off the
 * button before the members are destroyed.
 */
#include "SimpleButtonContainer.h"

SimpleButtonContainer::SimpleButtonContainer (Parameter* buttonParameter, std::string containerName)
    : UIContainer (buttonParameter, containerName)
{
    button.setButtonText (containerName);
    lookAndFeel.accentColour = accentColour;
    lookAndFeel.greyedOut = greyedOut;
    button.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (button);
    showLabel = false;
    labelRowHeight = 0.0f;
    titleLabel.setVisible (false);
    button.addListener (this);
}

SimpleButtonContainer::~SimpleButtonContainer()
{
    button.removeListener (this);
    button.setLookAndFeel (nullptr);
}

void SimpleButtonContainer::buttonClicked (juce::Button*)
{
    // Without a delegate a click does nothing.
    if (buttonDelegate != nullptr)
        buttonDelegate->simpleButtonClicked (this);
}

void SimpleButtonContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    lookAndFeel.accentColour = colour;
    button.repaint();
}

void SimpleButtonContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    lookAndFeel.greyedOut = shouldBeGreyedOut;
    button.repaint();
}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    button.setBounds ((int) left, (int) top, (int) ((float) getWidth() - left - getRightMargin()),
                      (int) ((float) getHeight() - top - getBottomMargin()));
}
