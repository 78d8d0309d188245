#pragma once

#include "ParameterList.h"

// The product's parameters.
class QuillmoorParameterList : public ParameterList
{
public:
    QuillmoorParameterList();

    std::vector<size_t> getSpecialParameters() override { return {}; }
};
