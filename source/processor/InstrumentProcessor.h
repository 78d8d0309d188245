#pragma once

#include "GuardedPointer.h"
#include "MidiProcessorDelegate.h"
#include "PluginProcessor.h"

#include <array>

// A processor for instruments: hands the output channels to the kernel and tells an optional note
// display about played notes and wheel moves.
class InstrumentProcessor : public PluginProcessor
{
public:
    using PluginProcessor::PluginProcessor;

    bool isInstrument() const override { return true; }
    bool supportsMPE() const override { return true; }
    void processMidiSegment (const MidiSegment& segment) override;
    void renderSegment (juce::AudioBuffer<float>& buffer, int numSamples, int startSample) override;

    virtual void controller113Changed (float) {}
    virtual void controller114Changed (float) {}

    // Set by the editor to its keyboard panel and cleared when it goes.
    GuardedPointer<InstrumentProcessorDelegate> noteDisplay;

protected:
    std::array<float*, 2> outputChannels { nullptr, nullptr };
};
