#pragma once

#include "CustomSlider.h"
#include "SliderLookAndFeel.h"
#include "UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A vertical linear slider bound to one host parameter through the framework's slider attachment
// (change gestures and undo included), showing the engine's modulated value while the parameter
// has a display value.
class SliderContainer : public UIContainer
{
public:
    // The options are value texts by integer value; empty for the parameter's own texts.
    SliderContainer (Parameter* sliderParameter, std::string containerName, std::vector<std::string> options);
    ~SliderContainer() override;

    void setParameter (ParameterBase* newParameter) override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void resized() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    CustomSlider slider;
    SliderLookAndFeel lookAndFeel;
    // Narrows the slider by the title row's height (some sliders of the product's editor).
    bool narrow = false;
    // The engine's display value and modulated flag for the parameter; null without them.
    std::atomic<float>* displayValue = nullptr;
    std::atomic<bool>* modulatedFlag = nullptr;
    float lastDisplayValue = 0.0f;
};
