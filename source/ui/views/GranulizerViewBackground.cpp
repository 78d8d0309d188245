#include "GranulizerViewBackground.h"

#include <cmath>

namespace
{
// The floor plane lies at Y = -4; a point (X, Y, Z) maps to x = (X / Z + 1) / 2 w and
// y = (1 - (Y / Z + 1) / 2) h.
juce::Point<float> project (float X, float Y, float Z, float w, float h)
{
    const float x = (X / Z + 1.0f) / 2.0f * w;
    const float y = (1.0f - (Y / Z + 1.0f) / 2.0f) * h;
    if (std::isnan (x) || std::isnan (y))
        return { -1.0f, -1.0f };
    return { x, y };
}
} // namespace

juce::Path GranulizerViewBackground::makeGridPath (float w, float h)
{
    juce::Path path;
    for (int j = -8; j <= 8; ++j)
    {
        const float X = 3.0f * (float) j;
        path.startNewSubPath (project (X, -4.0f, 0.1f, w, h));
        path.lineTo (project (X, -4.0f, 14.0f, w, h));
    }
    for (int i = 1; i <= 7; ++i)
    {
        const float Z = 2.0f * (float) i;
        path.startNewSubPath (project (-24.0f, -4.0f, Z, w, h));
        path.lineTo (project (24.0f, -4.0f, Z, w, h));
    }
    return path;
}

void GranulizerViewBackground::paint (juce::Graphics& g)
{
    if (gridPath.isEmpty())
        gridPath = makeGridPath ((float) getWidth(), (float) getHeight());
    // The accent blue at 0.71428573 of its brightness.
    g.setColour (juce::Colour (0xff0083b1));
    g.strokePath (gridPath, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void GranulizerViewBackground::resized()
{
    gridPath.clear();
}
