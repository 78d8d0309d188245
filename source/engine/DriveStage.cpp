#include "DriveStage.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// ln(10) / 20, as the Gain turns decibels into a factor: 10^(dB/20) = e^(k dB)
constexpr float kDecibelsToExponent = 0.11512925f;
constexpr float kPi = 3.14159265358979f;
// The shape amount when no strength buffer is given.
constexpr float kDefaultStrength = 0.25f;

// The drive's four curves, each as the Waveshaper forms it, for one sample.
// A curve that clips says so: every input at or beyond +-1 gives the curve's value at +-1.
struct HardClip
{
    static constexpr bool clips = true;
    float operator() (float x, size_t) const noexcept { return std::min (std::max (x, -1.0f), 1.0f); }
};

struct SoftClip
{
    static constexpr bool clips = true;
    float operator() (float x, size_t) const noexcept
    {
        x = std::min (std::max (x, -1.0f), 1.0f);
        return x * (x * x * (-1.0f / 3.0f) + 1.0f) * 1.5f;
    }
};

struct Fold
{
    static constexpr bool clips = false;
    float operator() (float x, size_t) const noexcept { return std::sin (x * (0.5f * kPi)); }
};

// tanh(g x) / tanh(g), g = 10k + 0.5, with the amount k held in [0, 1].
struct TanhCurve
{
    static constexpr bool clips = false;
    const float* amount;

    float operator() (float x, size_t i) const noexcept
    {
        const float k = amount != nullptr ? std::min (std::max (amount[i], 0.0f), 1.0f) : kDefaultStrength;
        const float g = k * 10.0f + 0.5f;
        return vec::tanhKernel (g * x) / vec::tanhKernel (g);
    }
};

// The blends, as the DryWet mixes with a crossfade and without its power curve.
struct ShapedOnly
{
    float operator() (float, float wet, size_t) const noexcept { return wet; }
};

struct MixGains
{
    float dry, wet;
};

MixGains crossfadeGains (float percent) noexcept
{
    const float fraction = std::min (std::max (percent * 0.01f, 0.0f), 1.0f);
    float wet = fraction * 2.0f;
    wet = wet > 1.0f ? 1.0f : wet;
    const float dry = std::min (std::max (fraction * -2.0f + 2.0f, 0.0f), 1.0f);
    return { dry, wet };
}

struct FixedMix
{
    MixGains gains;

    float operator() (float dry, float wet, size_t) const noexcept { return dry * gains.dry + wet * gains.wet; }
};

struct MovingMix
{
    const float* percent;

    float operator() (float dry, float wet, size_t i) const noexcept
    {
        const auto gains = crossfadeGains (percent[i]);
        return dry * gains.dry + wet * gains.wet;
    }
};

// The two sides of vec::tanhKernel apart, for runs known to lie on one side of its switch point:
// each gives the kernel's bits there.
inline float tanhOdd (float x) noexcept
{
    return std::copysign (vec::tanhOddPolynomial (x), x);
}

inline float tanhFromExp (float x) noexcept
{
    return x != x ? x : std::copysign (vec::tanhOfMagnitude (std::fabs (x)), x);
}

// The drive gain: one for the sub-block, or one per sample.
struct FixedGain
{
    float factor;
    float operator() (size_t) const noexcept { return factor; }
};

struct MovingGain
{
    const float* factors;
    float operator() (size_t i) const noexcept { return factors[i]; }
};

// Samples per run: a run whose samples all clip, or all fall on one side of the tanh's switch,
// takes the short way. The loops over a run are kept from being unrolled into single samples
// before they are vectorised (the compiler otherwise does so inside the loop over runs).
constexpr size_t kRun = 8;

