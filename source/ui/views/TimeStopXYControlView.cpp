/*
 * Draws and drives the time-stop pad. A left press turns the trigger on through its host parameter
 * while the base XY view handles the point, and the release turns it off and sends the shown point
 * home. Each refresh tick repaints on a dirty flag or while the effect runs, advancing the counter
 * that the wash pulse follows. Paint layers the base pad, the wash, a central square, a curve
 * preview while the trigger is exactly 1, and the glyph clipped to a pie of the progress fraction.
 * The glyph path is built lazily at paint and dropped on resize.
 */
#include "TimeStopXYControlView.h"

#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.283185307179586f;

// The glyph: a band that winds twice around (50, 52) of a 100 x 100 design box, its outer edge
// from radius 48 in to 40 and its inner edge 8 further in, as 24 cubic segments out and 24 back.
juce::Path makeGlyphOutline()
{
    constexpr int segmentsPerEdge = 24;
    constexpr float cx = 50.0f, cy = 52.0f;
    // Two turns in 24 steps gives 4π / 24 = π/6 per segment, 30 degrees.
    constexpr float step = 2.0f * kTwoPi / (float) segmentsPerEdge; // two turns
    // The radius shrinks by 8 over the full two turns (angle 4π): the outer edge goes from 48 to
    // 40 and the inner edge from 40 to 32.
    auto radius = [] (float angle, bool outer) { return (outer ? 48.0f : 40.0f) - 8.0f * angle / (2.0f * kTwoPi); };
    auto point = [&] (float angle, bool outer) {
        const float r = radius (angle, outer);
        // Angle 0 points straight up. At π/2 the point lies right of centre, so the angle grows
        // clockwise on screen, where y grows downward.
        return juce::Point<float> (cx + r * std::sin (angle), cy - r * std::cos (angle));
    };
    // The tangent of the spiral, scaled to the handle length of a circular arc of one step.
    auto handle = [&] (float angle, bool outer, float direction) {
        const float r = radius (angle, outer);
        // The derivative of the radius with respect to the angle, which is constant because the
        // radius falls linearly.
        const float dr = -8.0f / (2.0f * kTwoPi);
        // The usual cubic handle factor for a circular arc. For a step of π/6 it is 4/3 × tan
        // (π/24), about 0.176.
        const float k = 4.0f / 3.0f * std::tan (step / 4.0f);
        // This is the derivative of point () with respect to the angle, (r sin a)' and (−r cos
        // a)', so the handle follows the spiral rather than a circle.
        const juce::Point<float> tangent (dr * std::sin (angle) + r * std::cos (angle), -dr * std::cos (angle) + r * std::sin (angle));
        return tangent * (k * direction);
    };

    juce::Path path;
    path.startNewSubPath (point (0.0f, true));
    for (int i = 0; i < segmentsPerEdge; ++i)
    {
        const float a0 = step * (float) i, a1 = step * (float) (i + 1);
        path.cubicTo (point (a0, true) + handle (a0, true, 1.0f), point (a1, true) - handle (a1, true, 1.0f), point (a1, true));
    }
    // Joins the outer edge's end at 4π straight to the inner edge 8 units further in.
    path.lineTo (point (2.0f * kTwoPi, false));
    for (int i = segmentsPerEdge; i > 0; --i)
    {
        const float a0 = step * (float) i, a1 = step * (float) (i - 1);
        // The inner edge runs backwards, so the handle signs are swapped to keep each control
        // point on the correct side of its segment.
        path.cubicTo (point (a0, false) - handle (a0, false, 1.0f), point (a1, false) + handle (a1, false, 1.0f), point (a1, false));
    }
    path.closeSubPath();
    return path;
}
} // namespace

TimeStopXYControlView::TimeStopXYControlView()
{
    showPoint = false;
    timeLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    secondLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    // The labels let clicks pass so a press over them still reaches the pad.
    timeLabel.setInterceptsMouseClicks (false, false);
    secondLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (timeLabel);
    addAndMakeVisible (secondLabel);
}

TimeStopXYControlView::~TimeStopXYControlView() = default;

float TimeStopXYControlView::triggerValue() const
{
    return triggerHostParameter != nullptr ? triggerHostParameter->convertFrom0to1 (triggerHostParameter->getValue()) : 0.0f;
}

void TimeStopXYControlView::setTrigger (float plainValue)
{
    if (triggerHostParameter == nullptr)
        return;
    const float normalised = triggerHostParameter->convertTo0to1 (plainValue);
    // Writes only on a real change, so repeated presses or releases send no duplicate host
    // notifications.
    if (normalised != triggerHostParameter->getValue())
        triggerHostParameter->setValueNotifyingHost (normalised);
}

juce::String TimeStopXYControlView::timeText() const
{
    // An off trigger gives empty text, which clears the label on release.
    if (triggerValue() == 0.0f)
        return {};
    // positionY 0 gives 50 ms and 1 gives 2000 ms. At 0.5 it gives 1025 ms; fractions are
    // truncated.
    return juce::String ((int) (positionY * 1950.0f + 50.0f)) + "ms";
}

void TimeStopXYControlView::updateTimeLabel()
{
    timeLabel.setText (timeText(), juce::dontSendNotification);
}

