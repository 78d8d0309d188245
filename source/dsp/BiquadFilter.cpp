#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kSqrt2 = 1.41421356237f;

// Finite, with both poles strictly inside the unit circle (the stability triangle of a1, a2). The
// comparisons fail for NaN.
bool isUsable (const BiquadCoefficients& c) noexcept
{
    return std::fabs (c.fb2) < 1.0f && std::fabs (c.fb1) < 1.0f + c.fb2 && std::isfinite (c.ff0)
           && std::isfinite (c.ff1) && std::isfinite (c.ff2);
}
} // namespace

void BiquadCoefficients::design (float frequencyHz, float resonanceDb, float gainDb, BiquadType type) noexcept
{
    const float k = std::tan (kPi * frequencyHz / sampleRate);
    const float k2 = k * k;
    const float q = std::pow (10.0f, resonanceDb / 20.0f);
    const float kq = k / q;

    // The five types that share the resonant denominator 1 + K/Q + K^2.
    const auto setResonant = [&] (float b0, float b1, float b2) {
        const float n = 1.0f / (1.0f + kq + k2);
        ff0 = b0 * n;
        ff1 = b1 * n;
        ff2 = b2 * n;
        fb1 = 2.0f * (k2 - 1.0f) * n;
        fb2 = (1.0f - kq + k2) * n;
    };

    switch (type)
    {
        case BiquadType::lowpass:
            setResonant (k2, 2.0f * k2, k2);
            break;

        case BiquadType::highpass:
            setResonant (1.0f, -2.0f, 1.0f);
            break;

        case BiquadType::bandpass:
            setResonant (kq, 0.0f, -kq);
            break;

        case BiquadType::notch:
            setResonant (1.0f + k2, 2.0f * (k2 - 1.0f), 1.0f + k2);
            break;

        case BiquadType::allpass:
            setResonant (1.0f - kq + k2, 2.0f * (k2 - 1.0f), 1.0f);
            ff2 = 1.0f; // (1 + K/Q + K^2) x n, exactly
            break;

        case BiquadType::peak:
        {
            const float v = std::pow (10.0f, std::fabs (gainDb) / 20.0f);
            const float boost = gainDb >= 0.0f ? v * kq : kq;
            const float cut = gainDb >= 0.0f ? kq : v * kq;
            const float n = 1.0f / (1.0f + cut + k2);
            ff0 = (1.0f + boost + k2) * n;
            ff1 = 2.0f * (k2 - 1.0f) * n;
            ff2 = (1.0f - boost + k2) * n;
            fb1 = ff1;
            fb2 = (1.0f - cut + k2) * n;
            break;
        }

        case BiquadType::lowShelf:
        {
            const float v = std::pow (10.0f, std::fabs (resonanceDb) / 20.0f);
            const float root = std::sqrt (2.0f * v) * k;
            if (resonanceDb >= 0.0f)
            {
                const float n = 1.0f / (1.0f + kSqrt2 * k + k2);
                ff0 = (1.0f + root + v * k2) * n;
                ff1 = 2.0f * (v * k2 - 1.0f) * n;
                ff2 = (1.0f - root + v * k2) * n;
                fb1 = 2.0f * (k2 - 1.0f) * n;
                fb2 = (1.0f - kSqrt2 * k + k2) * n;
            }
            else
            {
                const float n = 1.0f / (1.0f + root + v * k2);
                ff0 = (1.0f + kSqrt2 * k + k2) * n;
                ff1 = 2.0f * (k2 - 1.0f) * n;
                ff2 = (1.0f - kSqrt2 * k + k2) * n;
                fb1 = 2.0f * (v * k2 - 1.0f) * n;
                fb2 = (1.0f - root + v * k2) * n;
            }
            break;
        }

        case BiquadType::highShelf:
        {
            const float v = std::pow (10.0f, std::fabs (resonanceDb) / 20.0f);
            const float root = std::sqrt (2.0f * v) * k;
            if (resonanceDb >= 0.0f)
            {
                const float n = 1.0f / (1.0f + kSqrt2 * k + k2);
                ff0 = (v + root + k2) * n;
                ff1 = 2.0f * (k2 - v) * n;
                ff2 = (v - root + k2) * n;
                fb1 = 2.0f * (k2 - 1.0f) * n;
                fb2 = (1.0f - kSqrt2 * k + k2) * n;
            }
            else
            {
                const float n = 1.0f / (v + root + k2);
                ff0 = (1.0f + kSqrt2 * k + k2) * n;
                ff1 = 2.0f * (k2 - 1.0f) * n;
                ff2 = (1.0f - kSqrt2 * k + k2) * n;
                fb1 = 2.0f * (k2 - v) * n;
                fb2 = (v - root + k2) * n;
            }
            break;
        }

        default:
            break;
    }
}

