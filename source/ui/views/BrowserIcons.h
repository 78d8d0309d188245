#pragma once

#include "ui/kit/IconPath.h"

// The preset browser's icons. Each builds its path from (0, 0); x and y are not used.

// A five-pointed star, centred on (h / 2, h / 2): a preset's favourite mark.
class StarPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) override;
};

// A folder outline: a pack.
class PresetPackPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) override;
};

// A box with an arrow leaving it at the top right: a link to a web page.
class WebUrlPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) override;
};
