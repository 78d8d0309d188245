#include "Gain.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// ln(10) / 20: 10^(dB/20) = e^(k dB)
constexpr float kDecibelsToExponent = 0.11512925f;
} // namespace

void Gain::process (float* samples, unsigned numSamples, const GainParameters& parameters)
{
    if (numSamples == 0)
        return;

    // A buffer that holds one value all through (a parameter at rest) costs one exponential.
    const bool buffered = parameters.gain.useBuffer;
    if (! buffered || vec::isConstant (parameters.gain.buffer, numSamples))
    {
        const float decibels = buffered ? parameters.gain.buffer[0] : parameters.gain.value;
        const auto factor = (float) std::exp ((double) kDecibelsToExponent * (double) decibels);
        // A factor of exactly 1 (0 dB) leaves every sample as it is.
        if (factor != 1.0f)
            vec::mulC (samples, factor, samples, numSamples);
        return;
    }

    vec::mulC (parameters.gain.buffer, kDecibelsToExponent, factors.data, numSamples);
    vec::exp (factors.data, factors.data, numSamples);
    vec::mul (samples, factors.data, samples, numSamples);
}

namespace TandroDSP
{
DryWet::DryWet()
{
    vec::set (1.5f, curveExponent.data, curveExponent.capacity);
}

void DryWet::process (const float* dry, const float* wet, float* out, size_t n, const float* mixPercent)
{
    if (n == 0)
        return;

    // A mix that holds still over the block, the usual case, needs its two gains worked out once
    // instead of per sample.
    if (vec::isConstant (mixPercent, n))
    {
        vec::set (mixPercent[0], mixFraction.data, 1);
        computeGains (1);
        // Each sample is read before it is written, so out may alias either input.
        const float dryFactor = dryGain[0];
        const float wetFactor = wetGain[0];
        for (size_t i = 0; i < n; ++i)
            out[i] = dry[i] * dryFactor + wet[i] * wetFactor;
        return;
    }

    vec::copy (mixPercent, mixFraction.data, n);
    computeGains (n);

    // out may alias dry or wet, so each sample is formed in one step.
    for (size_t i = 0; i < n; ++i)
        out[i] = dry[i] * dryGain[i] + wet[i] * wetGain[i];
}

void DryWet::computeGains (size_t n) noexcept
{
    vec::mulC (mixFraction.data, 0.01f, mixFraction.data, n);
    vec::clamp (mixFraction.data, mixFraction.data, n, 0.0f, 1.0f);

    if (crossfade)
    {
        vec::mulC (mixFraction.data, 2.0f, wetGain.data, n);
        vec::thresholdGT (wetGain.data, wetGain.data, n, 1.0f);
        vec::mulC (mixFraction.data, -2.0f, dryGain.data, n);
        vec::addC (dryGain.data, 2.0f, dryGain.data, n);
        vec::clamp (dryGain.data, dryGain.data, n, 0.0f, 1.0f);
        if (powerCurve)
        {
            vec::pow (wetGain.data, curveExponent.data, wetGain.data, n);
            vec::pow (dryGain.data, curveExponent.data, dryGain.data, n);
        }
    }
    else
    {
        vec::copy (mixFraction.data, wetGain.data, n);
        vec::subCRev (1.0f, mixFraction.data, dryGain.data, n);
    }
}
} // namespace TandroDSP

void PeakMeter::measure (const float* samples, size_t numSamples, size_t channel)
{
    if (channel > 1)
        return;

    auto* window = windows[channel].data;
    const size_t size = std::min (windowSize, windows[channel].capacity);

    for (size_t done = 0; done < numSamples;)
    {
        const size_t c = std::min (size, numSamples - done);
        std::memmove (window + c, window, (size - c) * sizeof (float));
        std::memcpy (window, samples + done, c * sizeof (float));
        done += c;

        const float peak = vec::maxAbs (window, size);
        float reading = 20.0f * std::log10 (std::max (peak, 0.000001f));
        if (offsetLevels)
            reading = std::max (reading + 100.0f, 0.0f);
        levels[channel] = reading;
    }
}
