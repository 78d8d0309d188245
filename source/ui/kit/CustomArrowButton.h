#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The previous and next arrows of the drop-down list: a triangle with a soft shadow that moves by
// one pixel while pressed. The owner may change arrowColour and repaint.
class CustomArrowButton : public juce::ArrowButton
{
public:
    // direction is in turns: 0 points right, 0.5 left.
    CustomArrowButton (const juce::String& name, float direction, juce::Colour colour);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour arrowColour;
    juce::Path arrowPath;
};
