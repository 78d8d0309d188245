/*
 * Paints the inherited curves inside a white frame, and empties the stack and position paths on
 * every resize.
 */
#include "WavetableWindow.h"

#include "ui/kit/UIScaleMetrics.h"

void WavetableWindow::resized()
{
    stackPath.clear();
    positionPath.clear();
}

void WavetableWindow::paint (juce::Graphics& g)
{
    const float s = UIScaleMetrics::strokeWidth();
    paintCurves (g, s);
    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight()), s / 2.0f);
}
