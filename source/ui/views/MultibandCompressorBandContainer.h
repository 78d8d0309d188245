#pragma once

#include "ui/kit/ParameterListenerBinding.h"
#include "ui/kit/UIContainer.h"
#include "MultibandCompressorBandView.h"

#include <atomic>
#include <string>

// One titled band of the multiband editor over its lower and upper level parameters. Host changes
// (any thread) are only stored; the band repaints at the next refresh, and also when one of its
// two engine values changed.
class MultibandCompressorBandContainer : public UIContainer
{
public:
    MultibandCompressorBandContainer (Parameter* lower, Parameter* upper, std::string bandName);
    ~MultibandCompressorBandContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    // The band's marker and level in the engine's cells; null without them.
    std::atomic<float>* displayValues = nullptr;
    MultibandCompressorBandView view;
    Parameter* lowerParameter = nullptr;
    Parameter* upperParameter = nullptr;
    ParameterListenerBinding binding;
};
