/*
 * Shows a band's lower and upper levels as shaded regions split by two white lines, with the
 * engine's level bar and marker on top, and lets the mouse drag either line or both. Both values
 * are placed on the upper parameter's normalisable range. A press picks the lines through linesAt
 * and records the value of each chosen parameter. A drag moves each of them by the same distance
 * from the press and pushes the other line along when the two would cross.
 */
#include "MultibandCompressorBandView.h"

#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"
#include "ViewColours.h"

#include <algorithm>
#include <cmath>

namespace
{
// In the parameters' own units.
constexpr float lineThreshold = 3.0f;
constexpr float shadeFactor = 0.71428573f;
} // namespace

MultibandCompressorBandView::Lines MultibandCompressorBandView::linesAt (float value, float lower, float upper)
{
    // With lower -20, upper -6 and threshold 3: a value of -7.5 gives upper, -13 gives both, and
    // -21 gives lower. Upper is tested first, so it wins when the lines lie within 3 of each
    // other.
    if (value > upper || std::abs (value - upper) < lineThreshold)
        return Lines::upper;
    if (lower > value || std::abs (value - lower) < lineThreshold)
        return Lines::lower;
    return Lines::both;
}

float MultibandCompressorBandView::proportionOf (float value) const
{
    const auto& range = upperParameter->getNormalisableRange();
    // Snapping first clamps the value to the range, so an out-of-range level is drawn at the edge.
    return range.convertTo0to1 (range.snapToLegalValue (value));
}

float MultibandCompressorBandView::heightOf (float value) const
{
    // y grows downwards, so the top of the range lies at y 0 and the bottom at the full height.
    return (1.0f - proportionOf (value)) * (float) getHeight();
}

float MultibandCompressorBandView::valueAtHeight (float y) const
{
    const auto& range = upperParameter->getNormalisableRange();
    const float H = (float) getHeight();
    // A zero height yields the bottom of the range instead of a division by zero, and the clamp
    // holds a pointer above or below the view to the range ends.
    const float proportion = H > 0.0f ? std::clamp (1.0f - y / H, 0.0f, 1.0f) : 0.0f;
    return range.snapToLegalValue (range.convertFrom0to1 (proportion));
}

void MultibandCompressorBandView::mouseMove (const juce::MouseEvent& event)
{
    if (! hasParameters())
        return;
    const auto lines = linesAt (valueAtHeight (event.position.y), lowerParameter->get(), upperParameter->get());
    // When the result is both, both lines are hovered together.
    const bool upper = lines != Lines::lower;
    const bool lower = lines != Lines::upper;
    if (upper != upperHovered || lower != lowerHovered)
    {
        upperHovered = upper;
        lowerHovered = lower;
        repaint();
    }
}

void MultibandCompressorBandView::mouseExit (const juce::MouseEvent&)
{
    if (upperHovered)
    {
        upperHovered = false;
        repaint();
    }
    if (lowerHovered)
    {
        lowerHovered = false;
        repaint();
    }
}

void MultibandCompressorBandView::mouseDown (const juce::MouseEvent& event)
{
    // The list is cleared before the early return, so a right click or a band without parameters
    // leaves no drag running.
    dragList.clear();
    if (event.mods.isRightButtonDown() || ! hasParameters())
        return;
    // This is called once per press, before any value changes.
    beginUndoTransaction (tree);
    pressValue = valueAtHeight (event.position.y);
    const auto lines = linesAt (pressValue, lowerParameter->get(), upperParameter->get());
    if (lines != Lines::lower)
        dragList.push_back ({ upperParameter, upperParameter->get() });
    if (lines != Lines::upper)
        dragList.push_back ({ lowerParameter, lowerParameter->get() });
}

void MultibandCompressorBandView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || dragList.empty())
        return;
    const float v = valueAtHeight (event.position.y);
    for (const auto& entry : dragList)
    {
        // The drag is relative: with a press at -10 and upper at -6, moving to -12 sets upper to
        // -8.
        setPlainValue (*entry.parameter, v - pressValue + entry.valueAtPress);
        // When the lines cross, the parameter just moved wins and the other is set equal to it.
        if (lowerParameter->get() > upperParameter->get())
        {
            if (entry.parameter == upperParameter)
                setPlainValue (*lowerParameter, upperParameter->get());
            else
                setPlainValue (*upperParameter, lowerParameter->get());
        }
    }
}

void MultibandCompressorBandView::mouseUp (const juce::MouseEvent& event)
{
    // A right-button release keeps the list, but mouseDrag ignores the right button anyway.
    if (! event.mods.isRightButtonDown())
        dragList.clear();
}

void MultibandCompressorBandView::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const juce::Colour white (0xffffffff);

    if (hasParameters())
    {
        const float lower = lowerParameter->get();
        const float upper = upperParameter->get();
        const float yLower = heightOf (lower);
        const float yUpper = heightOf (upper);
        // The alphas are about 40 % when active and 10 % when greyed out.
        const auto alpha = (juce::uint8) (greyedOut ? 26 : 102);

        g.setColour (lighterShade (accentColour, shadeFactor).withAlpha (alpha));
        // This height is proportion × H, which equals H − yLower, so the lower region fills from
        // its line to the bottom.
        g.fillRect (juce::Rectangle<float> (0.0f, yLower, W, proportionOf (lower) * H));
        g.setColour (darkerShade (accentColour, shadeFactor).withAlpha (alpha));
        // The upper region fills from the top down to the upper line.
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W, yUpper));

        g.setColour (greyedOut ? white.withAlpha ((juce::uint8) 128) : white);
        g.drawLine (0.0f, yUpper, W, yUpper, ! greyedOut && upperHovered ? 2.0f * s : s);
        g.drawLine (0.0f, yLower, W, yLower, ! greyedOut && lowerHovered ? 2.0f * s : s);

        if (! greyedOut)
        {
            const float q = 8.0f * s;
            g.setColour (accentColour);
            // The level bar is 8 strokes wide and centred, rising from the bottom to the level's
            // height.
            g.fillRect (juce::Rectangle<float> ((W - q) / 2.0f, heightOf (levelValue), q, proportionOf (levelValue) * H));
            g.setColour (juce::Colour (0xffffa600));
            // The marker is a bar two strokes tall whose top edge sits at the marker's height.
            g.fillRect (juce::Rectangle<float> ((W - q) / 2.0f, heightOf (markerValue), q, 2.0f * s));
        }
    }

    g.setColour (white);
    // The frame is stroked at half the stroke width around the full bounds.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);
}
