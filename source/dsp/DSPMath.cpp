/*
 * Converts between floating-point MIDI notes and frequency, one value at a time or over blocks
 * through the vec helpers, and adds block arithmetic: multiply-add, scale-add, clamped linear
 * table reads and a three-way sign. The block conversions use the same constants as the scalar
 * ones.
 */
#include "DSPMath.h"

#include "VectorOps.h"

#include <cmath>

float noteToHz (float note) noexcept
{
    // Very low notes give exactly 0 Hz instead of a vanishing exponential.
    if (note <= -1500.0f)
        return 0.0f;
    // The cap keeps the result finite: 8.175799 x e^(0.057762265 x 1499) is about e^88.7, just
    // under the float limit. For note 69 the formula gives 8.175799 x 53.82, about 440.
    if (note > 1499.0f)
        note = 1499.0f;
    return 8.175799f * std::exp (0.057762265f * note);
}

float hzToNote (float hz) noexcept
{
    // The negated test also sends NaN to -1500. For 440 Hz: ln(0.1223122 x 440) = 3.9856, times
    // 17.31234 gives 69.
    if (! (hz > 0.0f))
        return -1500.0f;
    return 17.31234f * std::log (0.1223122f * hz);
}

void notesToHz (const float* notes, float* hz, size_t n) noexcept
{
    vec::thresholdGT (notes, hz, n, 1499.0f);
    vec::mulC (hz, 0.057762265f, hz, n);
    vec::exp (hz, hz, n);
    vec::mulC (hz, 8.175799f, hz, n);
}

void hzToNotes (const float* hz, float* notes, size_t n) noexcept
{
    vec::mulC (hz, 0.1223122f, notes, n);
    vec::ln (notes, notes, n);
    vec::mulC (notes, 17.31234f, notes, n);
    // ln of 0 or less is -inf or NaN.
    vec::replaceNonFinite (notes, n, -1500.0f);
}

void multiplyAdd (const float* a, const float* b, const float* c, float* out, size_t n) noexcept
{
    // When out is c, writing a x b into out first would destroy c before the add, so that case
    // takes the fused scalar loop.
    if (out != c)
    {
        vec::mul (a, b, out, n);
        vec::add (out, c, out, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = a[i] * b[i] + c[i];
}

void scaleAdd (const float* a, float k, const float* b, float* out, size_t n) noexcept
{
    if (out != b)
    {
        vec::mulC (a, k, out, n);
        vec::add (out, b, out, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = a[i] * k + b[i];
}

void readInterpolated (const float* positions, const float* table, size_t length, float* out, size_t n) noexcept
{
    // Positions at or above last take the final entry, so table[k + 1] stays inside the table. For
    // length 4 and p 2.25: k 2, f 0.25, 0.75 x table[2] + 0.25 x table[3].
    const float last = (float) length - 1.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float p = positions[i];
        if (p < 0.0f)
            out[i] = table[0];
        else if (p < last)
        {
            const auto k = (size_t) p;
            const float f = p - (float) k;
            out[i] = table[k] * (1.0f - f) + table[k + 1] * f;
        }
        else
            out[i] = table[length - 1];
    }
}

void signAround (const float* in, float level, float magnitude, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        // Both comparisons fail for NaN as well, so it passes through.
        out[i] = x < level ? -magnitude : (x > level ? magnitude : x);
    }
}
