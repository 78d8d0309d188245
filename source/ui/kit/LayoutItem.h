#pragma once

#include <utility>
#include <vector>

// One cell of a section column: the container of a parameter, and further containers placed in the
// same cell of which a switch rule shows one at a time. Heights and the space above are in row
// units of the section; the width is a multiple of the column's width (above 1 the cell reaches
// over the following columns).
struct LayoutItem
{
    LayoutItem (int parameterIndex_, std::vector<int> alternateIndices_, float height_, float spaceAbove_, float widthFactor_)
        : parameterIndex (parameterIndex_),
          height (height_),
          spaceAbove (spaceAbove_),
          widthFactor (widthFactor_),
          alternateIndices (std::move (alternateIndices_))
    {
    }

    int parameterIndex;
    float height;
    float spaceAbove;
    float widthFactor;
    std::vector<int> alternateIndices;
};
