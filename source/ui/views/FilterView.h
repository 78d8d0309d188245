#pragma once

#include "ui/kit/XYControlView.h"

#include <atomic>

// The filter control's drawing: the response of the filter at the cutoff and resonance set on the
// host, a translucent second response at the values the engine is playing, and a line of text with
// both values. Dragging sets the cutoff from left to right in note space over the cutoff
// parameter's range and the resonance from bottom to top; the values stay where the drag ends.
//
// The curve's own axis (12 Hz to 21.9 kHz) is fixed and independent of the cutoff parameter's range.
// The curves and the text are rebuilt on the message thread after a resize and at the tick that
// sees a parameter change, a new filter type or new engine values; painting only draws them, so a
// steady note costs nothing between ticks.
class FilterView : public XYControlView
{
public:
    FilterView();
    ~FilterView() override;

    // Any thread (the editor's parameter listener): a BiquadType number, drawn at the next refresh.
    void setFilterType (int type);
    int getFilterType() const noexcept { return filterType.load (std::memory_order_relaxed); }

    // The editor's tick: picks up a new filter type and new engine values, then rebuilds and
    // repaints when anything changed.
    void refresh() override;
    // The x axis maps in note space between the cutoff parameter's minimum and maximum; y linearly.
    void setParameterProportion (float proportion, juce::RangedAudioParameter* hostParameter, const ParameterInfo& info) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getValueLabel() const noexcept { return valueLabel; }
    const juce::Path& getResponsePath() const noexcept { return responsePath; }
    const juce::Path& getModulatedPath() const noexcept { return modulatedPath; }

    // One biquad section.
    static constexpr int responseExponent = 1;

private:
    void rebuild();

    std::atomic<int> filterType { 0 };
    // Raised by setFilterType on any thread; the tick folds it into the base's dirty flag.
    std::atomic<bool> typeChanged { false };
    juce::Label valueLabel;
    juce::Path responsePath;
    juce::Path modulatedPath;
    // The engine values last read, to notice a change.
    float lastDisplayX = 0.0f;
    float lastDisplayY = 0.0f;
};
