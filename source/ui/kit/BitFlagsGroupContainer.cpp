/*
 * Builds one bit switch per bit that the parameter's maximum can hold, labelled from the options
 * in order. Attaching stores the tree and the host parameter, which the group's own button then
 * uses to switch every bit on or off at once.
 */
#include "BitFlagsGroupContainer.h"

#include "BitFlagsContainer.h"
#include "HostParameterValue.h"

#include <cmath>

namespace
{
// trunc(log2(maximum + 1)), counted in integers.
int bitCountFor (float maximum)
{
    // Also catches NaN, which fails the comparison.
    if (! (maximum >= 1.0f))
        return 0;
    const double limit = std::floor ((double) maximum) + 1.0;
    int bits = 0;
    // Counts the powers of two that fit in maximum + 1: a maximum of 7 gives 3 bits, and 1 gives
    // 1. The limit of 30 keeps the shift in range of an int.
    while (bits < 30 && (double) (1 << (bits + 1)) <= limit)
        ++bits;
    return bits;
}
} // namespace

BitFlagsGroupContainer::BitFlagsGroupContainer (Parameter* flagsParameter, std::string containerName, std::vector<std::string> options)
    : OnOffGroupContainerBase (flagsParameter, std::move (containerName))
{
    const int bits = flagsParameter != nullptr ? bitCountFor (flagsParameter->maximum) : 0;
    for (int i = 0; i < bits; ++i)
    {
        // A bit without a text shows none, rather than the switch's own ON and OFF.
        const std::string text = (size_t) i < options.size() ? options[(size_t) i] : std::string();
        auto cell = std::make_unique<BitFlagsContainer> (flagsParameter, "", std::vector<std::string> { text }, 1 << i);
        addCell (std::move (cell));
    }
}

void BitFlagsGroupContainer::attach (juce::AudioProcessorValueTreeState& newTree)
{
    OnOffGroupContainerBase::attach (newTree);
    if (parameter == nullptr)
        return;
    tree = &newTree;
    hostParameter = newTree.getParameter (parameter->id);
}

void BitFlagsGroupContainer::simpleButtonClicked (SimpleButtonContainer*)
{
    if (hostParameter == nullptr)
        return;
    beginUndoTransaction (tree);
    const float end = hostParameter->getNormalisableRange().end;
    // Everything on goes to 0 and anything else goes to the range's end: with end 7, a value of 5
    // becomes 7 and 7 becomes 0.
    setPlainValue (*hostParameter, plainValueOf (*hostParameter) == end ? 0.0f : end);
}
