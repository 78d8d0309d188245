#pragma once

#include "OnOffContainer.h"

// One toggle for one bit of an integer parameter; made by BitFlagsGroupContainer.
class BitFlagsContainer : public OnOffContainer
{
public:
    BitFlagsContainer (Parameter* flagsParameter, std::string containerName, std::vector<std::string> options, int bitMask);

    // Sets or clears the bit in the parameter's current value.
    void toggle() override;

    // The bit shown: 2 to the power of its position.
    int mask;

protected:
    bool isOnAt (float plainValue) const override;
};
