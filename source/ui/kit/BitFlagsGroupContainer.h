#pragma once

#include "OnOffGroupContainerBase.h"
#include "SimpleButtonContainerDelegate.h"

// A grid of switches, one per bit of an integer parameter (as many bits as its maximum holds).
class BitFlagsGroupContainer : public OnOffGroupContainerBase, public SimpleButtonContainerDelegate
{
public:
    // options[i] is the text of bit i; bits past the options have no text.
    BitFlagsGroupContainer (Parameter* flagsParameter, std::string containerName, std::vector<std::string> options);

    void attach (juce::AudioProcessorValueTreeState& tree) override;

    // All bits on, or all off when they all are.
    void simpleButtonClicked (SimpleButtonContainer* button) override;

    juce::RangedAudioParameter* hostParameter = nullptr;

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
};
