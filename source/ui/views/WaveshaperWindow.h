#pragma once

#include "processor/Parameter.h"
#include "ui/kit/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A waveshaper's transfer curve (input left to right, output bottom to top) over a grid of the
// unit square, showing inputs from -zoom to +zoom. With its two parameters, a drag moves the
// vertical one by 100 per output unit and the horizontal one by 1 per input unit.
class WaveshaperWindow : public UIView
{
public:
    // The curve of the shaping state for a window of this size.
    juce::Path makeCurve (float width, float height) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    // Null in the one-parameter form.
    Parameter* verticalParameter = nullptr;
    Parameter* horizontalParameter = nullptr;
    juce::AudioParameterFloat* verticalHost = nullptr;
    juce::AudioParameterFloat* horizontalHost = nullptr;

    int shapeType = 0;
    float offset = 0.0f;
    float drive = 1.0f;
    float rippleAmount = 0.0f;
    float rippleRate = 0.0f;
    float zoom = 1.6f;

    juce::Path gridPath;
    juce::Path offsetPath;
    juce::Path curvePath;

private:
    bool hasParameters() const noexcept { return verticalHost != nullptr && horizontalHost != nullptr; }

    juce::Point<int> pressPoint;
    float verticalAtPress = 0.0f;
    float horizontalAtPress = 0.0f;
};
