#pragma once

#include "ui/kit/IconPath.h"

#include <juce_graphics/juce_graphics.h>

// The header's dice: a rounded square with five pips. Drawn from the origin; x and y are ignored.
class DicePath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) override;
};

// The header's undo arrow: a head at the upper left and a half circle bending back to the bottom.
// Drawn from the origin; x and y are ignored. The redo arrow is its mirror image.
class UndoPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) override;
};

// A size x size transparent image with the path stroked on it in white, size / 30 x strokeFactor
// thick, mitered and with flat ends.
juce::Image createIconImage (const juce::Path& path, int size, float strokeFactor);

// The path mirrored across the vertical centre of a size-pixel icon.
juce::Path mirroredIcon (juce::Path path, float size);
