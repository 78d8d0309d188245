/*
 * Builds the header's dice and undo icons as juce::Path shapes inside a w by h box, and renders a
 * path into a square image stroked in white. mirroredIcon flips a path horizontally, which turns
 * the undo arrow into the redo arrow.
 */
#include "HeaderIcons.h"

juce::Path DicePath::createPath (float, float, float w, float h)
{
    // The square's side is 0.64 h, centred in the box. For h = w = 100 that gives s = 64, a square
    // from 18 to 82, pips of radius 2, and q = 16, so the corner pips sit at 34 and 66.
    const float s = 0.64f * h;
    const float pip = 0.02f * h;
    juce::Path path;
    path.addRoundedRectangle ((w - s) / 2.0f, (h - s) / 2.0f, s, s, 0.1f * s);

    const float q = s / 4.0f;
    const juce::Point<float> centres[] = { { w / 2.0f, h / 2.0f },
                                           { w / 2.0f - q, h / 2.0f - q },
                                           { w / 2.0f - q, h / 2.0f + q },
                                           { w / 2.0f + q, h / 2.0f - q },
                                           { w / 2.0f + q, h / 2.0f + q } };
    for (const auto& c : centres)
    {
        // From the centre, so that a short radius joins the dot to its rim and the pip reads as solid.
        path.startNewSubPath (c);
        path.addCentredArc (c.x, c.y, pip, pip, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, false);
    }
    return path;
}

juce::Path UndoPath::createPath (float, float, float w, float h)
{
    const float r = 0.2f * h;
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const juce::Point<float> tip (cx - r, cy - r);

    juce::Path path;
    // The head points left. For h = 100 the tip is at (30, 30) and the back corners are at (42,
    // 24) and (42, 36).
    path.addTriangle (tip, { tip.x + 0.12f * h, tip.y - 0.06f * h }, { tip.x + 0.12f * h, tip.y + 0.06f * h });

    path.startNewSubPath (tip);
    path.lineTo (cx, cy - r);
    // JUCE measures arc angles clockwise from twelve o'clock, so 0 to pi runs from the top of the
    // circle, round its right side, to its bottom. For h = 100 the arc goes from (50, 30) to (50,
    // 70), and the tail then ends at (36, 70).
    path.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    path.lineTo (cx - r + 0.06f * h, cy + r);
    return path;
}

juce::Image createIconImage (const juce::Path& path, int size, float strokeFactor)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xffffffff));
    // The thickness scales with the image. For size 100 and factor 1.5 it is 5 pixels.
    g.strokePath (path, juce::PathStrokeType ((float) size / 30.0f * strokeFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

juce::Path mirroredIcon (juce::Path path, float size)
{
    // This maps x to size - x. A point at x = 30 lands at 70, and y is unchanged.
    path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (size, 0.0f));
    return path;
}
