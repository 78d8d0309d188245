#pragma once

#include "ui/kit/WheelLookAndFeel.h"
#include "WheelViewDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// One wheel of the keyboard panel: a vertical slider 0..1 that reports every change to its
// delegate. The pitch wheel (index 0) rests at 0.5 and springs back there when a drag ends; the
// modulation wheel (index 1) stays where it is left. Values the processor reports arrive on the
// audio thread and are only stored; the editor's tick moves the slider.
class WheelView : public juce::Component, private juce::Slider::Listener
{
public:
    WheelView (WheelViewDelegate* delegate, int index);
    ~WheelView() override;

    // Any thread: the latest reported value wins; the value is stored before its flag.
    void setPendingValue (float value) noexcept;
    // The editor's tick: moves the slider to the pending value, reported asynchronously like a user move.
    void applyPendingValue();

    void resized() override;

    int getIndex() const noexcept { return index; }
    juce::Slider& getSlider() noexcept { return slider; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override;

    WheelViewDelegate* delegate;
    const int index;
    WheelLookAndFeel lookAndFeel;
    juce::Slider slider;
    std::atomic<float> pendingValue { 0.0f };
    std::atomic<bool> pending { false };
};
