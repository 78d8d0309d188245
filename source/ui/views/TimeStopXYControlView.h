#pragma once

#include "ui/kit/ParameterInfo.h"
#include "ui/kit/XYControlView.h"

#include <memory>

// The pad of the momentary time-stop control: a press holds the trigger on while the press
// position sets the ramp time (vertical, 50 to 2000 ms) and the ramp curve (horizontal). It draws
// the curve and the time while the trigger is on, a central glyph revealed like a clock hand by a
// progress fraction, and a pulsing wash while the effect runs.
class TimeStopXYControlView : public XYControlView
{
public:
    TimeStopXYControlView();
    ~TimeStopXYControlView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // Repaints on a change and, while the effect runs, on every tick (the wash pulses).
    void refresh() override;

    // The trigger's plain value, 0 without a host parameter.
    float triggerValue() const;
    // The time label's text for the current state: the ramp time while the trigger is on.
    juce::String timeText() const;

    Parameter* triggerParameter = nullptr;
    std::unique_ptr<ParameterInfo> triggerInfo;
    juce::RangedAudioParameter* triggerHostParameter = nullptr;
    // Fraction of the glyph revealed; -1 shows it whole. Set by the owner of the view.
    float progress = -1.0f;
    // The effect runs; set by the owner of the view.
    bool active = false;
    int animationCounter = 0;
    juce::Label timeLabel;
    juce::Label secondLabel;

private:
    // The trigger may be a bool parameter: its value goes through the host's own range.
    void setTrigger (float plainValue);
    void updateTimeLabel();
    void buildGlyph();

    juce::Path glyph;
    float labelHeight = 0.0f;
    float boxWidth = 0.0f;
    float boxMargin = 0.0f;
};
