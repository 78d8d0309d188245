#pragma once

#include "processor/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What every look-and-feel of the kit's containers shares; the container copies its state in.
// Look-and-feels are members of the component that uses them, which detaches its children from
// them before they are destroyed.
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // A greyed-out control draws at this alpha (byte 0x66).
    static constexpr float greyedAlpha = 0.4f;

    juce::Colour accentColour { 0xff00b8f8 };
    // Gives value texts to the slider look-and-feel; not owned.
    Parameter* valueTextParameter = nullptr;
    bool greyedOut = false;
};
