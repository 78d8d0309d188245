#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Whole-buffer float operations. Every block that treats a buffer alike goes
// through these, so that one module decides how they are vectorised. They are
// plain loops written for the compiler's auto-vectoriser; source and
// destination may be the same buffer ("in place") wherever the loop reads
// element i before writing element i.
namespace vec
{
// Nothing to dispatch: the compiler picks the instructions at build time.
inline void init() noexcept {}

inline void set (float value, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = value;
}

inline void zero (float* dst, size_t n) noexcept { set (0.0f, dst, n); }

inline void copy (const float* src, float* dst, size_t n) noexcept
{
    if (src != dst)
        std::copy (src, src + n, dst);
}

inline void add (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

inline void addC (const float* a, float c, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] + c;
}

// dst = a - b
inline void sub (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] - b[i];
}

// dst = a - c
inline void subC (const float* a, float c, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] - c;
}

// dst = c - a
inline void subCRev (float c, const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = c - a[i];
}

inline void mul (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

inline void mulC (const float* a, float c, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * c;
}

// dst = a / b
inline void div (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] / b[i];
}

// dst = a / c
inline void divC (const float* a, float c, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] / c;
}

// dst = c / a
inline void divCRev (float c, const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = c / a[i];
}

inline void abs (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::fabs (a[i]);
}

inline void sqr (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * a[i];
}

inline void sqrt (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::sqrt (a[i]);
}

// Smallest and largest element of a non-empty buffer.
// The reductions carry an OpenMP SIMD hint (compiled with -fopenmp-simd, no runtime): without it
// the compiler keeps a float min/max reduction scalar.
inline float min (const float* a, size_t n) noexcept
{
    float m = a[0];
#pragma omp simd reduction(min : m)
    for (size_t i = 1; i < n; ++i)
        m = a[i] < m ? a[i] : m;
    return m;
}

inline float max (const float* a, size_t n) noexcept
{
    float m = a[0];
#pragma omp simd reduction(max : m)
    for (size_t i = 1; i < n; ++i)
        m = a[i] > m ? a[i] : m;
    return m;
}

inline void minMax (const float* a, size_t n, float& lo, float& hi) noexcept
{
    float l = a[0], h = a[0];
#pragma omp simd reduction(min : l) reduction(max : h)
    for (size_t i = 1; i < n; ++i)
    {
        l = a[i] < l ? a[i] : l;
        h = a[i] > h ? a[i] : h;
    }
    lo = l;
    hi = h;
}

// Largest absolute value; 0 for an empty buffer.
inline float maxAbs (const float* a, size_t n) noexcept
{
    float m = 0.0f;
#pragma omp simd reduction(max : m)
    for (size_t i = 0; i < n; ++i)
        m = std::fabs (a[i]) > m ? std::fabs (a[i]) : m;
    return m;
}

inline void minEvery (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::min (a[i], b[i]);
}

inline void maxEvery (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::max (a[i], b[i]);
}

// Values below level become level.
inline void thresholdLT (const float* a, float* dst, size_t n, float level) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] < level ? level : a[i];
}

// Values above level become level.
inline void thresholdGT (const float* a, float* dst, size_t n, float level) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] > level ? level : a[i];
}

inline void clamp (const float* a, float* dst, size_t n, float lo, float hi) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::min (std::max (a[i], lo), hi);
}

// Values below level become replacement.
inline void thresholdLTVal (const float* a, float* dst, size_t n, float level, float replacement) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] < level ? replacement : a[i];
}

// dst[i] = offset + slope * i
inline void ramp (float* dst, size_t n, float offset, float slope) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = offset + slope * (float) i;
}

// x - trunc (x) in a form that vectorises: below 2^23 in magnitude the whole
// part goes through a 32-bit integer (with x's sign, so that -0.5 keeps a whole part of -0); beyond,
// a float is whole already, and a NaN stays NaN.
inline float fractionKernel (float x) noexcept
{
    const bool small = std::fabs (x) < 8388608.0f;
    const float whole = small ? std::copysign ((float) (std::int32_t) (small ? x : 0.0f), x) : x;
    return x - whole;
}

// Fractional part, keeping the sign of the input (x - trunc(x)).
inline void frac (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = fractionKernel (a[i]);
}

inline void trunc (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::trunc (a[i]);
}

inline void convert (const double* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = (float) a[i];
}

inline void exp (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::exp (a[i]);
}

inline void ln (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::log (a[i]);
}

// dst = a ^ b element-wise
inline void pow (const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::pow (a[i], b[i]);
}

// dst = a ^ exponent
inline void powC (const float* a, float exponent, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::pow (a[i], exponent);
}

inline void sin (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::sin (a[i]);
}

inline void cos (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::cos (a[i]);
}

// tanh's odd polynomial, for |x| below 0.625 (the sign still to be set).
inline float tanhOddPolynomial (float x) noexcept
{
    const float z = x * x;
    float s = -5.70498872745e-3f;
    s = s * z + 2.06390887954e-2f;
    s = s * z - 5.37397155531e-2f;
    s = s * z + 1.33314422036e-1f;
    s = s * z - 3.33332819422e-1f;
    return s * z * x + x;
}

