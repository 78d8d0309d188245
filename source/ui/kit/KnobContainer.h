#pragma once

#include "SliderContainer.h"

// A rotary knob bound like the slider; with a feedback parameter it also shows an activity dot
// that lights at each positive value the engine publishes for it and fades.
class KnobContainer : public SliderContainer
{
public:
    KnobContainer (Parameter* knobParameter, std::string containerName, std::vector<std::string> options);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void paint (juce::Graphics& g) override;

    // The UI-only parameter whose display value feeds the dot; null for a knob without one.
    ParameterUI* feedback = nullptr;
    std::atomic<float>* feedbackDisplay = nullptr;
    // Brightness of the dot.
    float activity = 0.0f;
};
