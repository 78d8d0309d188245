/*
 * A switch for one bit of an integer parameter: it reads as on when that bit is set and toggles
 * only that bit, leaving the others as they are.
 */
#include "BitFlagsContainer.h"

#include "HostParameterValue.h"

#include <cmath>

BitFlagsContainer::BitFlagsContainer (Parameter* flagsParameter, std::string containerName, std::vector<std::string> options,
                                      int bitMask)
    : OnOffContainer (flagsParameter, std::move (containerName), std::move (options)), mask (bitMask)
{
}

bool BitFlagsContainer::isOnAt (float plainValue) const
{
    // With mask 4, a value of 6 reads as on and a value of 3 as off.
    return (roundToIndex (plainValue) & mask) != 0;
}

void BitFlagsContainer::toggle()
{
    binding.beginUserChange();
    const bool wasOn = state;
    state = ! state;
    auto* hostParameter = binding.getHostParameter (0);
    if (hostParameter == nullptr)
        return;
    const int v = (int) std::trunc (plainValueOf (*hostParameter));
    // With mask 4 and value 5, switching off gives 1 and switching on from 1 gives 5.
    binding.setValue (0, (float) (wasOn ? (v & ~mask) : (v | mask)));
}
