/*
 * Animates eight sine curves. update adds unpaused milliseconds to time, and resized caches the
 * vertical centre and the per-step x and phase increments. paint turns time into a scroll offset
 * and strokes each curve through 71 points. mouseDown only toggles paused, so the time kept while
 * paused lets the curves resume where they stopped.
 */
#include "MultiCurvesComponent.h"

#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.283185307179586f;

// Red, green and blue scaled by 0.71428573 and truncated, alpha kept.
juce::Colour darker (juce::uint32 argb)
{
    const juce::Colour c (argb);
    // The cast truncates: a channel of 184 becomes 131.
    auto scale = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.71428573f); };
    return juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha());
}
} // namespace

MultiCurvesComponent::MultiCurvesComponent()
{
    const juce::uint32 base[4] = { 0xff00b8f8, 0xff54bd61, 0xffffa600, 0xffff6759 };
    for (int k = 0; k < 4; ++k)
    {
        curveColours[k][0] = juce::Colour (base[k]);
        curveColours[k][1] = darker (base[k]);
    }
    // The framework's animated component makes itself opaque; the section shows through this one.
    setOpaque (false);
    setFramesPerSecond (60);
}

void MultiCurvesComponent::update()
{
    if (! paused)
        time += (float) getMillisecondsSinceLastUpdate();
}

void MultiCurvesComponent::mouseDown (const juce::MouseEvent&)
{
    paused = ! paused;
}

void MultiCurvesComponent::resized()
{
    // Halving happens in integers before the cast, so a height of 101 gives 50.
    halfHeight = (float) (getHeight() / 2);
    xStep = (float) getWidth() / (float) steps;
    // Over 70 steps this spans 4π, so every curve shows two full periods across the width.
    phaseStep = 2.0f * kTwoPi / (float) steps;
}

float MultiCurvesComponent::offsetAt (float timeMs)
{
    // This is about 0.0298 steps per millisecond: one second scrolls about 29.8 of the 70 steps,
    // roughly 0.85 of a period.
    return std::sqrt (5.0f) / 30.0f * timeMs * 0.4f;
}

float MultiCurvesComponent::phaseAt (int row, int curve, float step, float offset) const
{
    // Row 1 is shifted by -0.3 of a turn and each curve by a further -0.05. Subtracting the offset
    // moves the crests towards larger steps, so the curves scroll to the right.
    return kTwoPi * (-0.3f * (float) row - 0.05f * (float) curve) + (step - offset) * phaseStep;
}

void MultiCurvesComponent::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float sw = UIScaleMetrics::strokeWidth();
    g.fillAll (juce::Colour (0x0dbddfeb));

    const float offset = offsetAt (time);
    // The tall, darker row 1 is drawn first and the flatter bright row 0 over it. Within a row
    // curve 3 comes first, so curve 0 ends on top.
    for (int row = 1; row >= 0; --row)
    {
        const float amplitude = row == 1 ? 1.0f : 0.4f;
        for (int k = 3; k >= 0; --k)
        {
            juce::Path curve;
            // Each curve begins and ends on the centre line at both edges, so the first and last
            // segments join it there.
            curve.startNewSubPath (0.0f, halfHeight);
            for (int s = 0; s <= steps; ++s)
                curve.lineTo ((float) s * xStep,
                              halfHeight + std::sin (phaseAt (row, k, (float) s, offset)) * halfHeight * amplitude);
            curve.lineTo (w, halfHeight);
            g.setColour (curveColours[k][row]);
            g.strokePath (curve, juce::PathStrokeType (1.5f * sw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (getLocalBounds(), (int) sw);
}
