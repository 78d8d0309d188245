#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the drawings that containers hold; each container says which of the two fields it hands on.
class UIView : public juce::Component
{
public:
    UIView() = default;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    bool greyedOut = false;
    juce::Colour accentColour { 0xff00b8f8 };
};
