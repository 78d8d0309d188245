#pragma once

#include "processor/Parameter.h"
#include "ui/kit/ParameterInfo.h"
#include "CurveSequencerStepDelegate.h"
#include "CurveSequencerStepFooter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// One step of the motion sequencer editor: the step's value as a segment that holds, ramps or
// eases towards the next step's value, shaded down to a base line, a white flash while the engine
// plays the step, and a bar as long as the sequencer's randomness. The step listens to its
// parameters; the listener only stores values and a dirty flag, which the container's refresh
// turns into a repaint and a new link. Steps take no mouse input: the grid above them does.
class CurveSequencerStep : public juce::Component, private juce::AudioProcessorValueTreeState::Listener
{
public:
    // Curve types: 0 hold, 1 ramp to the next value, 2 ramp up to the top, 3 ramp down from the
    // top, 4 ease to the next value; any other draws as a hold without an icon.
    enum CurveType : int
    {
        hold = 0,
        ramp = 1,
        rampUp = 2,
        rampDown = 3,
        ease = 4,
    };

    CurveSequencerStep (int stepIndex, ParameterBase* valueParameter, ParameterBase* curveTypeParameter);
    ~CurveSequencerStep() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Finds the host parameters, listens to them and takes their current values.
    void attach (juce::AudioProcessorValueTreeState& tree);

    // The segment's outline for a curve area of w by h (start at the left, end at the right).
    juce::Path createSegment (float w, float h) const;
    // Where the segment starts and ends for the step's curve type, as values 0..1.
    std::pair<float, float> segmentEnds() const;

    float gridHeightFraction = 0.88f;
    CurveSequencerStepDelegate* delegate = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::unique_ptr<ParameterInfo> valueInfo;
    std::unique_ptr<ParameterInfo> curveTypeInfo;
    juce::RangedAudioParameter* valueHostParameter = nullptr;
    juce::RangedAudioParameter* curveTypeHostParameter = nullptr;
    std::unique_ptr<CurveSequencerStepFooter> footer;
    float fillBase = 0.0f;
    // Written by the listener on any thread and by the grid while the user draws.
    std::atomic<float> value { 0.5f };
    float randomness = 0.0f;
    float nextValue = 0.5f;
    std::atomic<int> curveType { 0 };
    ParameterBase* valueParameter = nullptr;
    ParameterBase* curveTypeParameter = nullptr;
    std::atomic<bool> dirty { false };
    const int stepIndex;
    bool greyedOut = false;
    juce::Colour colour { 0xff00b8f8 };
    bool flashing = false;
    juce::Rectangle<float> curveArea;
    int flashTickCount = 0;
    float flashAlpha = 0.0f;
    // In editor ticks.
    float flashLength = 0.0f;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::String valueId, curveTypeId;
};