void DirectFormBiquadState::filter (float* samples, size_t numSamples, const BiquadCoefficients& c) noexcept
{
    const double b0 = c.ff0, b1 = c.ff1, b2 = c.ff2, a1 = c.fb1, a2 = c.fb2;
    for (size_t i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = (float) y;
    }
}

void BiquadFilter::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);

    if ((float) rate != coefficients.sampleRate)
    {
        coefficients.sampleRate = (float) rate;
        dirty = true;
    }

    preparedChannels = std::max (channels, 0);
    states.clear();
    const auto count = (size_t) preparedChannels * (size_t) std::max (stages, 0);
    states.reserve (count);
    for (size_t i = 0; i < count; ++i)
        states.push_back (std::make_unique<DirectFormBiquadState>());
}

void BiquadFilter::reset()
{
    for (auto& state : states)
        state->reset();
}

void BiquadFilter::clearMemory() noexcept
{
    for (auto& state : states)
        state->clear();
}

void BiquadFilter::updateCoefficients (float frequency, float resonance, float gain) noexcept
{
    const float nyquistLimit = kMaximumFrequencyRatio * coefficients.sampleRate;
    const float lowest = kMinimumFrequencyRatio * coefficients.sampleRate;
    // Written so that NaN lands on the lowest frequency.
    frequency = frequency > lowest ? std::min (frequency, nyquistLimit) : lowest;

    if (! dirty && frequency == cachedFrequency && resonance == cachedResonance && gain == cachedGain
        && (int) type == cachedType)
        return;

    cachedFrequency = frequency;
    cachedResonance = resonance;
    cachedGain = gain;
    cachedType = (int) type;
    dirty = false;

    // A design that came out non-finite or unstable (a non-finite resonance or gain, an extreme shelf
    // gain near the lowest frequency) is ignored: the sections keep the coefficients they had.
    BiquadCoefficients designed = coefficients;
    designed.design (frequency, resonance, gain, type);
    if (isUsable (designed))
        coefficients = designed;
}

void BiquadFilter::process (float* samples, size_t numSamples, size_t channel, const BiquadFilterParameters& parameters)
{
    if (channel >= (size_t) preparedChannels || numSamples == 0)
        return;

    const bool chunked = parameters.frequency.useBuffer && parameters.resonance.useBuffer;
    const size_t chunkLength = chunked ? std::max<size_t> (blockSize, 1) : numSamples;
    const auto stageCount = states.size() / (size_t) preparedChannels;

    for (size_t offset = 0; offset < numSamples; offset += chunkLength)
    {
        const size_t length = std::min (chunkLength, numSamples - offset);
        updateCoefficients (parameters.frequency.at (offset), parameters.resonance.at (offset), parameters.gain.at (offset));

        for (size_t s = 0; s < stageCount; ++s)
        {
            auto& state = *states[channel + s * (size_t) preparedChannels];
            state.filter (samples + offset, length, coefficients);
            state.afterChunk();
        }
    }
}
