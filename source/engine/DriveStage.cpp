#include "DriveStage.h"

#include "../dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// ln(10) / 20, as the Gain turns decibels into a factor: 10^(dB/20) = e^(k dB)
constexpr float kDecibelsToExponent = 0.11512925f;
constexpr float kPi = 3.14159265358979f;
// The shape amount when no strength buffer is given.
constexpr float kDefaultStrength = 0.25f;

// The drive's four curves, each as the Waveshaper forms it, for one sample.
struct HardClip
{
    float operator() (float x, size_t) const noexcept { return std::min (std::max (x, -1.0f), 1.0f); }
};

struct SoftClip
{
    float operator() (float x, size_t) const noexcept
    {
        x = std::min (std::max (x, -1.0f), 1.0f);
        return x * (x * x * (-1.0f / 3.0f) + 1.0f) * 1.5f;
    }
};

struct Fold
{
    float operator() (float x, size_t) const noexcept { return std::sin (x * (0.5f * kPi)); }
};

// tanh(g x) / tanh(g), g = 10k + 0.5, with the amount k held in [0, 1].
struct TanhCurve
{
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

// Gain, curve, tanh and blend of every sample in one pass.
template <typename Curve, typename Mix>
void shape (float* io, size_t n, const float* factors, float factor, const Curve& curve, const Mix& mix) noexcept
{
    if (factors != nullptr)
    {
        for (size_t i = 0; i < n; ++i)
            io[i] = mix (io[i], vec::tanhKernel (curve (io[i] * factors[i], i)), i);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            io[i] = mix (io[i], vec::tanhKernel (curve (io[i] * factor, i)), i);
    }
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
        vec::mulC (driveDb, kDecibelsToExponent, factors.data, n);
        vec::exp (factors.data, factors.data, n);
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
