#pragma once

#include "ui/kit/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One band of the multiband editor: a strip with a lower and an upper level line on the upper
// parameter's scale, shaded below the lower and above the upper line, with the engine's level bar
// and marker. Dragging near a line moves that level, between the lines both; the lower level never
// ends above the upper one.
class MultibandCompressorBandView : public UIView
{
public:
    // Which lines a press or a hover at a value takes: the upper test comes first, so a value
    // within the threshold of both takes the upper line alone.
    enum class Lines
    {
        upper,
        lower,
        both
    };
    static Lines linesAt (float value, float lower, float upper);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The engine's two values for this band, as last read.
    float markerValue = 0.0f;
    float levelValue = 0.0f;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::AudioParameterFloat* lowerParameter = nullptr;
    juce::AudioParameterFloat* upperParameter = nullptr;
    bool upperHovered = false;
    bool lowerHovered = false;

private:
    struct DragEntry
    {
        juce::AudioParameterFloat* parameter;
        float valueAtPress;
    };

    bool hasParameters() const noexcept { return lowerParameter != nullptr && upperParameter != nullptr; }
    float proportionOf (float value) const;
    float heightOf (float value) const;
    float valueAtHeight (float y) const;

    std::vector<DragEntry> dragList;
    float pressValue = 0.0f;
};
