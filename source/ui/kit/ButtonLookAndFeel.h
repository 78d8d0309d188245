#pragma once

#include "CommonLookAndFeel.h"

// Toggles and text buttons of the switch containers and the page selector: flat fills in the
// accent colour, text in the UI typeface, or a named icon, a power or a record symbol.
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    // The area a toggle of this size draws in: the whole button, or a centred square.
    juce::Rectangle<float> getToggleBox (float width, float height) const;
    // The text a toggle shows: its button text, else the on or off text, cut to maxTextLength.
    juce::String getToggleText (const juce::Button& button) const;

    juce::String onText { "ON" };
    juce::String offText { "OFF" };
    bool useCustomColours = false;
    juce::Colour onTextColour { 0xff000000 };
    juce::Colour offTextColour { 0xff000000 };
    juce::Colour onColour { 0xff000000 };
    juce::Colour offColour { 0xff000000 };
    bool squareBox = false;
    bool powerIcon = false;
    bool recordIcon = false;
    bool drawIcon = false;
    bool drawOutline = true;
    bool gradientFill = false;
    bool largeText = false;
    // Toggle texts longer than this are cut; 0 or less means no limit.
    int maxTextLength = -1;
};
