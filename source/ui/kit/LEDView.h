#pragma once

#include "UIView.h"

#include <atomic>
#include <vector>

// A column of lights whose brightness follows the engine's display values, or, in decay mode,
// flashes at each new value and fades.
class LEDView : public UIView
{
public:
    LEDView() = default;

    // The number of lights; each starts dark.
    void setCount (int newCount);

    void paint (juce::Graphics& g) override;

    // The engine's display values for the parameter, null until attached, and how many there are.
    std::atomic<float>* values = nullptr;
    int valueCount = 0;
    // Set: a positive value lights the LED, is consumed and fades. Clear: the brightness follows the value.
    bool decayMode = false;
    // The brightness of each light.
    std::vector<float> levels { 0.0f };
    int count = 1;
};
