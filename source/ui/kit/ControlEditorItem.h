#pragma once

#include "processor/Parameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What a container offers the typed-value control editor for one parameter.
struct ControlEditorItem
{
    ControlEditorItem (juce::String itemName, Parameter* itemParameter)
        : name (std::move (itemName)), parameter (itemParameter)
    {
    }

    // Caption of the editor row.
    juce::String name;
    // The parameter to edit; the editor skips an item without one.
    Parameter* parameter = nullptr;
    // False: the row shows and accepts the parameter's plain value; true: the fields below apply.
    bool hasDisplayMapping = false;
    // The value "Set to default value" sets instead of the parameter's own default.
    float defaultValue = 0.0f;
    // Replaces the unit suffix when not empty.
    juce::String unitText;
    float displayMinimum = 0.0f;
    float displayMaximum = 0.0f;
    // Called with (displayMinimum, displayMaximum, value, 1); when empty the mapping is linear.
    ValueMapping fromDisplay;
    ValueMapping toDisplay;
};

// One row the control editor shows: the host parameter found for an item, and the item.
struct ControlEditorEntry
{
    juce::RangedAudioParameter* hostParameter = nullptr;
    ControlEditorItem item;
};
