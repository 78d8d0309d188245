#pragma once

#include "CommonLookAndFeel.h"

#include <string>
#include <vector>

// Sliders and knobs: a value fill or a ring with a pointer dot in the accent colour, the engine's
// modulated value as a bar or an arc, and a value text or a named icon. The paths are cached for
// one value and area, and rebuilt on the next paint after either changes or the owner clears them.
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // The fixed text, else the option text at the value, else the parameter's text of the value.
    std::string getValueText (juce::Slider& slider) const;

    // Builds iconPath from iconName when it is empty, then strokes it in the current colour.
    void drawKnobIcon (juce::Graphics& g, float x, float y, float width, float height, juce::Slider& slider);
    // The waveform icon: the knob's value morphs through the types (0 cosine, 1 sine, 2 triangle,
    // 3 saw, 4 square); with the duty flag the last part of the travel narrows the square.
    void makeWaveformPath (float width, float height, juce::Slider& slider, const std::vector<int>& types, bool duty);

    // Clears the cached paths, so the next paint rebuilds them.
    void clearPaths();

    juce::String fixedText;
    std::vector<std::string> valueTexts;
    bool drawIcon = false;
    bool centred = false;
    std::string iconName;
    float cachedValue = 0.0f;
    bool modulated = false;
    float modulatedValue = 0.0f;
    int cachedX = 0;
    int cachedY = 0;
    int cachedWidth = 0;
    int cachedHeight = 0;
    juce::Path trackPath;
    juce::Path iconPath;
    juce::Path modulationPath;

private:
    void updateCache (float value, int x, int y, int width, int height);
};
