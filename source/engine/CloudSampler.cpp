#include "CloudSampler.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

void CloudSampler::prepare (int channels, double rate)
{
    GranularSampler::prepare (channels, rate);
    cloudLfo.prepare (channels, rate);
    cloudLfo.waveform = Lfo::sine;
    cloudLfo.squareAmount = false;
    cloudLfo.randomTracking = false;
}

void CloudSampler::processCloud (float* out, const float* pitch, size_t n, size_t c, const CloudParameters& parameters)
{
    if (c == 0)
        moveCloud (pitch, n, parameters);
    playGrains (out, nullptr, c, parameters.turbulence, parameters.volumeSpread);
}

void CloudSampler::moveCloud (const float* pitch, size_t n, const CloudParameters& parameters)
{
    startMoving (n);
    if (heads.empty() || n == 0)
        return;

    computePitchRates (pitch, n);

    // One sweep for every channel: the LFO's channel 0.
    LfoParameters sweep;
    sweep.rate = parameters.rateHz;
    cloudLfo.render (lfoBuffer.data, n, 0, sweep, nullptr);

    // The span between the start and end points, shifted by the sample-offset modulation.
    const auto length = (double) sampleLength();
    const double offset = offsetModulation != nullptr ? std::trunc ((double) offsetModulation[0]) : 0.0;
    const double startPoint = std::clamp (offset + (double) sampleStart, 0.0, 100.0) / 100.0 * length;
    const double endPoint = std::clamp (offset + (double) sampleEnd, 0.0, 100.0) / 100.0 * length;
    const auto start = (float) startPoint;
    const auto span = (float) (endPoint - startPoint);

    float* play = playPositions.data;
    if (parameters.window != nullptr)
        vec::mul (lfoBuffer.data, parameters.window, play, n);
    else
        vec::zero (play, n);
    if (parameters.position != nullptr)
        vec::add (play, parameters.position, play, n);
    vec::mulC (play, span, play, n);
    vec::addC (play, start, play, n);

    // A grain that starts here still ends inside the sample; a sample shorter than one grain starts
    // every grain at its first frame.
    const float grainFrames = grainLengthMs (parameters.grainSizeMs, 0) * 0.001f * (float) sampleRate;
    const float latest = std::max (0.0f, (float) length - grainFrames);
    vec::clamp (play, play, n, 0.0f, latest);

    heads[0].position = play[0];
    moveGrains (play, 0, n, parameters.grainSizeMs);

    heads[0].displayGain = 1.0f;
    heads[1].displayGain = 0.0f;
}
