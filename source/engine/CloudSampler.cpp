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
    vec::zero (out, n);
    if (heads.empty() || c >= (size_t) numChannels || c >= grainClock.size() || n == 0)
        return;

    PassInputs inputs;
    inputs.pass = Pass::cloud;
    inputs.frames = n;
    inputs.buffers = { pitch,           parameters.grainSizeMs, parameters.window, parameters.turbulence,
                       parameters.position, parameters.rateHz,  parameters.volumeSpread };
    if (replays (inputs, c))
    {
        replayGrains (out, n, c);
        return;
    }
    if (replaysWork (inputs, c))
    {
        replayGrainWork (out, n, c, parameters.turbulence, parameters.volumeSpread);
        return;
    }
    beginPass (inputs, c, steadyGrainStarts (parameters.turbulence, parameters.volumeSpread, n));
    clearGrainRecord();

    computePitchRates (pitch, n);

    // Without a stereo offset every channel's sweep is channel 0's, which renders first in each
    // sub-block: the other channels reuse it.
    if (c == 0 || n != sweepFrames)
    {
        LfoParameters sweep;
        sweep.rate = parameters.rateHz;
        cloudLfo.render (lfoBuffer.data, n, c, sweep, nullptr);
        sweepFrames = n;
    }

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

    heads[c].position = play[0];
    renderGrains (out, play, 0, n, c, parameters.grainSizeMs, parameters.turbulence, parameters.volumeSpread);

    heads[c].displayGain = 1.0f;
    heads[c + (size_t) numChannels].displayGain = 0.0f;
    endPass (c);
}
