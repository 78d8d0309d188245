#pragma once

#include "PageItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// One page of the editor: its sections in proportional rows. The design owns the sections.
class Page : public juce::Component
{
public:
    Page (std::vector<PageItem> items, std::string name);

    void resized() override;

    std::vector<PageItem> items;
    // The page selector's label.
    std::string name;
    // The largest sum of widths over one row.
    float maxRowWidth = 0.0f;
    // The sum over the rows of each row's tallest item.
    float totalHeight = 0.0f;
};
