#pragma once

#include "PeakMeterView.h"
#include "UIContainer.h"

#include <memory>
#include <string>

// A meter of a UI-only parameter's display values, read on every tick of the editor's timer;
// repaints only when a shown value changed.
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer (ParameterUI* meterParameter, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;

    std::unique_ptr<PeakMeterView> view;
};
