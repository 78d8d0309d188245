/*
 * Draws a compressor curve from five values polled from the engine and sets two parameters by
 * dragging. takeDisplayValues copies the values on each tick and paint builds the curve from them
 * with makeCurve. mouseDown opens an undo transaction and records the press point and both
 * parameters' normalised values; each mouseDrag sets both from those values plus the drag's
 * offset.
 */
#include "CompressorWindow.h"

#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float decibelsAcross = 60.0f;

float normalisedAt (const juce::AudioParameterFloat& p)
{
    const auto& range = p.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (p.get()));
}

void setFromNormalised (juce::AudioParameterFloat& p, float normalised)
{
    const auto& range = p.getNormalisableRange();
    // Clamped before conversion, so a drag past either end pins the parameter at that end.
    setPlainValue (p, range.snapToLegalValue (range.convertFrom0to1 (std::clamp (normalised, 0.0f, 1.0f))));
}
} // namespace

juce::Path CompressorWindow::makeCurve (float W, float H, float thresholdDb, float slope, float kneeDb, float makeupDb)
{
    // Fractions of the 60 dB window: threshold -30 dB gives t 0.5, knee 6 dB gives k 0.1, and
    // makeup 6 dB lifts the whole curve by 0.1 of the height.
    const float t = (thresholdDb + decibelsAcross) / decibelsAcross;
    const float k = kneeDb / decibelsAcross;
    const float e = H * makeupDb / decibelsAcross;

    juce::Path curve;
    curve.startNewSubPath (0.0f, H - e);
    curve.lineTo (W * (t - k), (1.0f - (t - k)) * H - e);
    // Below t - k the curve follows the unity diagonal; the knee bends from there to t + k, and
    // above it the output rises by slope per unit of input, so t 0.5 with slope 0.25 ends 0.625 of
    // the height up at the right edge.
    curve.quadraticTo (W * t, (1.0f - t) * H - e, W * (t + k), H * ((1.0f - t) - k * slope) - e);
    curve.lineTo (W, H * (1.0f - t) * (1.0f - slope) - e);
    return curve;
}

float CompressorWindow::levelBandFraction (float level)
{
    // Level 20 or below gives no band and 100 or above the full width; 80 gives 1 - 1.5 * 0.25 =
    // 0.625. Anything under about 46.7 gives nothing.
    const float f = 1.0f - std::clamp (1.5f * (1.0f - (level - 20.0f) / 80.0f), 0.0f, 1.0f);
    return f > 0.01f ? f : 0.0f;
}

bool CompressorWindow::takeDisplayValues()
{
    // The container's attach sets all five pointers or none, so the first one stands for all.
    if (displayValues[0] == nullptr)
        return false;
    bool changed = false;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = displayValues[i]->load (std::memory_order_relaxed);
        if (v != values[i])
        {
            values[i] = v;
            changed = true;
        }
    }
    return changed;
}

void CompressorWindow::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! hasParameters())
        return;
    beginUndoTransaction (tree);
    pressPosition = event.getPosition();
    firstAtPress = normalisedAt (*firstParameter);
    secondAtPress = normalisedAt (*secondParameter);
}

void CompressorWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! hasParameters())
        return;
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float diagonal = std::sqrt (W * W + H * H);
    if (! (diagonal > 0.0f))
        return;
    const auto p = event.getPosition();
    // The offset projected on each diagonal: in a square window a corner-to-corner drag up the
    // rising diagonal changes the first value by 1, while half the falling diagonal moves the
    // second by 1.
    const float a = (float) ((p.x - p.y) - (pressPosition.x - pressPosition.y)) * 0.7071f / diagonal;
    const float b = (float) ((p.x + p.y) - (pressPosition.x + pressPosition.y)) * 0.7071f / (diagonal / 2.0f);
    setFromNormalised (*firstParameter, firstAtPress + a);
    setFromNormalised (*secondParameter, secondAtPress + b);
}

void CompressorWindow::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const juce::Colour white (0xffffffff);

    juce::Path diagonal;
    diagonal.startNewSubPath (0.0f, H);
    diagonal.lineTo (W, 0.0f);
    const float dashes[] = { 5.0f * s, 5.0f * s };
    juce::Path dashed;
    juce::PathStrokeType (s / 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, diagonal, dashes, 2);
    g.setColour (white);
    g.strokePath (dashed, juce::PathStrokeType (s / 2.0f));

    auto curve = makeCurve (W, H, values[0], values[1], values[2], values[4]);
    g.setColour (accentColour);
    g.strokePath (curve, juce::PathStrokeType (s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Closing the curve along the bottom edge gives the area under it, used as the clip below.
    curve.lineTo (W, H);
    curve.lineTo (0.0f, H);
    curve.closeSubPath();
    g.setColour (white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);

    juce::Graphics::ScopedSaveState underTheCurve (g);
    g.reduceClipRegion (curve);
    const float band = levelBandFraction (values[3]);
    if (band > 0.0f)
    {
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x33));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W * band, H));
    }
    g.setColour (white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);
}
