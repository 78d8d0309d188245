#pragma once

#include "Parameter.h"

#include <cstddef>
#include <string>
#include <vector>

class ParameterBufferList;

// What a route reads of its destination every modulated sub-block: first in the entry, so that a
// route touches one cache line of it, and what the connections copy of it.
struct ModulationTarget
{
    float* targetBuffer = nullptr;
    Parameter* parameter = nullptr;
    ParameterBufferList* bufferList = nullptr;
    size_t voiceIndex = 0;
    float scale = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool bipolar = false;
    bool quantise = false;
    bool logarithmic = false;
    // Set with the mappings, so that a route need not look inside them: both mappings are there;
    // they are the frequency curve, under which a frequency held in notes is linear in its
    // normalised position.
    bool mapped = false;
    bool frequencyMapped = false;
};

// One destination a modulation source may drive. Only name, scale, bipolar and the range come from
// the catalogue; the rest is filled in by whoever resolves the entry to its target.
struct ModulationDestination : ModulationTarget
{
    bool perVoice = true;
    std::string name;
    ValueMapping toValue;
    ValueMapping fromValue;
};

// For one modulation source, the ordered list of destinations it may drive. Sources by index:
// 0 LFO 1, 1 LFO 2, 2 modulation envelope, 3 motion sequencer, 4 performance controllers. A source
// never lists its own parameters or those of a later source.
struct ModulationDestinationCatalog
{
    static constexpr int kSourceCount = 5;
    // The depth scale of the "Pitch" entry.
    static constexpr float pitchScale = 0.12f;

    explicit ModulationDestinationCatalog (int source);

    // The catalogue of a source shared by every instance: built on first request, read-only
    // afterwards and kept until the library is unloaded. Null for a source outside 0..4.
    static ModulationDestinationCatalog* forSource (int source);

    // Position of the first entry with this name, or -1.
    int positionOf (const std::string& name) const;

    std::vector<ModulationDestination> entries;
};

// The range of a destination choice parameter: one integer position per catalogue entry, its
// name as the choice text, never smoothed.
ParameterRange makeDestinationRange (ModulationDestinationCatalog* catalog);
