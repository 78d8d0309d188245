#pragma once

#include <juce_graphics/juce_graphics.h>

// Shades of an accent colour for the views' second and third tones. The arithmetic is done in
// single precision, as the drawings were designed with: in double precision some channels come
// out one step higher (250 in place of 249).

// Each of red, green and blue moves towards white: int (255 - (255 - v) x factor); alpha kept.
juce::Colour lighterShade (juce::Colour colour, float factor) noexcept;

// Each of red, green and blue is scaled towards black: int (v x factor); alpha kept.
juce::Colour darkerShade (juce::Colour colour, float factor) noexcept;
