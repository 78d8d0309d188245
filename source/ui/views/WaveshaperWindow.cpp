/*
 * Draws the waveshaper window and turns drags into changes of the two axis parameters. The window
 * spans zoom units either side of its centre on both axes. Paint rebuilds the grid only after a
 * resize, draws the offset line when a vertical host exists, and remakes the curve on every call.
 * A press opens an undo transaction and records the start values that each drag step is measured
 * from.
 */
#include "WaveshaperWindow.h"

#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"
#include "WaveshaperShape.h"

#include <cmath>

juce::Path WaveshaperWindow::makeCurve (float W, float H) const
{
    const float z = zoom;
    const float cx = W / 2.0f;
    const float cy = H / 2.0f;
    // Maps input and output values to pixels. For W 200 and zoom 2, u 1 lands at x 150.
    auto x = [=] (float u) { return cx + u * W / (2.0f * z); };
    auto y = [=] (float v) { return cy - v * H / (2.0f * z); };

    juce::Path curve;
    // The curve starts at the left edge at level −1 and ends at the right edge at +1, whatever the
    // zoom.
    curve.startNewSubPath (0.0f, y (-1.0f));
    if (shapeType == 10)
    {
        const float e = 1.0f - 0.75f * drive;
        for (int n = 100; n >= 1; --n)
        {
            // n 100 gives s = zoom, the left edge; n 1 stops one sample short of the centre, which
            // the right half starts at.
            const float s = (float) n * z / 100.0f;
            curve.lineTo (cx - W * s / (2.0f * z), cy + std::pow (s, e) * H / (2.0f * z));
        }
        for (int i = 0; i <= 100; ++i)
        {
            const float s = (float) i * z / 100.0f;
            curve.lineTo (cx + W * s / (2.0f * z), cy - std::pow (s, e) * H / (2.0f * z));
        }
    }
    else
    {
        for (int i = -100; i <= 100; ++i)
        {
            // There are 201 samples, from −zoom to +zoom.
            const float u = (float) i * z / 100.0f;
            float w = waveshaperShape (shapeType, u, drive);
            if (shapeType == 11)
            {
                // A bump just right of the origin.
                if (i >= 0 && i <= 33)
                    w += (1.0f - std::cos (6.0f * juce::MathConstants<float>::pi * u / 1.6f)) * 0.26f * drive;
            }
            else
            {
                // A ripple that follows the shaped value. rippleAmount 0 leaves the curve
                // unchanged, and rippleRate sets how many ripples appear across the output range.
                w += rippleAmount * 0.3f * std::sin ((rippleRate * 5.0f + 0.1f) * w * 15.707964f);
            }
            curve.lineTo (x (u), y (w));
        }
    }
    curve.lineTo (W, y (1.0f));
    return curve;
}

void WaveshaperWindow::resized()
{
    // All cached paths are dropped. The grid is rebuilt at the next paint, and the other two are
    // remade on every paint anyway.
    gridPath.clear();
    offsetPath.clear();
    curvePath.clear();
}

void WaveshaperWindow::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const float z = zoom;
    const float cx = W / 2.0f;
    const float cy = H / 2.0f;
    const float unitX = W / (2.0f * z);
    const float unitY = H / (2.0f * z);

    if (gridPath.isEmpty())
    {
        // Vertical grid lines at the centre and at u = ±1.
        for (float gx : { cx, cx - unitX, cx + unitX })
        {
            gridPath.startNewSubPath (gx, 0.0f);
            gridPath.lineTo (gx, H);
        }
        for (float gy : { cy, cy + unitY, cy - unitY })
        {
            gridPath.startNewSubPath (0.0f, gy);
            gridPath.lineTo (W, gy);
        }
    }
    g.setColour (juce::Colour (0xff808080));
    g.strokePath (gridPath, juce::PathStrokeType (s / 2.0f));

    if (verticalHost != nullptr)
    {
        // For H 200, zoom 2 and offset 0.5, unitY is 50 and the line sits at y 75.
        const float yOffset = cy - offset * unitY;
        offsetPath.clear();
        offsetPath.startNewSubPath (0.0f, yOffset);
        offsetPath.lineTo (W, yOffset);
        g.setColour (juce::Colour (0xffffffff));
        g.strokePath (offsetPath, juce::PathStrokeType (s));
    }

    curvePath = makeCurve (W, H);
    g.setColour (greyedOut ? accentColour.withAlpha ((juce::uint8) 0x66) : accentColour);
    g.strokePath (curvePath, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);
}

void WaveshaperWindow::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    // The transaction opens before the parameter check, so a press on a window without both hosts
    // still opens one.
    beginUndoTransaction (tree);
    // The same check guards each drag step, so without both hosts nothing is recorded or moved.
    if (! hasParameters())
        return;
    pressPoint = event.getPosition();
    verticalAtPress = verticalHost->get();
    horizontalAtPress = horizontalHost->get();
}

void WaveshaperWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! hasParameters())
        return;
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const auto p = event.getPosition();
    // Up raises the vertical value by 100 per unitY pixels: with H 200 and zoom 1, a 50-pixel rise
    // adds 50. Horizontally, W / zoom pixels make one unit: with W 200 and zoom 1, 20 pixels right
    // add 0.1.
    setPlainValue (*verticalHost, verticalAtPress - (float) (p.y - pressPoint.y) / (H / (2.0f * zoom)) * 100.0f);
    setPlainValue (*horizontalHost, horizontalAtPress + (float) (p.x - pressPoint.x) / (W / zoom));
}
