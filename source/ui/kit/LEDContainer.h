#pragma once

#include "LEDView.h"
#include "UIContainer.h"

#include <memory>
#include <string>

// A light over a UI-only parameter's display values, read on every tick of the editor's timer. A
// section uses one in its title row in decay mode, where each new value flashes it.
class LEDContainer : public UIContainer
{
public:
    LEDContainer (ParameterUI* ledParameter, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;

    std::unique_ptr<LEDView> view;
};
