#include "Overlay.h"

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    // Rectangle::contains counts the left and top edges in and the right and bottom edges out.
    if (! contentArea.contains (event.getPosition()))
        setVisible (false);
}

void Overlay::paint (juce::Graphics& g)
{
    const auto area = contentArea.toFloat();
    g.setColour (juce::Colour (panelColour).withAlpha (juce::jlimit (0.0f, 1.0f, opacity)));
    g.fillRoundedRectangle (area, 0.015f * area.getHeight());
}

void Overlay::resized()
{
    contentArea = getLocalBounds();
}
