#pragma once

#include <juce_graphics/juce_graphics.h>

// A vector icon that fits its outline into a rectangle.
class IconPath
{
public:
    virtual ~IconPath() = default;

    virtual juce::Path createPath (float x, float y, float width, float height) = 0;
};
