#pragma once

#include "ui/kit/UIContainer.h"

#include <string>
#include <vector>

// A frequency grid on a logarithmic axis (about 17 Hz to 23.7 kHz) inside a frame whose top and
// bottom edges bow inwards. A sideways drag moves the frequency parameter in semitones: the full
// width is 127 semitones.
class PhaserViewContainer : public UIContainer
{
public:
    // The frequency parameter holds a plain value in Hz.
    PhaserViewContainer (Parameter* mainParameter, Parameter* frequencyParameter, std::string containerName);
    ~PhaserViewContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;

    // Where a frequency lies on an axis of this width, clamped to it.
    static float xOf (float hz, float width);

    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::Path framePath;
    int pressX = 0;
    int pressY = 0;
    float noteAtPress = 0.0f;
    Parameter* frequencyParameter = nullptr;
    juce::AudioParameterFloat* frequencyHostParameter = nullptr;
    static constexpr float lowestNote = 13.0f;
    static constexpr float highestNote = 138.0f;
    const std::vector<float> majorFrequencies { 100.0f, 1000.0f, 10000.0f };
    const std::vector<float> minorFrequencies { 20.0f,   30.0f,   40.0f,   50.0f,   60.0f,   80.0f,   90.0f,   200.0f,
                                                300.0f,  400.0f,  500.0f,  600.0f,  800.0f,  900.0f,  2000.0f, 3000.0f,
                                                4000.0f, 5000.0f, 6000.0f, 8000.0f, 9000.0f, 20000.0f };

private:
    // A drag began over a view with a width and a frequency to move.
    bool dragging = false;
};
