/*
 * Draws the pitch and modulation wheels as a faint track filling the component, with a thumb one
 * fifth of the height that rises with the value. getSliderLayout gives the slider the whole
 * component, so no text box or margin takes space from the drawing.
 */
#include "WheelLookAndFeel.h"

void WheelLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Colour wheel (0xff00b8f8);
    const float w = (float) width, h = (float) height;
    g.setColour (wheel.withAlpha (0.2f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);

    const auto v = (float) slider.getValue();
    g.setColour (wheel.darker (0.1f));
    // The thumb's top is at (1 - v) * 0.8h, which assumes a value from 0 to 1: v = 0 puts it at
    // 0.8h so it ends on the bottom edge, v = 0.5 at 0.4h, and v = 1 at the top.
    g.fillRoundedRectangle (0.0f, (1.0f - v) * 0.8f * h, w, 0.2f * h, 2.0f);
}

juce::Slider::SliderLayout WheelLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, slider.getWidth(), slider.getHeight() };
    return layout;
}
