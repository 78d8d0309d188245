#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The outline of an attack-decay-sustain-release envelope, drawn over the envelope's sliders.
// Clicks pass through it to the sliders beneath.
class ADSRShape : public juce::Component
{
public:
    ADSRShape();

    void paint (juce::Graphics& g) override;

    // The closed outline for a width and height: attack, decay and release each take up to a
    // quarter of the width (release of what is left after the plateau), the sustain plateau always
    // a quarter.
    juce::Path createOutline (float width, float height) const;

    // Proportions of the sliders' lengths, 0..1.
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
};
