/*
 * Paints an envelope outline from four proportions that its owner sets and then repaints: a faint
 * fill and a darker stroke. It takes no mouse clicks, so the sliders beneath keep working.
 */
#include "ADSRShape.h"

#include "ui/kit/UIScaleMetrics.h"

ADSRShape::ADSRShape()
{
    setInterceptsMouseClicks (false, false);
}

juce::Path ADSRShape::createOutline (float w, float h) const
{
    // Example: w 400 gives q 100; attack 0.5 puts x1 at 50, decay 0.2 x2 at 70, sustain 0.6 y2 at
    // 0.4h, x3 at 170, and release 0.5 ends at 170 + 230 * 0.5 = 285.
    const float q = w * 0.25f;
    const float x1 = q * attack;
    const float x2 = x1 + q * decay;
    const float y2 = (1.0f - sustain) * h;
    const float x3 = x2 + q;

    juce::Path path;
    path.startNewSubPath (0.0f, h);
    path.lineTo (x1, 0.0f);
    path.lineTo (x2, y2);
    path.lineTo (x3, y2);
    path.lineTo (x3 + (w - x3) * release, h);
    // Closing the path runs along the bottom edge back to the start, so fillPath fills beneath the
    // outline.
    path.closeSubPath();
    return path;
}

void ADSRShape::paint (juce::Graphics& g)
{
    const auto outline = createOutline ((float) getWidth(), (float) getHeight());
    const juce::Colour colour (0xffeee2df);
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.fillPath (outline);
    g.setColour (colour.darker (0.3f));
    g.strokePath (outline, juce::PathStrokeType (UIScaleMetrics::strokeWidth(), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}
