#pragma once

#include "processor/Parameter.h"
#include "ParameterInfo.h"
#include "UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// Two thumbs over two frequency parameters on one logarithmic scale: the band below the lower
// thumb, between the thumbs and above the upper thumb each take a colour of their own. A press
// picks the nearer thumb, or the whole range when it falls well between the thumbs.
class DoubleSliderView : public UIView
{
public:
    DoubleSliderView();

    // Proportion of a frequency on the info's scale (equal ratios, equal distances), and back.
    static float proportionOf (float hz, const ParameterInfo& info);
    static float valueAt (float proportion, const ParameterInfo& info);

    // Both thumb labels from the host parameters' current values; message thread.
    void updateLabels();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    std::unique_ptr<ParameterInfo> lowerInfo;
    std::unique_ptr<ParameterInfo> upperInfo;
    juce::RangedAudioParameter* lowerHostParameter = nullptr;
    juce::RangedAudioParameter* upperHostParameter = nullptr;
    // Thumb positions as proportions of the width.
    float lowerPosition = 0.0f;
    float upperPosition = 0.0f;
    // Pointer proportion and thumb positions at the last press.
    float pressPosition = 0.0f;
    float lowerAtPress = 0.0f;
    float upperAtPress = 0.0f;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    Parameter* lowerParameter = nullptr;
    Parameter* upperParameter = nullptr;
    enum DragMode
    {
        dragLower = 0,
        dragUpper = 1,
        dragRange = 2,
        dragNothing = 3
    };
    int dragMode = dragNothing;
    bool dirty = false;
    // A dimmed segment draws faintly.
    std::vector<bool> dimmed { false, false, false };
    // Below, between and above the thumbs.
    std::vector<juce::Colour> segmentColours { juce::Colour (0xff54bd61), juce::Colour (0xff00b8f8), juce::Colour (0xffff6759) };
    juce::Label lowerLabel;
    juce::Label upperLabel;

private:
    void dragTo (const juce::MouseEvent& event);
};
