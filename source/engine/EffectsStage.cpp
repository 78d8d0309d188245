/*
 * Feeds the effect sections from the kernel: setParameter routes switch and delay-mode values,
 * setTransport passes the host tempo to the delay, and each process method collects per-sample
 * buffers by parameter index and hands them to the base class's runDelay, runDelayStereo or
 * runReverb. Each process method first checks its pointers, whether the section runs, and the
 * channels prepared; if a check fails, it returns without touching the samples.
 */
#include "EffectsStage.h"

#include "ParameterBufferList.h"
#include "TransportInfo.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace
{
bool isOn (float value) noexcept
{
    // Rounds to the nearest whole value, so 0.4 is off while 0.5 and -0.6 are on.
    return std::round (value) != 0.0f;
}

SimpleDelayParameters delayParameters (ParameterBufferList& buffers, const float*& mix)
{
    using namespace ParameterIds;
    SimpleDelayParameters parameters;
    // Mix comes back through the reference because runDelay takes it as its own argument, next to
    // the parameters.
    mix = buffers.readBuffer (0, DelayMix);
    parameters.feedback = buffers.readBuffer (0, DelayFeedback);
    parameters.freeTime = buffers.readBuffer (0, DelayFreeTime);
    parameters.lowpassFrequency = buffers.readBuffer (0, DelayLowPass);
    parameters.highpassFrequency = buffers.readBuffer (0, DelayHighPass);
    parameters.stereoWidth = buffers.readBuffer (0, DelayStereo);
    return parameters;
}
} // namespace

void Effects::setParameter (int parameterIndex, float value) noexcept
{
    switch (parameterIndex)
    {
        case ParameterIds::DelayState:
            setDelayOn (isOn (value));
            break;
        case ParameterIds::ReverbState:
            setReverbOn (isOn (value));
            break;
        case ParameterIds::DelayPingPong:
            // Unlike the on/off switches, any nonzero value turns this on, so 0.3 counts as on.
            delay.pingPong = value != 0.0f;
            break;
        case ParameterIds::DelaySyncMode:
            delay.synced = value != 0.0f;
            break;
        case ParameterIds::DelaySyncTime:
            delay.syncTime = value;
            break;
        default:
            break;
    }
}

void Effects::setTransport (const TransportInfo& transport) noexcept
{
    delay.tempo = (float) transport.bpm;
}

void Effects::processDelay (float* samples, size_t numSamples, size_t channel, ParameterBufferList& buffers)
{
    // A channel with no delay line of its own is left unchanged.
    if (samples == nullptr || ! delayRuns() || channel >= delay.lineA.buffers.size())
        return;

    const float* mix;
    const auto parameters = delayParameters (buffers, mix);
    runDelay (samples, numSamples, channel, mix, parameters);
}

void Effects::processDelayStereo (float* left, float* right, size_t numSamples, ParameterBufferList& buffers)
{
    // Aliased pointers or fewer than two prepared lines fall back to one channel at a time, so
    // with one line only the left channel is delayed.
    if (left == nullptr || right == nullptr || left == right || delay.lineA.buffers.size() < 2)
    {
        processDelay (left, numSamples, 0, buffers);
        processDelay (right, numSamples, 1, buffers);
        return;
    }
    // Checked only here because the fallback's processDelay checks this itself.
    if (! delayRuns())
        return;

    const float* mix;
    const auto parameters = delayParameters (buffers, mix);
    runDelayStereo (left, right, numSamples, mix, parameters);
}

void Effects::processReverb (float* left, float* right, size_t numSamples, ParameterBufferList& buffers)
{
    // Unlike the delay, there is no one-channel fallback: the reverb needs two prepared channels
    // or does nothing.
    if (left == nullptr || right == nullptr || ! reverbRuns() || reverb.preDelayLine.buffers.size() < 2)
        return;

    using namespace ParameterIds;
    ReverbSectionParameters section;
    section.mix = buffers.readBuffer (0, ReverbMix);
    section.shimmerAmount = buffers.readBuffer (0, ReverbShimmerAmount);
    section.shimmerTime = buffers.readBuffer (0, ReverbShimmerDelayTime);
    section.shimmerPitch = buffers.readBuffer (0, ReverbShimmerPitch);
    section.lowCutNotes = buffers.readBuffer (0, ReverbLowCut);
    section.reverb.preDelay = buffers.readBuffer (0, ReverbPreDelay);
    section.reverb.length = buffers.readBuffer (0, ReverbLength);
    section.reverb.colour = buffers.readBuffer (0, ReverbColor);
    section.reverb.roomSize = buffers.readBuffer (0, ReverbRoomSize);
    section.reverb.modulationRate = buffers.readBuffer (0, ReverbModulationRate);
    section.reverb.modulationAmount = buffers.readBuffer (0, ReverbModulationAmount);
    runReverb (left, right, numSamples, section);
}
