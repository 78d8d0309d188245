#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pitch and modulation wheels: a faint rounded track with a thumb that rises with the value.
class WheelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
