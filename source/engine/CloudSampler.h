#pragma once

#include "dsp/Lfo.h"
#include "GranularSampler.h"

// Per-sample buffers of cloud playback; each may be null (read as 0, the grain size as 200 ms and
// the rate as the LFO's slowest).
struct CloudParameters
{
    const float* grainSizeMs = nullptr;
    const float* window = nullptr;       // sweep depth, 0..0.5 of the span
    const float* turbulence = nullptr;   // spray of the grain starts, 0..1 of the length
    const float* position = nullptr;     // centre of the sweep, 0..1 of the span
    const float* rateHz = nullptr;       // sweep rate
    const float* volumeSpread = nullptr; // random level of the grains, 0..1
};

// Grains started around a position in the sample that an LFO of its own sweeps, instead of a
// moving play position. Gate, retrigger and loop settings play no part: the cloud sounds as long
// as the voice does. The voice's one engine: it also plays the plain and granular modes.
class CloudSampler : public GranularSampler
{
public:
    void prepare (int channels, double rate) override;

    // Sweeps the position and moves the grains around it over numFrames, for every channel; each
    // channel then plays its own grains with playGrains.
    void moveCloud (const float* pitch, size_t numFrames, const CloudParameters& parameters);
    // One channel at a time, as GranularSampler::processGranular.
    void processCloud (float* out, const float* pitch, size_t numFrames, size_t channel, const CloudParameters& parameters);

    Lfo cloudLfo;

private:
    FloatBuffer lfoBuffer, playPositions;
};
