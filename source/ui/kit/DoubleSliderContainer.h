#pragma once

#include "DoubleSliderView.h"
#include "ParameterListenerBinding.h"
#include "UIContainer.h"

#include <memory>
#include <string>

// A frequency band set by two parameters, the lower and the upper edge, shown as a
// DoubleSliderView. Bound as a parameter listener to both; refreshed on every tick.
class DoubleSliderContainer : public UIContainer
{
public:
    DoubleSliderContainer (Parameter* lower, Parameter* upper, std::string containerName);
    ~DoubleSliderContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void setGreyedOut (bool shouldBeGreyedOut) override;

    // A right click offers both parameters, lower then upper, whether or not the container has its own.
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    std::unique_ptr<DoubleSliderView> view;
    ParameterListenerBinding binding;
};
