#pragma once

#include "processor/Parameter.h"

#include <string>

// A parameter's range and id, for views that map values to proportions.
struct ParameterInfo
{
    explicit ParameterInfo (const Parameter& parameter)
        : minimum (parameter.minimum), maximum (parameter.maximum), id (parameter.id)
    {
    }

    float minimum;
    float maximum;
    std::string id;
};
