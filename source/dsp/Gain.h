#pragma once

#include "ProcessBlock.h"

struct GainParameters
{
    ModulatedValue gain; // dB
};

// Multiplies a buffer by a gain given in decibels.
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    void process (float* samples, unsigned numSamples, const GainParameters& parameters) override;

private:
    FloatBuffer factors;
};

namespace TandroDSP
{
// Mixes a dry and a wet signal under a per-sample mix percentage.
class DryWet : public ProcessBlock
{
public:
    DryWet();

    // out may be dry or wet.
    void process (const float* dry, const float* wet, float* out, size_t numSamples, const float* mixPercent);

    bool crossfade = true;
    bool powerCurve = true;

private:
    // Turns the mix percentages in mixFraction into dryGain and wetGain.
    void computeGains (size_t n) noexcept;

    FloatBuffer mixFraction, dryGain, wetGain, curveExponent;
};
} // namespace TandroDSP

// The peak level of the output over a sliding window of the most recent samples, per channel.
class PeakMeter : public MultiChannelProcessBlock<ProcessBlockParameters>
{
public:
    // Reads only: samples are not changed.
    void process (float* samples, size_t numSamples, size_t channel, const ProcessBlockParameters&) override
    {
        measure (samples, numSamples, channel);
    }
    void measure (const float* samples, size_t numSamples, size_t channel);

    float getLevel (size_t channel) const noexcept { return levels[channel & 1]; }

    size_t windowSize = 1024;
    bool offsetLevels = true;

private:
    FloatBuffer windows[2];
    float levels[2] {};
};
