/*
 * Draws the filter control. setFilterType and the engine's display cells only mark the view dirty,
 * and refresh, on the editor's tick, turns that into one rebuild of the label text and both
 * response paths, then a repaint. Rebuild reads the host's cutoff and resonance and the engine
 * values refresh last copied, so refresh must copy the cells before it rebuilds. Paint then only
 * fills and strokes the cached paths, and setParameterProportion maps a proportion back to a host
 * value.
 */
#include "FilterView.h"

#include "dsp/DSPMath.h"
#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"
#include "FilterResponse.h"

namespace
{
// The parameter's own plain value: a float parameter keeps the value it was given (its default
// included), which the trip through the host's normalised positions would move to the nearest one.
float currentValueOf (const juce::RangedAudioParameter* hostParameter, const Parameter* parameter)
{
    if (auto* floatParameter = dynamic_cast<const juce::AudioParameterFloat*> (hostParameter))
        return floatParameter->get();
    if (hostParameter != nullptr)
        return plainValueOf (*hostParameter);
    return parameter != nullptr ? parameter->defaultValue : 0.0f;
}
} // namespace

FilterView::FilterView()
{
    // The drag leaves the values where it ends; the point is never drawn.
    hold = true;
    showPoint = false;
    valueLabel.setJustificationType (juce::Justification::centredLeft);
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    // Presses on the text start a drag like anywhere else on the view.
    valueLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (valueLabel);
}

FilterView::~FilterView() = default;

void FilterView::setFilterType (int type)
{
    // The relaxed type store comes before the release store of the flag, so a tick that acquires
    // the raised flag also sees this type.
    filterType.store (type, std::memory_order_relaxed);
    typeChanged.store (true, std::memory_order_release);
}

void FilterView::refresh()
{
    // Exchanging clears the flag in the same step, so a type set after this line raises it again
    // for the next tick instead of being lost.
    if (typeChanged.exchange (false, std::memory_order_acq_rel))
        dirty = true;

    auto noticeChange = [this] (const std::atomic<float>* cell, float& last) {
        if (cell == nullptr)
            return;
        const float value = cell->load (std::memory_order_relaxed);
        // Only a changed value marks the view dirty, so a steady engine leaves refresh returning
        // early.
        if (value != last)
        {
            last = value;
            dirty = true;
        }
    };
    noticeChange (xDisplay, lastDisplayX);
    noticeChange (yDisplay, lastDisplayY);

    if (! dirty)
        return;
    rebuild();
    repaint();
    dirty = false;
}

void FilterView::setParameterProportion (float proportion, juce::RangedAudioParameter* hostParameter, const ParameterInfo& info)
{
    if (hostParameter == nullptr)
        return;
    if (&info == xInfo)
    {
        const float lowest = hzToNote (info.minimum);
        // Interpolated between the notes of the two bounds, so 0.5 lands halfway in notes rather
        // than halfway in Hz.
        const float note = lowest + (hzToNote (info.maximum) - lowest) * proportion;
        // noteToHz gives 0 at or below note -1500 and stops at note 1499.
        setPlainValue (*hostParameter, noteToHz (note));
    }
    else
    {
        // Linear: with a range of -24 to 24, proportion 0.25 gives -12.
        setPlainValue (*hostParameter, info.minimum + (info.maximum - info.minimum) * proportion);
    }
}

void FilterView::rebuild()
{
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const int type = getFilterType();

    const float cutoff = currentValueOf (xHostParameter, xParameter);
    const float resonance = currentValueOf (yHostParameter, yParameter);

    valueLabel.setText (FilterResponse::makeLabelText (cutoff, resonance), juce::dontSendNotification);
    // Built at the current size, so a resize must rebuild (resized does).
    responsePath = FilterResponse (type, cutoff, resonance, responseExponent).makePath (width, height);

    // The engine publishes its playing cutoff in Hz and its resonance in dB.
    modulatedPath.clear();
    if (xDisplay != nullptr)
        modulatedPath = FilterResponse (type, lastDisplayX, lastDisplayY, responseExponent).makePath (width, height);
}

void FilterView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float sw = UIScaleMetrics::strokeWidth();
    const bool showModulated = ! greyedOut && xDisplay != nullptr;

    // The drawing order is modulated fill, main fill, modulated outline, main outline, then
    // border, so the set response stays on top.
    if (showModulated)
    {
        // The accent's channels halved, at alpha 102 of 255, as a darker translucent fill under
        // the main curve.
        const auto halved = juce::Colour ((juce::uint8) (int) (accentColour.getRed() * 0.5f),
                                          (juce::uint8) (int) (accentColour.getGreen() * 0.5f),
                                          (juce::uint8) (int) (accentColour.getBlue() * 0.5f), (juce::uint8) 102);
        g.setColour (halved);
        g.fillPath (modulatedPath);
    }

    const auto top = greyedOut ? accentColour.withAlpha ((juce::uint8) 102) : accentColour;
    const auto bottom = accentColour.withAlpha ((juce::uint8) (greyedOut ? 26 : 102));
    // The gradient runs from 0 dB at half height down to the bottom edge; greyed out, both ends
    // fade further.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, h * 0.5f, bottom, 0.0f, h, false));
    g.fillPath (responsePath);

    if (showModulated)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
        g.strokePath (modulatedPath, juce::PathStrokeType (sw));
    }

    g.setColour (juce::Colours::white);
    g.strokePath (responsePath, juce::PathStrokeType (sw));

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * sw);
}

void FilterView::resized()
{
    const float f = getUIFont().getHeight();
    valueLabel.setFont (getUIFont().withHeight (0.8f * f));
    // The text sits a third of a font height below the top, in a font 0.8 times the UI font.
    valueLabel.setBounds (0, (int) (f / 3.0f), getWidth(), (int) f);
    rebuild();
}
