/*
 * Turns a dragged point into two parameter values, and host values back into the point, through
 * the two conversions that subclasses may override. Host changes and hover only set dirty, and
 * refresh repaints at most once per call. A drag runs mouseDown (new undo transaction, dragging
 * set), then mouseDrag, then mouseUp, which returns the point to its rest position unless hold is
 * on. paint draws shading and the point only while dragging unless hideWhenIdle is off.
 */
#include "XYControlView.h"

#include "HostParameterValue.h"
#include "UIScaleMetrics.h"

#include <algorithm>

void XYControlView::refresh()
{
    if (! dirty)
        return;
    repaint();
    dirty = false;
}

void XYControlView::setParameterProportion (float proportion, juce::RangedAudioParameter* hostParameter, const ParameterInfo& info)
{
    // Before attach there is no host parameter, so a drag moves only the point. Example: range
    // -12..12 and proportion 0.25 give -12 + 24 * 0.25 = -6.
    if (hostParameter != nullptr)
        setPlainValue (*hostParameter, info.minimum + (info.maximum - info.minimum) * proportion);
}

void XYControlView::valueToProportion (float value, float& proportion, const ParameterInfo& info)
{
    // An empty range would divide by zero, so the proportion keeps its old value. Example: 3 on
    // 0..12 gives 0.25.
    if (info.maximum != info.minimum)
        proportion = (value - info.minimum) / (info.maximum - info.minimum);
}

void XYControlView::parameterChanged (const juce::String& id, float value)
{
    // The x id is tried first, so if both axes share one id only x follows it.
    if (xInfo != nullptr && id == juce::String (xInfo->id))
        valueToProportion (value, positionX, *xInfo);
    else if (yInfo != nullptr && id == juce::String (yInfo->id))
        valueToProportion (value, positionY, *yInfo);
}

void XYControlView::updateFromParameters()
{
    if (xHostParameter != nullptr && xInfo != nullptr)
        valueToProportion (plainValueOf (*xHostParameter), positionX, *xInfo);
    if (yHostParameter != nullptr && yInfo != nullptr)
        valueToProportion (plainValueOf (*yHostParameter), positionY, *yInfo);
}

void XYControlView::setParametersFromPosition()
{
    if (xInfo != nullptr)
        setParameterProportion (positionX, xHostParameter, *xInfo);
    if (yInfo != nullptr)
        setParameterProportion (positionY, yHostParameter, *yInfo);
}

void XYControlView::setPositionFromMouse (const juce::MouseEvent& event)
{
    // The dragging check keeps a drag that began with the right button from moving the point; a
    // zero size would divide by zero.
    if (! dragging || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto position = event.getEventRelativeTo (this).position;
    positionX = std::clamp (position.x / (float) getWidth(), 0.0f, 1.0f);
    // Flipped so that the top of the view is 1 and the bottom is 0.
    positionY = std::clamp (1.0f - position.y / (float) getHeight(), 0.0f, 1.0f);
    setParametersFromPosition();
    repaint();
}

void XYControlView::setHold (bool shouldHold)
{
    hold = shouldHold;
    // Turning hold on keeps the point where it is; only turning it off moves it back.
    if (hold)
        return;
    positionX = restX;
    positionY = restY;
    setParametersFromPosition();
}

void XYControlView::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    dirty = true;
}

void XYControlView::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    dirty = true;
}

void XYControlView::mouseDown (const juce::MouseEvent& event)
{
    // A right click starts no drag and opens no undo transaction.
    if (event.mods.isRightButtonDown())
        return;
    // The transaction opens before the first value is set, so the whole drag falls into it.
    beginUndoTransaction (tree);
    dragging = true;
    setPositionFromMouse (event);
}

void XYControlView::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        setPositionFromMouse (event);
}

void XYControlView::mouseUp (const juce::MouseEvent& event)
{
    // With hold on, the point and both parameters stay where the drag left them.
    if (! event.mods.isRightButtonDown() && ! hold)
    {
        positionX = restX;
        positionY = restY;
        setParametersFromPosition();
        repaint();
    }
    dragging = false;
}

void XYControlView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float sw = UIScaleMetrics::strokeWidth();
    const auto white = juce::Colour (0xffffffff);

    // When idle with hideWhenIdle set, only the border below is drawn.
    if (! hideWhenIdle || dragging)
    {
        if (showShading)
        {
            // Maps 0..1 to an alpha byte. Example: positionX 0.5 gives 0.35 * 255, about 89.
            auto alpha = [] (float a) { return (juce::uint8) roundToIndex (std::clamp (a, 0.0f, 1.0f) * 255.0f); };
            g.setColour (accentColour.withAlpha (alpha (0.7f * positionX)));
            g.fillRect (0.0f, 0.0f, w, h);
            g.setColour (white.withAlpha (alpha (0.7f * positionY)));
            g.fillRect (0.0f, 0.0f, w, h);
        }
        if (showPoint)
        {
            // The point grows from 12 to 14 stroke widths while hovered.
            const float d = sw * (hover ? 14.0f : 12.0f);
            const float r = d / 2.0f;
            // The point stays whole inside the view (a view narrower than the point centres it).
            const float cx = std::clamp (w * positionX, std::min (r, w / 2.0f), std::max (w - r, w / 2.0f));
            const float cy = std::clamp ((1.0f - positionY) * h, std::min (r, h / 2.0f), std::max (h - r, h / 2.0f));
            // Without shading, faint lines through the point show its position.
            if (! showShading)
            {
                g.setColour (white.withAlpha ((juce::uint8) 0x4c));
                g.fillRect (cx - sw / 2.0f, 0.0f, sw, h);
                g.fillRect (0.0f, cy - sw / 2.0f, w, sw);
            }
            g.setColour (white);
            g.fillEllipse (cx - r, cy - r, d, d);
            g.setColour (accentColour);
            // The accent disc is 90% of the diameter and leaves a thin white ring.
            g.fillEllipse (cx - 0.45f * d, cy - 0.45f * d, 0.9f * d, 0.9f * d);
        }
    }

    g.setColour (white);
    // The border is drawn in every state, idle included.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * sw);
}
