#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace uitest
{
// Whether a snapshot pixel shows the colour, whatever its alpha: a translucent fill is stored
// premultiplied, so its red, green and blue come back a few steps off.
inline bool sameColour (juce::Colour pixel, juce::Colour colour, int tolerance = 4)
{
    return std::abs (pixel.getRed() - colour.getRed()) <= tolerance && std::abs (pixel.getGreen() - colour.getGreen()) <= tolerance
           && std::abs (pixel.getBlue() - colour.getBlue()) <= tolerance;
}
} // namespace uitest
