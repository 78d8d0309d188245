#include "GrainsComponent.h"

#include "ui/kit/UIScaleMetrics.h"

GrainsComponent::GrainsComponent()
{
    // The framework's animated component makes itself opaque; the grid shows through this one.
    setOpaque (false);
    setFramesPerSecond (30);
}

void GrainsComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (getLocalBounds(), (int) UIScaleMetrics::strokeWidth());
}
