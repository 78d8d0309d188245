#include "BrowserIcons.h"

juce::Path StarPath::createPath (float, float, float, float h)
{
    juce::Path path;
    path.addStar ({ h / 2.0f, h / 2.0f }, 5, 0.15f * h, 0.35f * h, 0.0f);
    return path;
}

juce::Path PresetPackPath::createPath (float, float, float w, float h)
{
    juce::Path path;
    path.startNewSubPath (0.18f * w, 0.25f * h);
    path.lineTo (0.18f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.33f * h);
    path.lineTo (0.5f * w, 0.33f * h);
    path.lineTo (0.5f * w, 0.25f * h);
    path.closeSubPath();
    return path;
}

juce::Path WebUrlPath::createPath (float, float, float w, float h)
{
    // The box, open at the top right where the arrow leaves it.
    juce::Path path;
    path.startNewSubPath (0.5f * w, 0.15f * h);
    path.lineTo (0.15f * w, 0.15f * h);
    path.lineTo (0.15f * w, 0.85f * h);
    path.lineTo (0.85f * w, 0.85f * h);
    path.lineTo (0.85f * w, 0.5f * h);

    // The arrow: its shaft, then its head along the top and down the right side.
    path.startNewSubPath (0.5f * w, 0.5f * h);
    path.lineTo (0.85f * w, 0.15f * h);
    path.lineTo (w - 2.5f * 0.15f * w, 0.15f * h);
    path.lineTo (0.85f * w, 0.15f * h);
    path.lineTo (0.85f * w, 2.5f * 0.15f * h);
    return path;
}
