#pragma once

#include "ui/kit/UIContainer.h"
#include "WaveshaperWindow.h"

#include <string>

// The waveshaper's curve window over one parameter, or over three when the window's vertical and
// horizontal parameters are given. Not refreshed by the editor's timer: it draws when asked to.
class WaveshaperViewContainer : public UIContainer
{
public:
    WaveshaperViewContainer (Parameter* main, Parameter* vertical, Parameter* horizontal, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    // The window also covers the title row.
    void resized() override;

    WaveshaperWindow window;
};
