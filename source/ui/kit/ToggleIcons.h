#pragma once

#include <juce_graphics/juce_graphics.h>

// The line drawings a toggle shows instead of its text: waveforms, filter responses, envelope
// ramps, routings and loop directions, chosen by the button text (case-sensitive).
struct ToggleIcon
{
    // Stroked with the stroke width, mitered joints and flat ends.
    juce::Path stroked;
    // Dots and arrowheads, filled in the same colour.
    juce::Path filled;
};

// Builds the icon named `name` for a box of the given size, measured from its top-left corner.
// Returns false, leaving the icon empty, for a name that is not an icon.
bool makeToggleIcon (const juce::String& name, float width, float height, float strokeWidth, ToggleIcon& icon);
