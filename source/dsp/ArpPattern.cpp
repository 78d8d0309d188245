/*
 * Defines the table of named arpeggiator patterns and a lookup by name that falls back to the
 * first entry.
 */
#include "ArpPattern.h"

#include <iterator>
#include <utility>

ArpPattern::ArpPattern (std::string n, int m, std::initializer_list<int> flagList, int x)
    : mode (m), name (std::move (n)), extra (x)
{
    // flags starts at 0 and ORs in each list entry, so repeats change nothing; for example, {
    // reverse, thereAndBack } gives 1 | 2 = 3.
    for (int f : flagList)
        flags |= f;
}

const ArpPattern kArpPatterns[] {
    { "Normal", 0, {}, 0 },
    { "Reversed", 0, { ArpPattern::reverse }, 0 },
    { "Up", 1, {}, 0 },
    { "Down", 1, { ArpPattern::reverse }, 0 },
    { "Up & Down", 1, { ArpPattern::thereAndBack }, 0 },
    { "Down & Up", 1, { ArpPattern::reverse, ArpPattern::thereAndBack }, 0 },
    { "Walk Up", 3, {}, 0 },
    { "Climb Up", 4, {}, 0 },
    { "Converge", 2, {}, 0 },
    { "Diverge", 2, { ArpPattern::reverse }, 0 },
    { "Converge & Diverge", 2, { ArpPattern::thereAndBack }, 0 },
    { "Random", 11, {}, 0 },
    { "Random Other", 12, {}, 0 },
    { "Random Once", 13, {}, 0 },
    { "Pinky", 5, {}, 0 },
    { "Thumb", 6, {}, 0 },
    { "Trance 3", 7, {}, 2 },
    { "Trance 4", 7, {}, 3 },
    { "Trance 3 Up", 8, {}, 2 },
    { "Trance 4 Up", 8, {}, 3 },
    { "Velastrine", 9, {}, 0 },
    { "Brisklatch", 10, {}, 0 },
};

// Counted from the table itself, so adding an entry needs no other change.
const size_t kNumArpPatterns = std::size (kArpPatterns);

const ArpPattern& findArpPattern (const std::string& name)
{
    // A linear scan returning the earliest match, so an exact, case-sensitive name wins in table
    // order.
    for (const auto& p : kArpPatterns)
        if (p.name == name)
            return p;
    // An unknown or empty name falls back to "Normal".
    return kArpPatterns[0];
}
