#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A stored value as a finite number: a number, or a text that is one decimal number and nothing
// else (blanks around it allowed), read the same in every locale. Anything else, and every
// infinity or NaN, gives none: such a value never reaches a parameter.
std::optional<double> finiteNumber (const juce::var& value);