// Gain, curve, tanh and blend of every sample, a run at a time. Where a clipping curve clips the
// whole run, each sample's tanh is that of the curve at +1 or -1, worked out once; otherwise the
// curve goes into a scratch run, then through whichever tanh halves the run needs, then the blend.
template <typename Curve, typename Gain, typename Mix>
void shapeRuns (float* io, size_t n, const Gain& gain, const Curve& curve, const Mix& mix) noexcept
{
    // The tanh of the curve at -1 and at +1, each from the sample's own arithmetic.
    const float clippedLow = Curve::clips ? vec::tanhKernel (curve (-1.0f, 0)) : 0.0f;
    const float clippedHigh = Curve::clips ? vec::tanhKernel (curve (1.0f, 0)) : 0.0f;

    alignas (16) float shaped[kRun];
    size_t start = 0;
    for (; start + kRun <= n; start += kRun)
    {
        float* run = io + start;

        if constexpr (Curve::clips)
        {
            // A NaN is not clipped: it goes on through the curve and the tanh.
            int clipped = 0;
#pragma GCC unroll 1
            for (size_t j = 0; j < kRun; ++j)
                clipped += std::fabs (run[j] * gain (start + j)) >= 1.0f ? 1 : 0;

            if (clipped == (int) kRun)
            {
#pragma GCC unroll 1
                for (size_t j = 0; j < kRun; ++j)
                    run[j] = mix (run[j], run[j] * gain (start + j) > 0.0f ? clippedHigh : clippedLow, start + j);
                continue;
            }
        }

#pragma GCC unroll 1
        for (size_t j = 0; j < kRun; ++j)
            shaped[j] = curve (run[j] * gain (start + j), start + j);

        // A NaN counts with the large side, where the kernel's own NaN test passes it on.
        int small = 0;
#pragma GCC unroll 1
        for (size_t j = 0; j < kRun; ++j)
            small += std::fabs (shaped[j]) < 0.625f ? 1 : 0;

        if (small == (int) kRun)
        {
#pragma GCC unroll 1
            for (size_t j = 0; j < kRun; ++j)
                run[j] = mix (run[j], tanhOdd (shaped[j]), start + j);
        }
        else if (small == 0)
        {
#pragma GCC unroll 1
            for (size_t j = 0; j < kRun; ++j)
                run[j] = mix (run[j], tanhFromExp (shaped[j]), start + j);
        }
        else
        {
#pragma GCC unroll 1
            for (size_t j = 0; j < kRun; ++j)
                run[j] = mix (run[j], vec::tanhKernel (shaped[j]), start + j);
        }
    }

    for (size_t i = start; i < n; ++i)
        io[i] = mix (io[i], vec::tanhKernel (curve (io[i] * gain (i), i)), i);
}

template <typename Curve, typename Mix>
void shape (float* io, size_t n, const float* factors, float factor, const Curve& curve, const Mix& mix) noexcept
{
    if (factors != nullptr)
        shapeRuns (io, n, MovingGain { factors }, curve, mix);
    else
        shapeRuns (io, n, FixedGain { factor }, curve, mix);
}

template <typename Curve>
void shapeAndBlend (float* io, size_t n, const float* factors, float factor, const Curve& curve, const float* blend) noexcept
{
    if (blend == nullptr)
        shape (io, n, factors, factor, curve, ShapedOnly {});
    // A blend at rest has its two gains worked out once.
    else if (vec::isConstant (blend, n))
        shape (io, n, factors, factor, curve, FixedMix { crossfadeGains (blend[0]) });
    else
        shape (io, n, factors, factor, curve, MovingMix { blend });
}
} // namespace

void DriveStage::prepare (int, double)
{
    factorLength = 0;
}

void DriveStage::setShape (int shape) noexcept
{
    static constexpr int kCurves[] = { Waveshaper::hard, Waveshaper::soft, Waveshaper::fold, Waveshaper::tanhCurve };
    curve = kCurves[std::clamp (shape, 0, 3)];
}

const float* DriveStage::gainFactors (const float* driveDb, size_t n, float& factor) noexcept
{
    factor = 1.0f;
    if (driveDb == nullptr)
        return nullptr;

    // A drive at rest costs one exponential, worked out in double as the Gain does.
    if (vec::isConstant (driveDb, n))
    {
        factor = (float) std::exp ((double) kDecibelsToExponent * (double) driveDb[0]);
        return nullptr;
    }

    // Every channel of a sub-block brings the same drive values: only the first turns them.
    if (n != factorLength || ! vec::identical (driveDb, factorSource.data, n))
    {
        vec::copy (driveDb, factorSource.data, n);
        // The scaling rides along with the exponentials' calls rather than taking a pass of its own.
        for (size_t i = 0; i < n; ++i)
            factors[i] = std::exp (driveDb[i] * kDecibelsToExponent);
        factorLength = n;
    }
    return factors.data;
}

void DriveStage::process (float* io, size_t n, size_t, const DriveParameters& parameters)
{
    if (! on || n == 0)
        return;
    n = std::min (n, kMaxBlockSamples);

    float factor = 1.0f;
    const float* factorsOrNull = gainFactors (parameters.drive, n, factor);
    const float* blend = parameters.blend;

    switch (curve)
    {
        case Waveshaper::soft:
            shapeAndBlend (io, n, factorsOrNull, factor, SoftClip {}, blend);
            break;
        case Waveshaper::fold:
            shapeAndBlend (io, n, factorsOrNull, factor, Fold {}, blend);
            break;
        case Waveshaper::tanhCurve:
            shapeAndBlend (io, n, factorsOrNull, factor, TanhCurve { parameters.strength }, blend);
            break;
        default: // setShape picks one of the four; the hard clip is its first
            shapeAndBlend (io, n, factorsOrNull, factor, HardClip {}, blend);
            break;
    }
}
