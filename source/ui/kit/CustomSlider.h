#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider that leaves right-button presses to its container (which opens the control editor)
// instead of moving.
class CustomSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseDown (const juce::MouseEvent& event) override;
};
