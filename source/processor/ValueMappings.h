#pragma once

#include "Parameter.h"

#include <cstddef>

// The curves between a normalised position 0..1 and a parameter's plain value. Each converts
// count values in place, given the parameter's plain range, and keeps no state between calls, so
// the audio thread and the host's threads may run them at the same moment.
namespace ValueMappings
{
// v = minimum + (maximum - minimum) x^2, and back.
void squareToValue (float minimum, float maximum, float* values, size_t count) noexcept;
void squareFromValue (float minimum, float maximum, float* values, size_t count) noexcept;

// v = minimum + (maximum - minimum) x^3, and back.
void cubeToValue (float minimum, float maximum, float* values, size_t count) noexcept;
void cubeFromValue (float minimum, float maximum, float* values, size_t count) noexcept;

// Linear in note numbers between the notes of minimum and maximum, and back.
void frequencyToValue (float minimum, float maximum, float* values, size_t count) noexcept;
void frequencyFromValue (float minimum, float maximum, float* values, size_t count) noexcept;

// v = maximum (2x - 1)^3 for a range symmetric about 0, and back; neither direction clamps.
void bipolarCubeToValue (float minimum, float maximum, float* values, size_t count) noexcept;
void bipolarCubeFromValue (float minimum, float maximum, float* values, size_t count) noexcept;

// A range with the pair of one curve attached.
ParameterRange square (ParameterRange range);
ParameterRange cube (ParameterRange range);
ParameterRange frequency (ParameterRange range);
ParameterRange bipolarCube (ParameterRange range);
} // namespace ValueMappings
