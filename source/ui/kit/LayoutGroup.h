#pragma once

#include "LayoutItem.h"

#include <utility>
#include <vector>

// One column of a section: its cells from top to bottom and its share of the section's width.
struct LayoutGroup
{
    LayoutGroup (std::vector<LayoutItem> items_, float width_) : items (std::move (items_)), width (width_) {}

    std::vector<LayoutItem> items;
    float width;
};
