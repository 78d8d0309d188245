/*
 * Fills the footer row under a step with the step's colour and strokes an icon for the current
 * curve type. The type is read from an atomic that listeners may write on other threads. The
 * icon's geometry depends only on the type and the footer's size.
 */
#include "CurveSequencerStepFooter.h"

#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

CurveSequencerStepFooter::CurveSequencerStepFooter()
{
    // The footer lets clicks through to the grid above the steps.
    setInterceptsMouseClicks (false, false);
}

juce::Path CurveSequencerStepFooter::createIcon (int type, float W, float H)
{
    const float T = 0.25f * H;
    const float B = 0.75f * H;
    const float M = 0.5f * H;
    // The icon spans S horizontally, centred between X0 and X1. S is 1.5 times half the height,
    // but at most half the width. For example, a 40 by 20 footer gives S = min(15, 20) = 15 and X0
    // = 12.5.
    const float S = std::min (1.5f * (B - T), 0.5f * W);
    const float X0 = (W - S) / 2.0f;
    const float X1 = X0 + S;
    const float r = S / 5.0f;
    const float pi = juce::MathConstants<float>::pi;

    juce::Path icon;
    switch (type)
    {
        case 0:
            icon.startNewSubPath (X0, B);
            icon.lineTo (X0, T);
            icon.lineTo (X1, T);
            icon.lineTo (X1, B);
            break;
        // Ramp and ease icons carry arcs of radius S/5 at their ends, joined by a straight line or
        // by the eased curve.
        case 1:
            icon.addCentredArc (X0, M, r, r, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (X1, M, r, r, 0.0f, pi, 0.0f, true);
            icon.startNewSubPath (X1, M);
            icon.lineTo (X0, M);
            break;
        case 2:
            icon.startNewSubPath (X0, B);
            icon.lineTo (X1, T);
            break;
        case 3:
            icon.startNewSubPath (X0, T);
            icon.lineTo (X1, B);
            break;
        case 4:
            icon.addCentredArc (X0, B, r, r, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (X1, T, r, r, 0.0f, pi, 0.0f, true);
            icon.startNewSubPath (X0, B);
            // This uses the same half-sine easing as the step's segment, over 11 points.
            for (int i = 0; i <= 10; ++i)
            {
                const float u = (float) i / 10.0f;
                const float k = std::sin (u * pi - pi / 2.0f) * 0.5f + 0.5f;
                icon.lineTo (X0 + (X1 - X0) * u, B + (T - B) * k);
            }
            icon.lineTo (X1, T);
            break;
        default:
            break;
    }
    return icon;
}

void CurveSequencerStepFooter::paint (juce::Graphics& g)
{
    g.fillAll (greyedOut ? colour.withAlpha ((juce::uint8) 0x33) : colour);
    const auto icon = createIcon (curveType.load (std::memory_order_relaxed), (float) getWidth(), (float) getHeight());
    // An unknown type gives an empty path, so only the fill shows.
    if (icon.isEmpty())
        return;
    g.setColour (greyedOut ? juce::Colour (0x66ffffff) : juce::Colours::white);
    g.strokePath (icon, juce::PathStrokeType (UIScaleMetrics::strokeWidth(), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
