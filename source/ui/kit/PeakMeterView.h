#pragma once

#include "UIView.h"

#include <atomic>

// One or two level bars of values that the engine publishes after each render.
class PeakMeterView : public UIView
{
public:
    PeakMeterView() = default;

    // The drawn level of a value: a fraction 0..1 on the meter's decibel scale (which runs the
    // other way: 0 at the top of the scale), or the value itself clamped to 0..1 (-1..1 bipolar).
    float levelOf (float value) const noexcept;

    void paint (juce::Graphics& g) override;

    // Two bars instead of one.
    bool stereo = false;
    // The bars share 0.6 of the width (of the height when horizontal) instead of all of it.
    bool narrow = true;
    // The value is a level in decibels plus 100.
    bool decibels = true;
    // The value runs from -1 to 1 and the bar grows up or down from the middle.
    bool bipolar = false;
    // The bar is anchored at the bottom instead of the top.
    bool fromBottom = false;
    // The bars lie across the view and grow from the left; this takes precedence over bipolar,
    // which takes precedence over fromBottom.
    bool horizontal = false;
    // The engine's display values for the parameter, null until attached, and how many there are.
    std::atomic<float>* values = nullptr;
    int valueCount = 0;
    // The values last drawn.
    float shown[2] { -1.0f, -1.0f };
    bool lastStereo = false;
};
