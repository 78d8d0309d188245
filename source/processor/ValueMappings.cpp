/*
 * Implements the curves between a normalised 0..1 position and a plain parameter value, each
 * working in place on a whole block through the vector helpers, and the four functions that attach
 * a matching pair of curves to a ParameterRange. Each pair is built from the same steps in reverse
 * order, so that fromValue undoes toValue within the clamped range. Only bipolarCubeFromValue
 * keeps scratch storage, and that lives on the call's stack.
 */
#include "ValueMappings.h"

#include "dsp/DSPMath.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ValueMappings
{
namespace
{
// The single-precision constants of the note conversions.
constexpr float kNoteToHzFactor = 8.175799f;
constexpr float kNoteToHzExponent = 0.057762265f;
constexpr float kHzToNoteFactor = 0.1223122f;
constexpr float kHzToNoteScale = 17.31234f;
constexpr float kLowestNote = -1500.0f;
constexpr float kOneThird = 1.0f / 3.0f;

// v -> (v - minimum) / (maximum - minimum), with v clamped to the range first.
void normaliseClamped (float minimum, float maximum, float* values, size_t count) noexcept
{
    // Clamping first keeps every result inside 0..1: with range 20..120, a value of 170 becomes
    // 120 and then 1, and 70 becomes 0.5.
    vec::clamp (values, values, count, minimum, maximum);
    vec::subC (values, minimum, values, count);
    vec::divC (values, maximum - minimum, values, count);
}

void powerToValue (float minimum, float maximum, float* values, size_t count, float exponent) noexcept
{
    // Shared by the power curves; positions outside 0..1 are clamped before raising, so the result
    // never leaves minimum..maximum. With range 0..100 and exponent 3, position 0.5 gives 0.125
    // and then 12.5.
    vec::clamp (values, values, count, 0.0f, 1.0f);
    vec::powC (values, exponent, values, count);
    vec::mulC (values, maximum - minimum, values, count);
    vec::addC (values, minimum, values, count);
}
} // namespace

void squareToValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    // Range 0..100, position 0.5: squared to 0.25, then 25.
    vec::clamp (values, values, count, 0.0f, 1.0f);
    vec::sqr (values, values, count);
    vec::mulC (values, maximum - minimum, values, count);
    vec::addC (values, minimum, values, count);
}

void squareFromValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    // Inverse of squareToValue: with range 0..100, 25 normalises to 0.25 and its square root gives
    // 0.5 again.
    normaliseClamped (minimum, maximum, values, count);
    vec::sqrt (values, values, count);
}

void cubeToValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    powerToValue (minimum, maximum, values, count, 3.0f);
}

void cubeFromValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    // With range 0..100, 12.5 normalises to 0.125 and its cube root gives 0.5, matching
    // cubeToValue.
    normaliseClamped (minimum, maximum, values, count);
    vec::powC (values, kOneThird, values, count);
}

void frequencyToValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    // The position is mapped linearly between the notes of the range ends, then the note is turned
    // into Hz through an exponential, so equal steps in position give equal steps in note number
    // rather than in Hz.
    const float lowNote = hzToNote (minimum);
    const float highNote = hzToNote (maximum);
    vec::clamp (values, values, count, 0.0f, 1.0f);
    vec::mulC (values, highNote - lowNote, values, count);
    vec::addC (values, lowNote, values, count);
    vec::mulC (values, kNoteToHzExponent, values, count);
    vec::exp (values, values, count);
    vec::mulC (values, kNoteToHzFactor, values, count);
}

void frequencyFromValue (float minimum, float maximum, float* values, size_t count) noexcept
{
    const float lowNote = hzToNote (minimum);
    const float highNote = hzToNote (maximum);
    // Clamping to the plain range first means any frequency outside it lands at 0 or 1 after the
    // note scaling below.
    vec::clamp (values, values, count, minimum, maximum);
    // 0 Hz and below have the lowest note, as the note conversion says; ln would give -inf or NaN.
    vec::thresholdLTVal (values, values, count, 0.0f, 0.0f);
    vec::mulC (values, kHzToNoteFactor, values, count);
    vec::ln (values, values, count);
    vec::mulC (values, kHzToNoteScale, values, count);
    // Raises every note below kLowestNote to kLowestNote, which also catches the minus infinity
    // that the logarithm gives for an input of 0.
    vec::thresholdLT (values, values, count, kLowestNote);
    vec::subC (values, lowNote, values, count);
    vec::divC (values, highNote - lowNote, values, count);
}

void bipolarCubeToValue (float, float maximum, float* values, size_t count) noexcept
{
    // No clamping: with maximum 8, position 0.75 gives 2x-1 = 0.5, cubed 0.125, times 8 = 1;
    // positions beyond 0..1 give values beyond plus or minus maximum.
    vec::mulC (values, 2.0f, values, count);
    vec::subC (values, 1.0f, values, count);
    vec::powC (values, 3.0f, values, count);
    vec::mulC (values, maximum, values, count);
}

void bipolarCubeFromValue (float, float maximum, float* values, size_t count) noexcept
{
    // The cube root of a negative base is taken as sign(y) |y|^(1/3); the sign buffer belongs to
    // the call, so concurrent callers share nothing.
    constexpr size_t kChunk = 256;
    std::array<float, kChunk> sign;

    // The block is handled in pieces of at most 256 values so that the sign buffer has a fixed
    // size on the stack.
    for (size_t start = 0; start < count; start += kChunk)
    {
        float* y = values + start;
        const size_t n = std::min (kChunk, count - start);
        // Reverses bipolarCubeToValue: with maximum 8, the value 1 becomes 0.125, keeps sign +1,
        // has cube root 0.5, and (0.5 + 1) / 2 gives position 0.75.
        vec::divC (y, maximum, y, n);
        signAround (y, 0.0f, 1.0f, sign.data(), (int) n);
        vec::abs (y, y, n);
        vec::powC (y, kOneThird, y, n);
        vec::mul (y, sign.data(), y, n);
        vec::addC (y, 1.0f, y, n);
        vec::mulC (y, 0.5f, y, n);
    }
}

namespace
{
// Returns a copy of the range with both conversions replaced; every other member is kept as passed
// in.
ParameterRange withPair (ParameterRange range, ValueMapping toValue, ValueMapping fromValue)
{
    range.toValue = std::move (toValue);
    range.fromValue = std::move (fromValue);
    return range;
}
} // namespace

ParameterRange square (ParameterRange range)
{
    return withPair (std::move (range), squareToValue, squareFromValue);
}

ParameterRange cube (ParameterRange range)
{
    return withPair (std::move (range), cubeToValue, cubeFromValue);
}

ParameterRange frequency (ParameterRange range)
{
    return withPair (std::move (range), frequencyToValue, frequencyFromValue);
}

ParameterRange bipolarCube (ParameterRange range)
{
    return withPair (std::move (range), bipolarCubeToValue, bipolarCubeFromValue);
}
} // namespace ValueMappings
