#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// One arpeggiator pattern: an order family, direction flags and one extra number of the family.
// How a family orders the notes is the arpeggiator's business; this only names the patterns.
struct ArpPattern
{
    // Direction flags.
    static constexpr int reverse = 1;     // play the order backwards
    static constexpr int thereAndBack = 2; // then return, without repeating the turning steps
    static constexpr int keepEnds = 4;     // with thereAndBack: repeat the turning steps too

    // flags is the bitwise OR of the list.
    ArpPattern (std::string name, int mode, std::initializer_list<int> flags, int extra);

    int mode = 0;
    std::string name;
    int flags = 0;
    int extra = 0;
};

// The named patterns, in table order. Built when the library loads, read-only afterwards.
extern const ArpPattern kArpPatterns[];
extern const size_t kNumArpPatterns;

// The pattern of that name; the first pattern ("Normal") when no pattern has it.
const ArpPattern& findArpPattern (const std::string& name);
