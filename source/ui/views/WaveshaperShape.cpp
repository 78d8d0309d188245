/*
 * Evaluates one waveshaper transfer curve per call, choosing the formula by type. Drive sets the
 * steepness k for types 2 and 3 and the shape values of types 9 to 11.
 */
#include "WaveshaperShape.h"

#include <cmath>

namespace
{
constexpr float halfPi = 1.5707964f;

float clipOutside (float u, float inside) noexcept
{
    if (u < -1.0f)
        return -1.0f;
    if (u > 1.0f)
        return 1.0f;
    return inside;
}
} // namespace

float waveshaperShape (int type, float u, float drive) noexcept
{
    // Drive 0 gives k 0.5; drive 1 gives k 10.5.
    const float k = drive * 10.0f + 0.5f;
    const bool outside = u < -1.0f || u > 1.0f;
    switch (type)
    {
        case 1:
            return clipOutside (u, 1.5f * (u - u * u * u / 3.0f));
        case 2:
            // Dividing by tanh (k) makes u = 1 land on 1 for any drive.
            return std::tanh (k * u) / std::tanh (k);
        case 3:
            // Mirrored exponential saturation: u 0 gives 0, and large |u| approaches ±1.
            return u > 0.0f ? 1.0f - std::exp (-k * u) : std::exp (k * u) - 1.0f;
        case 4:
            return std::sin (u * halfPi);
        case 5:
            // Types 5 to 8 are the Chebyshev polynomials of degrees 2 to 5.
            return outside ? 1.0f : 2.0f * u * u - 1.0f;
        case 6:
            return clipOutside (u, 4.0f * u * u * u - 3.0f * u);
        case 7:
            return outside ? 1.0f : 8.0f * u * u * u * u - 8.0f * u * u + 1.0f;
        case 8:
            return clipOutside (u, 16.0f * u * u * u * u * u - 20.0f * u * u * u + 5.0f * u);
        case 9:
        {
            const float b = -0.98f * drive;
            // Drive 0 gives b 0, the identity. At drive 1, b is −0.98 and u 0.5 gives 0.99 / 1.0 =
            // 0.99, while u 1 still gives 1.
            return (1.0f - b) * u / (1.0f + b - 2.0f * b * std::abs (u));
        }
        case 10:
        {
            const float e = 1.0f - 0.75f * drive;
            // Drive 0 gives exponent 1, the identity; drive 1 gives 0.25, which lifts small inputs
            // sharply.
            return std::copysign (std::pow (std::abs (u), e), u);
        }
        case 11:
        {
            const float a = 4.0f * drive + 1.0f;
            return (1.0f - (std::atan (2.0f * u + 1.0f) / std::atan (2.0f) + 1.0f) * 0.15f * drive) * std::atan (a * u)
                   / ((0.1f * drive + 1.0f) * std::atan (a));
        }
        default:
            return clipOutside (u, u);
    }
}
