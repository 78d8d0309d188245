#pragma once

#include "ui/kit/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// A compressor's static curve (output level against input level, 60 dB across the window) with
// threshold, soft knee, slope above the threshold and makeup, over a dashed unity diagonal, with
// the area under the curve shaded up to a level the engine reports. A drag along the rising
// diagonal moves the first parameter; a drag along the falling diagonal moves the second one,
// twice as fast.
class CompressorWindow : public UIView
{
public:
    // The curve of threshold d0 (dB), slope d1, knee width d2 (dB) and makeup d4 (dB) in a window
    // of this size: an open path from the left edge to the right edge.
    static juce::Path makeCurve (float width, float height, float thresholdDb, float slope, float kneeDb, float makeupDb);

    // How much of the width the level band covers for the level d3; 0 when it is too narrow to draw.
    static float levelBandFraction (float level);

    // Message thread: copies the five engine values and reports whether any changed.
    bool takeDisplayValues();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    // d0 to d4 of the engine; null until attach finds them.
    std::array<std::atomic<float>*, 5> displayValues {};
    juce::AudioParameterFloat* firstParameter = nullptr;
    juce::AudioParameterFloat* secondParameter = nullptr;
    // The values as last read: threshold, slope, knee, level, makeup.
    std::array<float, 5> values {};

private:
    bool hasParameters() const noexcept { return firstParameter != nullptr && secondParameter != nullptr; }

    juce::Point<int> pressPosition;
    float firstAtPress = 0.0f;
    float secondAtPress = 0.0f;
};
