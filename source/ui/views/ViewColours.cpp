/*
 * Computes both shades channel by channel through the two helpers, in float, truncating each
 * result towards zero.
 */
#include "ViewColours.h"

namespace
{
juce::uint8 towardsWhite (juce::uint8 v, float factor) noexcept
{
    // For example, v 100 with factor 0.5 gives 255 − 155 × 0.5 = 177.5, stored as 177.
    return (juce::uint8) (int) (255.0f - (255.0f - (float) v) * factor);
}

juce::uint8 scaled (juce::uint8 v, float factor) noexcept
{
    // For example, v 200 with factor 0.5 gives 100.
    return (juce::uint8) (int) ((float) v * factor);
}
} // namespace

juce::Colour lighterShade (juce::Colour colour, float factor) noexcept
{
    return juce::Colour (towardsWhite (colour.getRed(), factor), towardsWhite (colour.getGreen(), factor),
                         towardsWhite (colour.getBlue(), factor), colour.getAlpha());
}

juce::Colour darkerShade (juce::Colour colour, float factor) noexcept
{
    return juce::Colour (scaled (colour.getRed(), factor), scaled (colour.getGreen(), factor), scaled (colour.getBlue(), factor),
                         colour.getAlpha());
}
