#pragma once

#include "InstrumentProcessor.h"

// The product: creates its preset manager, its kernel and its buses.
class QuillmoorProcessor : public InstrumentProcessor
{
public:
    QuillmoorProcessor();
    ~QuillmoorProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

protected:
    void adjustRestoredState (juce::ValueTree& state) override;
};