void TimeStopXYControlView::mouseDown (const juce::MouseEvent& event)
{
    // A right press skips the base handling and the trigger completely.
    if (event.mods.isRightButtonDown())
        return;
    XYControlView::mouseDown (event);
    // The trigger is set before the label update because timeText reads it back from the host
    // parameter; otherwise the first press would show no time.
    setTrigger (1.0f);
    updateTimeLabel();
}

void TimeStopXYControlView::mouseDrag (const juce::MouseEvent& event)
{
    XYControlView::mouseDrag (event);
    updateTimeLabel();
}

void TimeStopXYControlView::mouseUp (const juce::MouseEvent& event)
{
    // A right-button release leaves the trigger as it is, but the drag state below is cleared for
    // any button.
    if (! event.mods.isRightButtonDown())
    {
        setTrigger (0.0f);
        // Only the shown point goes home: the time and curve keep the values the press set.
        positionX = 0.0f;
        positionY = 0.0f;
        updateTimeLabel();
        repaint();
    }
    dragging = false;
}

void TimeStopXYControlView::refresh()
{
    // When idle and clean there is no repaint, and the pulse counter stays put.
    if (! dirty && ! active)
        return;
    updateTimeLabel();
    repaint();
    ++animationCounter;
    dirty = false;
}

void TimeStopXYControlView::resized()
{
    // Dropping the glyph makes the next paint rebuild it at the new size.
    glyph.clear();
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // For a 200 × 100 view: label height 10, box width 32 and margin 3, so the time label sits at
    // y 77 and is 64 wide.
    labelHeight = 0.1f * h;
    boxWidth = 0.16f * w;
    boxMargin = 0.015f * w;
    timeLabel.setBounds (0, (int) (h - 2.0f * labelHeight - boxMargin), (int) (2.0f * boxWidth), (int) labelHeight);
    secondLabel.setBounds (0, (int) (h - labelHeight - boxMargin), (int) (2.0f * boxWidth), (int) labelHeight);
    timeLabel.setFont (getUIFontWithHeight (0.7f * labelHeight));
    secondLabel.setFont (getUIFontWithHeight (0.8f * labelHeight));
}

void TimeStopXYControlView::buildGlyph()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    glyph = makeGlyphOutline();
    // Scales the 100-unit design box to the height, then centres it horizontally. A 200 × 100 view
    // uses scale 1 and a shift of 50.
    glyph.applyTransform (juce::AffineTransform::scale (h / 100.0f).translated ((w - h) / 2.0f, 0.0f));
}

void TimeStopXYControlView::paint (juce::Graphics& g)
{
    XYControlView::paint (g);

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const auto white = juce::Colour (0xffffffff);
    const float trigger = triggerValue();

    // While running, the wash alpha swings between 0.2 and 0.6, one cycle every 2π / 0.4 ≈ 15.7
    // ticks. When the effect is not running the alpha is 0, so nothing shows.
    const float pulse = active ? (std::cos (0.4f * (float) animationCounter) + 1.0f) * 0.2f + 0.2f : 0.0f;
    g.setColour (white.withAlpha (pulse));
    g.fillRect (0.0f, 0.0f, w, h);

    // The square grows slightly while the trigger is on.
    const float q = trigger != 0.0f ? h / 3.4f : h / 3.6f;
    g.setColour (greyedOut ? white.withAlpha ((juce::uint8) 0x66) : white);
    g.fillRoundedRectangle ((w - q) / 2.0f, (h - q) / 2.0f, q, q, 0.1f * q);

    if (trigger == 1.0f)
    {
        const float lh = labelHeight, bw = boxWidth, m = boxMargin;
        juce::Path curve;
        // First the box outline, from bottom-left round to bottom-left. The curve then runs from
        // the top-left (t 0) to the bottom-right (t 1).
        curve.startNewSubPath (m, h - m);
        curve.lineTo (m + bw, h - m);
        curve.lineTo (m + bw, h - lh - m);
        curve.lineTo (m, h - lh - m);
        curve.lineTo (m, h - m);
        const float k = (2.0f * positionX - 1.0f) * 4.0f;
        // positionX 0 to 1 maps k from −4 to 4. Examples: positionX 0 gives e = 5; 0.5 gives k = 0
        // and e = 1, a straight line; 1 gives e = 1/2.2 ≈ 0.45.
        const float e = k > 0.0f ? 1.0f / (0.3f * k + 1.0f) : 1.0f - k;
        for (int i = 0; i <= 40; ++i)
        {
            const float t = (float) i / 40.0f;
            // With e above 1 the curve stays near the top and falls late; with e below 1 it falls
            // early.
            curve.lineTo (m + bw * t, h - lh - m + lh * std::pow (t, e));
        }
        g.setColour (white);
        g.strokePath (curve, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Path pie;
    pie.startNewSubPath (w / 2.0f, h / 2.0f);
    // The pie sweeps clockwise from straight up by progress turns. A progress of 0 leaves an empty
    // clip, hiding the glyph, and −1 sweeps a full turn the other way, keeping the whole ellipse.
    pie.addCentredArc (w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, 0.0f, 0.0f, progress * kTwoPi, false);
    pie.closeSubPath();
    // The clip is set last, so only the glyph drawn below is cut by it.
    g.reduceClipRegion (pie);

    if (glyph.isEmpty())
        buildGlyph();
    g.setColour (greyedOut ? accentColour.withAlpha ((juce::uint8) 0x66) : accentColour);
    g.fillPath (glyph);
}
