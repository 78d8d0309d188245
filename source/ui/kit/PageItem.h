#pragma once

class Section;

// One section's place on a page. Items of one row are consecutive; the first item of a later row
// starts under the item at anchorIndex (in the page's item order).
struct PageItem
{
    PageItem (Section* section_, float width_, int row_, float height_, int anchorIndex_)
        : section (section_), width (width_), row (row_), height (height_), anchorIndex (anchorIndex_)
    {
    }

    // Owned by the design.
    Section* section;
    // Share of the widest row's total width.
    float width;
    int row;
    // Share of the sum of the rows' heights; a row is as high as its tallest item.
    float height;
    int anchorIndex;
};
