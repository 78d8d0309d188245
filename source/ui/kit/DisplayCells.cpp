/*
 * Looks up a parameter's display cells in vectors that the caller owns and keeps alive.
 */
#include "DisplayCells.h"


DisplayCellMap::DisplayCellMap (const std::vector<std::atomic<float>*>& displayValues,
                                const std::vector<std::atomic<bool>*>& modulatedFlags)
    : values (&displayValues), flags (&modulatedFlags)
{
}

DisplayCells DisplayCellMap::cellsFor (int parameterIndex) const noexcept
{
    DisplayCells cells;
    // A negative index, an empty map or an index past a vector's end leaves that field null.
    if (parameterIndex < 0)
        return cells;
    const auto i = (std::size_t) parameterIndex;
    // Each vector is checked on its own, so a parameter may get values without a flag.
    if (values != nullptr && i < values->size())
        cells.values = (*values)[i];
    if (flags != nullptr && i < flags->size())
        cells.modulated = (*flags)[i];
    return cells;
}
