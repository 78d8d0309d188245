/*
 * Draws a controller's response curve and edits its amount with the mouse. paint calls drawCurve
 * for the curve at the host parameter's amount and, when a modulated cell exists and its stored
 * amount differs, a fainter second curve, then the controller dot from dotArea and a white frame.
 * Mouse down opens an undo transaction and records the start point and value; drags then add to
 * that stored value, so mouseDown must come first.
 */
#include "SimpleCurveView.h"

#include "engine/MidiKernel.h"
#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

SimpleCurveView::SimpleCurveView() = default;
SimpleCurveView::~SimpleCurveView() = default;

float SimpleCurveView::currentAmount() const
{
    // Reads the host value through plainValueOf, so the amount is in the parameter's own units.
    return curveParameter != nullptr ? plainValueOf (*curveParameter) : 0.0f;
}

void SimpleCurveView::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    dirty = true;
}

void SimpleCurveView::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    dirty = true;
}

void SimpleCurveView::mouseDown (const juce::MouseEvent& event)
{
    // A right button starts no edit and records no start point.
    if (event.mods.isRightButtonDown())
        return;
    beginUndoTransaction (tree);
    mouseDownPosition = event.getPosition();
    valueAtMouseDown = currentAmount();
}

void SimpleCurveView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || curveParameter == nullptr)
        return;
    const auto p = event.getPosition();
    // Projects the movement onto the down-right diagonal, (dx + dy) / √2, so dragging right or
    // down adds and left or up subtracts.
    const float d = 0.7071f * (float) (p.x + p.y) - 0.7071f * (float) (mouseDownPosition.x + mouseDownPosition.y);
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Dividing by half the diagonal makes a drag over that distance change the amount by 1. In a
    // 200×100 view half the diagonal is about 111.8; moving 50 right and 50 down gives d ≈ 70.7,
    // adding about 0.63.
    const float halfDiagonal = 0.5f * std::sqrt (w * w + h * h);
    if (halfDiagonal <= 0.0f)
        return;
    setPlainValue (*curveParameter, valueAtMouseDown + d / halfDiagonal);
}

void SimpleCurveView::mouseDoubleClick (const juce::MouseEvent&)
{
    if (curveParameter != nullptr)
        setPlainValue (*curveParameter, defaultValue);
}

juce::Rectangle<float> SimpleCurveView::dotArea (float t, float c) const
{
    // Written as a negated range test so a NaN controller value also yields an empty area.
    if (! (t >= -1.0f && t <= 1.0f))
        return {};
    // The inverse of the curve at the current amount puts the dot on the drawn curve.
    float u = (c + 1.0f) * t / (2.0f * std::fabs (t) * c + (1.0f - c));
    // In bipolar drawing both axes span -1..1, so both values move into 0..1 before scaling to
    // pixels.
    if (bipolar.load (std::memory_order_relaxed))
    {
        u = u * 0.5f + 0.5f;
        t = t * 0.5f + 0.5f;
    }
    const float d = 5.0f * UIScaleMetrics::strokeWidth();
    return { (float) getWidth() * u - d / 2.0f, (1.0f - t) * (float) getHeight() - d / 2.0f, d, d };
}

void SimpleCurveView::drawCurve (juce::Graphics& g, float amount, float alpha, bool highlight) const
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const bool isBipolar = bipolar.load (std::memory_order_relaxed);
    const float k = isBipolar ? 0.5f : 1.0f;

    juce::Path path;
    path.startNewSubPath (0.0f, h);
    // Samples 100 points at gx = 0..0.99, then the final lineTo closes at the top right corner.
    for (int i = 0; i < 100; ++i)
    {
        const float gx = (float) i / 100.0f;
        const float x = isBipolar ? 2.0f * gx - 1.0f : gx;
        const float y = MidiKernel::curve (x, amount);
        // With k = 0.5 a bipolar y of 1 lands at the top and -1 at the bottom; unipolar maps 0..1
        // onto the full height.
        path.lineTo (w * gx, h * (1.0f - y) * k);
    }
    path.lineTo (w, 0.0f);

    // Greyed out overrides the requested alpha with a fixed faint 26 of 255.
    const auto a = greyedOut ? (juce::uint8) 26 : (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f);
    g.setColour (accentColour.withAlpha (a));
    const float s = UIScaleMetrics::strokeWidth();
    // Only the highlighted curve thickens on hover.
    g.strokePath (path, juce::PathStrokeType ((highlight && hover ? 2.2f : 1.8f) * s, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void SimpleCurveView::paint (juce::Graphics& g)
{
    const float c = currentAmount();
    const float s = UIScaleMetrics::strokeWidth();

    drawCurve (g, c, 0.5f, true);
    // The modulated curve is skipped when it would lie on the main curve.
    if (modulatedCell != nullptr && modulatedAmount != c)
        drawCurve (g, modulatedAmount, 0.2f, false);

    if (dotCell != nullptr)
    {
        const auto area = dotArea (dot, c);
        if (! area.isEmpty())
        {
            g.setColour (greyedOut ? accentColour.withAlpha ((juce::uint8) 0x66) : accentColour);
            g.fillEllipse (area);
        }
    }

    g.setColour (greyedOut ? juce::Colour (0x66ffffff) : juce::Colours::white);
    g.drawRect (getLocalBounds().toFloat(), s * 0.5f);
}
