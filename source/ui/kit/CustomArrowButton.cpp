/*
 * Draws the drop-down list's previous and next arrows: the constructor builds a unit-square
 * triangle once, turned to its direction, and each paint scales a copy into the button with a
 * shadow and the arrow colour.
 */
#include "CustomArrowButton.h"

CustomArrowButton::CustomArrowButton (const juce::String& name, float direction, juce::Colour colour)
    : juce::ArrowButton (name, direction, colour), arrowColour (colour)
{
    // The triangle points right inside the unit square, and the rotation turns it about the
    // square's centre (0.5, 0.5), so direction 0.5 points it left.
    arrowPath.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    arrowPath.applyTransform (
        juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

void CustomArrowButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    auto path = arrowPath;
    const float offset = shouldDrawButtonAsDown ? 1.0f : 0.0f;
    // The arrow is a square 5 px in from each side and centred vertically. For a 30 by 40 button,
    // side is 20 and the top is 10; pressed, the arrow moves to (6, 11).
    const float side = (float) getWidth() - 10.0f;
    path.applyTransform (path.getTransformToScaleToFit (5.0f + offset, ((float) getHeight() - side) / 2.0f + offset,
                                                        side, side, false));

    juce::DropShadow (juce::Colours::black.withAlpha (0.3f), shouldDrawButtonAsDown ? 2 : 4, {}).drawForPath (g, path);
    g.setColour (arrowColour);
    g.fillPath (path);
}
