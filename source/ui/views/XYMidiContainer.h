#pragma once

#include "ui/kit/OnOffContainer.h"
#include "ui/kit/XYControlContainer.h"
#include "XYMidiView.h"

#include <atomic>
#include <memory>
#include <string>

// An XY pad over two parameters that springs back to the middle when released, unless held. With
// a hold parameter it shows a "HOLD" switch in its bottom-right corner; without one the pad stays
// held and never springs back.
//
// A hold change may arrive on any thread. Releasing hold sets both axis parameters, which only
// the message thread does: a change from another thread is stored with a flag and applied at the
// next refresh (within one editor tick), a change on the message thread at once.
class XYMidiContainer : public XYControlContainer<XYMidiView>, private juce::AudioProcessorValueTreeState::Listener
{
public:
    XYMidiContainer (Parameter* x, Parameter* y, Parameter* hold, std::string containerName);
    ~XYMidiContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void resized() override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;

    Parameter* holdParameter = nullptr;
    // Null without a hold parameter.
    std::unique_ptr<OnOffContainer> holdSwitch;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Message thread: hands the latest stored hold value to the view.
    void applyPendingHold();

    juce::AudioProcessorValueTreeState* holdTree = nullptr;
    std::atomic<float> pendingHold { 0.0f };
    std::atomic<bool> holdChanged { false };
};
