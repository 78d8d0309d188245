#pragma once

#include "Parameter.h"

#include <cstddef>
#include <string>
#include <vector>

class ParameterBufferList;

// One destination a modulation source may drive. Only name, scale, bipolar and the range come from
// the catalogue; the rest is filled in by whoever resolves the entry to its target.
struct ModulationDestination
{
    bool perVoice = true;
    size_t voiceIndex = 0;
    std::string name;
    float scale = 1.0f;
    bool bipolar = false;
    ParameterBufferList* bufferList = nullptr;
    float* targetBuffer = nullptr;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool quantise = false;
    ValueMapping toValue;
    ValueMapping fromValue;
    bool logarithmic = false;
    Parameter* parameter = nullptr;
};

// For one modulation source, the ordered list of destinations it may drive.
struct ModulationDestinationCatalog
{
    std::vector<ModulationDestination> entries;
};
