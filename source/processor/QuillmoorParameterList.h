#pragma once

#include "ParameterList.h"

// The product's 160 parameters: 150 host parameters and 10 UI-only entries.
class QuillmoorParameterList : public ParameterList
{
public:
    QuillmoorParameterList();

    std::vector<size_t> getSpecialParameters() override;
    std::vector<size_t> getRandomExclusions() override;
};
