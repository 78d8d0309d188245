/*
 * Shows one message over the pages at 0.85 opacity; a press on the panel or on its label hides it,
 * because the panel also listens to the label's mouse events.
 */
#include "AlertOverlay.h"

#include "UIFont.h"

AlertOverlay::AlertOverlay()
{
    opacity = 0.85f;
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setText ("Hello world", juce::dontSendNotification);
    addAndMakeVisible (messageLabel);
    // A press on the text closes the overlay as well.
    messageLabel.addMouseListener (this, false);
}

AlertOverlay::~AlertOverlay()
{
    messageLabel.removeMouseListener (this);
}

void AlertOverlay::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

void AlertOverlay::resized()
{
    contentArea = getLocalBounds();
    messageLabel.setBounds (contentArea);
    // The text is a tenth of the panel's height: 400 px gives 40 px.
    messageLabel.setFont (getUIFontWithHeight (0.1f * (float) getHeight()));
}
