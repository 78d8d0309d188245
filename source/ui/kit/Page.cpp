/*
 * Lays sections out in rows scaled to the page. The constructor adds each section as a child and
 * sums widths and heights per row. resized walks the items in order, placing each beside the
 * previous one, and starts each new row under its anchor item or under everything placed so far.
 */
#include "Page.h"

#include "Section.h"

#include <algorithm>
#include <map>

Page::Page (std::vector<PageItem> pageItems, std::string pageName) : items (std::move (pageItems)), name (std::move (pageName))
{
    struct RowSize
    {
        float width = 0.0f;
        float height = 0.0f;
    };
    // Keyed by row number, so an item is added to its row's sums wherever it sits in the item
    // order.
    std::map<int, RowSize> rows;
    for (const auto& item : items)
    {
        if (item.section != nullptr)
            addAndMakeVisible (item.section);
        auto& row = rows[item.row];
        row.width += item.width;
        row.height = std::max (row.height, item.height);
    }
    for (const auto& [row, size] : rows)
    {
        maxRowWidth = std::max (maxRowWidth, size.width);
        totalHeight += size.height;
    }
}

void Page::resized()
{
    // There is nothing to scale against: the sections keep their bounds, and no division by zero
    // happens.
    if (maxRowWidth <= 0.0f || totalHeight <= 0.0f)
        return;

    const auto pageWidth = (float) getWidth();
    const auto pageHeight = (float) getHeight();
    std::vector<float> lefts, bottoms;
    lefts.reserve (items.size());
    bottoms.reserve (items.size());

    float x = 0.0f, top = 0.0f;
    // Where a row goes when its anchor names no earlier item: under everything placed so far.
    float lowestBottom = 0.0f;
    int currentRow = 0;
    for (const auto& item : items)
    {
        // currentRow starts at 0, so the first items of row 0 begin at the origin without taking
        // this branch.
        if (item.row != currentRow)
        {
            currentRow = item.row;
            // The anchor has to be an earlier item, since only placed items have a left and a
            // bottom. Any other index starts the row at the left edge, under the lowest bottom.
            if (item.anchorIndex >= 0 && (size_t) item.anchorIndex < lefts.size())
            {
                x = lefts[(size_t) item.anchorIndex];
                top = bottoms[(size_t) item.anchorIndex];
            }
            else
            {
                x = 0.0f;
                top = lowestBottom;
            }
        }

        // Example: row widths summing to 3 and 2, with tallest items of 1 and 3, give maxRowWidth
        // 3 and totalHeight 4. On a 600 by 400 page, an item of width 1 and height 3 is 200 wide
        // and 300 high.
        const float w = pageWidth * item.width / maxRowWidth;
        const float h = pageHeight * item.height / totalHeight;
        if (item.section != nullptr)
            item.section->setBounds ((int) x, (int) top, (int) w, (int) h);

        lefts.push_back (x);
        // Each item keeps its own bottom, so an anchor on a short item starts the next row above
        // the tallest bottom of its row.
        bottoms.push_back (top + h);
        lowestBottom = std::max (lowestBottom, top + h);
        x += w;
    }
}
