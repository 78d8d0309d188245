/*
 * Draws two frequency thumbs on a scale built with hzToNote and sets both host parameters while
 * the user drags. A press chooses a drag mode, and dragTo writes the positions and the host values
 * until mouseUp. The container writes positions and labels from the engine side.
 */
#include "DoubleSliderView.h"

#include "dsp/DSPMath.h"
#include "HostParameterValue.h"
#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// The label shows the value rounded to whole hertz, or nothing while no host parameter is bound.
juce::String hzText (const juce::RangedAudioParameter* hostParameter)
{
    if (hostParameter == nullptr)
        return {};
    return juce::String (roundToIndex (plainValueOf (*hostParameter))) + " Hz";
}
} // namespace

DoubleSliderView::DoubleSliderView()
{
    // The labels take no clicks, so presses on them reach the view's mouse handlers.
    for (auto* label : { &lowerLabel, &upperLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        label->setFont (getUIFont());
        addAndMakeVisible (*label);
    }
    lowerLabel.setJustificationType (juce::Justification::centredLeft);
    upperLabel.setJustificationType (juce::Justification::centredRight);
}

float DoubleSliderView::proportionOf (float hz, const ParameterInfo& info)
{
    const float bottom = hzToNote (info.minimum);
    const float span = hzToNote (info.maximum) - bottom;
    // A parameter whose minimum and maximum map to the same note gets proportion 0 instead of a
    // division by zero.
    if (span == 0.0f)
        return 0.0f;
    return (hzToNote (hz) - bottom) / span;
}

float DoubleSliderView::valueAt (float proportion, const ParameterInfo& info)
{
    const float bottom = hzToNote (info.minimum);
    // This is the inverse of proportionOf: 0 gives the minimum, 1 the maximum, and 0.5 the
    // frequency halfway between them on the note scale.
    return noteToHz (bottom + (hzToNote (info.maximum) - bottom) * proportion);
}

void DoubleSliderView::updateLabels()
{
    lowerLabel.setText (hzText (lowerHostParameter), juce::dontSendNotification);
    upperLabel.setText (hzText (upperHostParameter), juce::dontSendNotification);
}

void DoubleSliderView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float xl = w * lowerPosition;
    const float xu = w * upperPosition;

    auto segmentColour = [this] (size_t i) {
        // A dimmed segment is faint, and when greyed out the middle band between the thumbs is
        // faint too.
        const bool faint = dimmed[i] || (i == 1 && greyedOut);
        return faint ? segmentColours[i].withAlpha ((juce::uint8) 0x4c) : segmentColours[i];
    };
    g.setColour (segmentColour (0));
    g.fillRect (0.0f, 0.0f, xl, h);
    g.setColour (segmentColour (1));
    // The width is kept at zero or more, so crossed thumbs draw no inverted middle band.
    g.fillRect (xl, 0.0f, std::max (xu - xl, 0.0f), h);
    g.setColour (segmentColour (2));
    g.fillRect (xu, 0.0f, w - xu, h);

    g.setColour (juce::Colour (0xffffffff));
    // Each thumb is a 4 px bar centred on its position and covering the middle 70% of the height.
    g.fillRoundedRectangle (xl - 2.0f, 0.15f * h, 4.0f, 0.7f * h, 1.6f);
    g.fillRoundedRectangle (xu - 2.0f, 0.15f * h, 4.0f, 0.7f * h, 1.6f);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * UIScaleMetrics::strokeWidth());
}

void DoubleSliderView::resized()
{
    for (auto* label : { &lowerLabel, &upperLabel })
    {
        label->setBounds (getLocalBounds());
        label->setFont (getUIFont());
    }
}

void DoubleSliderView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getWidth() <= 0)
        return;
    // Each press opens a new undo transaction, so a whole drag undoes as one step.
    beginUndoTransaction (tree);
    const float p = event.getEventRelativeTo (this).position.x / (float) getWidth();
    pressPosition = p;
    const float dl = std::abs (p - lowerPosition);
    const float du = std::abs (p - upperPosition);
    // With lower 0.2 and upper 0.6, a press at 0.4 is 0.2 from each thumb and moves the range. A
    // press at 0.22 is only 0.02 from the lower thumb and takes that thumb.
    if (lowerPosition < p && p < upperPosition && dl > 0.05f && du > 0.05f)
    {
        dragMode = dragRange;
        lowerAtPress = lowerPosition;
        upperAtPress = upperPosition;
    }
    else
    {
        // On a tie the upper thumb is taken.
        dragMode = dl < du ? dragLower : dragUpper;
    }
    // The press itself moves the chosen thumb to the pointer.
    dragTo (event);
}

void DoubleSliderView::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        dragTo (event);
}

void DoubleSliderView::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        dragTo (event);
    // Once dragMode is reset, later drag events do nothing until the next press.
    dragMode = dragNothing;
}

void DoubleSliderView::dragTo (const juce::MouseEvent& event)
{
    if (dragMode == dragNothing || getWidth() <= 0 || lowerInfo == nullptr || upperInfo == nullptr)
        return;
    const float p = event.getEventRelativeTo (this).position.x / (float) getWidth();
    auto set = [] (juce::RangedAudioParameter* hostParameter, float value) {
        if (hostParameter != nullptr)
            setPlainValue (*hostParameter, value);
    };
    if (dragMode == dragLower)
    {
        lowerPosition = p;
        set (lowerHostParameter, valueAt (p, *lowerInfo));
    }
    else if (dragMode == dragUpper)
    {
        upperPosition = p;
        set (upperHostParameter, valueAt (p, *upperInfo));
    }
    else
    {
        // Each edge is clamped on its own, so the band narrows at an edge. From lower 0.1 and
        // upper 0.5 with a press at 0.3, a drag to 0.1 gives a delta of 0.2, lower 0 and upper
        // 0.3.
        const float delta = pressPosition - p;
        lowerPosition = std::clamp (lowerAtPress - delta, 0.0f, 1.0f);
        upperPosition = std::clamp (upperAtPress - delta, 0.0f, 1.0f);
        set (lowerHostParameter, valueAt (lowerPosition, *lowerInfo));
        set (upperHostParameter, valueAt (upperPosition, *upperInfo));
    }
    repaint();
}