// tanh of a magnitude ax at or above 0.625 as 1 - 2 / (e^2ax + 1), with ax held at 10 (tanh is 1
// in single precision well before): Cody-Waite reduction by ln 2 and a degree-6 polynomial, scaled
// by 2^k built from its bits.
inline float tanhOfMagnitude (float ax) noexcept
{
    const float t = 2.0f * (ax < 10.0f ? ax : 10.0f);
    const float k = (t * 1.44269504088896341f + 12582912.0f) - 12582912.0f;
    const float r = (t - k * 0.693359375f) - k * -2.12194440e-4f;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * r * r + r + 1.0f;
    const std::int32_t exponentBits = ((std::int32_t) k + 127) << 23;
    float scale;
    std::memcpy (&scale, &exponentBits, sizeof (scale));
    return 1.0f - 2.0f / (p * scale + 1.0f);
}

// tanh within one unit in the last place, written without branches so that the loop vectorises:
// the odd polynomial near 0, the exponential form beyond. NaN stays NaN.
inline float tanhKernel (float x) noexcept
{
    const float ax = x < 0.0f ? -x : x;
    const float s = tanhOddPolynomial (x);
    const float l = tanhOfMagnitude (ax);
    // tanh is odd: the sign of x also keeps -0 negative.
    const float y = std::copysign (ax < 0.625f ? s : l, x);
    return x != x ? x : y;
}

inline void tanh (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = tanhKernel (a[i]);
}

inline void atan (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::atan (a[i]);
}

// dst = src x scale, for n 32-bit signed integers stored at src. src may be the memory of dst
// (integers turned into floats in place): each integer is read as bytes before its float is written.
inline void convertFixed (const void* src, float* dst, size_t n, float scale) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (src);
    for (size_t i = 0; i < n; ++i)
    {
        std::int32_t value;
        std::memcpy (&value, bytes + i * sizeof (value), sizeof (value));
        dst[i] = static_cast<float> (value) * scale;
    }
}

// Replaces every NaN and infinity in a with replacement.
inline void replaceNonFinite (float* a, size_t n, float replacement) noexcept
{
    for (size_t i = 0; i < n; ++i)
        if (! std::isfinite (a[i]))
            a[i] = replacement;
}

// Rounds to the nearest integer, halves away from zero.
inline void round (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::round (a[i]);
}

// How many values of a lie above level.
inline size_t countAbove (const float* a, size_t n, float level) noexcept
{
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += a[i] > level ? 1 : 0;
    return count;
}

// Whether a and b hold the same bits: unlike ==, this tells -0 from 0 and a NaN equals itself, so
// that equal buffers give equal results in any computation.
inline bool identical (const float* a, const float* b, size_t n) noexcept
{
    return n == 0 || std::memcmp (a, b, n * sizeof (float)) == 0;
}

// Whether every element of a equals value (false where one is NaN). It reads the whole buffer,
// without an early exit, so that the loop vectorises.
inline bool equalsThroughout (const float* a, size_t n, float value) noexcept
{
    int differs = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < n; ++i)
        differs |= -(int) (a[i] != value);
    return differs == 0;
}

// Whether a non-empty buffer holds one value all through (false where one is NaN).
inline bool isConstant (const float* a, size_t n) noexcept
{
    return equalsThroughout (a, n, a[0]);
}

// dst[i] = start + step * i in double precision, rounded to float; at most 2^31 values.
inline void rampRounded (float* dst, size_t n, double start, double step) noexcept
{
    const int count = (int) n;
    for (int i = 0; i < count; ++i)
        dst[i] = (float) (start + (double) i * step);
}

// cos (r + q pi/2) for a remainder r within pi/4 of 0: the cosine or sine polynomial of r, as the
// quadrant q picks, with its sign.
inline float cosOfReduced (float r, std::int32_t q) noexcept
{
    const float z = r * r;
    float c = 2.443315711809948e-5f;
    c = c * z - 1.388731625493765e-3f;
    c = c * z + 4.166664568298827e-2f;
    c = c * z * z - 0.5f * z + 1.0f;
    float s = -1.9515295891e-4f;
    s = s * z + 8.3321608736e-3f;
    s = s * z - 1.6666654611e-1f;
    s = s * z * r + r;
    const float v = (q & 1) != 0 ? s : c;
    return ((q + 1) & 2) != 0 ? -v : v;
}

// cos within one unit in the last place for |x| up to 2 pi and within two up to 10^6, written
// without branches so that the loop vectorises; NaN, infinities and larger values give NaN. The
// argument is reduced by pi/2 in double precision, the polynomials are single precision.
inline float cosKernel (float x) noexcept
{
    const bool inRange = std::fabs (x) <= 1.0e6f;
    const float a = inRange ? x : 0.0f;
    const float quadrant = (a * 0.636619772367581343f + 12582912.0f) - 12582912.0f;
    const auto r = (float) (((double) a - (double) quadrant * 1.5707963267341256) - (double) quadrant * 6.0771005065061922e-11);
    const float y = cosOfReduced (r, (std::int32_t) quadrant);
    return inRange ? y : std::numeric_limits<float>::quiet_NaN();
}

inline void cosBounded (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = cosKernel (a[i]);
}

// Whether any value of a lies above level; reads the whole buffer, like equalsThroughout.
inline bool anyAbove (const float* a, size_t n, float level) noexcept
{
    int above = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < n; ++i)
        above |= -(int) (a[i] > level);
    return above != 0;
}

} // namespace vec
