#pragma once

#include "ui/kit/UIContainer.h"

#include <atomic>

// One step of the step sequencer: a bar filled from the bottom up to its parameter's value. A
// click switches the step between its minimum and its maximum; a vertical drag sets any value.
//
// The parameter listener may run on any thread: it only raises a flag, which the owning
// sequencer turns into a repaint on the editor's tick.
class StepSequencerStep : public UIContainer, private juce::AudioProcessorValueTreeState::Listener
{
public:
    StepSequencerStep (Parameter* stepParameter, std::string title);
    ~StepSequencerStep() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void attach (juce::AudioProcessorValueTreeState& tree) override;

    // Message thread: whether the parameter changed since the last call.
    bool takeChange() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }
    // The value as a proportion of the parameter's range, 0 without a host parameter.
    float proportion() const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    juce::Colour colour { 0xff00b8f8 };
    bool dragged = false;
    bool wasOn = false;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    float pressY = 0.0f;
    std::atomic<bool> changed { false };
};
