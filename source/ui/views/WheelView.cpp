/*
 * Connects one wheel's vertical slider to its delegate. Values from any thread reach the slider
 * through an atomic value and flag: setPendingValue fills them and applyPendingValue drains them
 * on the editor's tick.
 */
#include "WheelView.h"

WheelView::WheelView (WheelViewDelegate* wheelDelegate, int wheelIndex) : delegate (wheelDelegate), index (wheelIndex)
{
    slider.setLookAndFeel (&lookAndFeel);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0, 0.0);
    // No notification is sent, so the delegate hears nothing while the wheel is being built.
    slider.setValue (index == 0 ? 0.5 : 0.0, juce::dontSendNotification);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

WheelView::~WheelView()
{
    slider.removeListener (this);
    slider.setLookAndFeel (nullptr);
}

void WheelView::setPendingValue (float value) noexcept
{
    pendingValue.store (value, std::memory_order_relaxed);
    // The release store comes after the relaxed value store, so a reader that sees the flag also
    // sees the value.
    pending.store (true, std::memory_order_release);
}

void WheelView::applyPendingValue()
{
    // The exchange clears the flag, so each stored value moves the slider at most once; a value
    // stored after this waits for the next tick.
    if (pending.exchange (false, std::memory_order_acq_rel))
        slider.setValue ((double) pendingValue.load (std::memory_order_relaxed), juce::sendNotificationAsync);
}

void WheelView::resized()
{
    slider.setBounds (getLocalBounds());
}

void WheelView::sliderValueChanged (juce::Slider*)
{
    if (delegate != nullptr)
        delegate->wheelMoved (index, (float) slider.getValue());
}

void WheelView::sliderDragEnded (juce::Slider*)
{
    // Sent asynchronously, so the delegate later hears the return to 0.5 through
    // sliderValueChanged.
    if (index == 0)
        slider.setValue (0.5, juce::sendNotificationAsync);
}
