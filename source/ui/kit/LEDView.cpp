/*
 * Sizes and draws the column of lights: setCount resets every brightness to dark, and paint draws
 * one centred circle per light, with an alpha that rises with its level.
 */
#include "LEDView.h"

#include <algorithm>

void LEDView::setCount (int newCount)
{
    count = std::max (newCount, 0);
    levels.assign ((size_t) count, 0.0f);
    repaint();
}

void LEDView::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;
    const float w = (float) getWidth();
    const float a = (float) getHeight() / (float) count;
    const float d = std::min (w * 0.6f, a);
    for (int i = 0; i < count; ++i)
    {
        // Level 0 draws at alpha 0.4 and level 1 at 1.0. Example: height 90, width 20 and 3 lights
        // give slots 30 high and circles 12 across.
        g.setColour (accentColour.withAlpha (std::clamp (levels[(size_t) i] * 0.6f + 0.4f, 0.0f, 1.0f)));
        g.fillEllipse ((w - d) / 2.0f, (float) i * a + (a - d) / 2.0f, d, d);
    }
}
