#include "PitchShiftedDelay.h"

#include "VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// The loop reads its line before writing the same samples into it, so it works in chunks no longer
// than the line's shortest delay (128 samples): every read then sees samples already written,
// whatever the length of the call.
constexpr size_t kLoopChunk = 64;
} // namespace

PitchShiftedDelay::PitchShiftedDelay()
{
    loopHighpass.type = BiquadType::highpass;
    loopLowpass.type = BiquadType::lowpass;
    vec::set (5000.0f, lowpassFrequency.data, kMaxBlockSamples);
    vec::set (500.0f, windowTimes.data, kMaxBlockSamples);
}

void PitchShiftedDelay::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    line.prepare (channels, rate);
    line.setInterpolation (DelayReader::linear);
    shifter.prepare (channels, rate);
    loopHighpass.prepare (channels, rate);
    loopLowpass.prepare (channels, rate);
}

void PitchShiftedDelay::reset()
{
    line.reset();
    shifter.reset();
    loopHighpass.clear();
    loopLowpass.clear();
}

void PitchShiftedDelay::process (float* samples, size_t numSamples, size_t channel, const PitchShiftedDelayParameters& parameters)
{
    if (! enabled)
    {
        if (wasEnabled)
            reset();
        wasEnabled = false;
        return;
    }
    wasEnabled = true;

    if (samples == nullptr || channel >= line.buffers.size())
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    for (size_t o = 0; o < n; o += kLoopChunk)
        processChunk (samples + o, std::min (kLoopChunk, n - o), channel, parameters, o);
}

void PitchShiftedDelay::processChunk (float* x, size_t c, size_t channel, const PitchShiftedDelayParameters& parameters,
                                      size_t o)
{
    const auto& time = parameters.delayTime;
    if (time.useBuffer)
        vec::mulC (time.buffer + o, 0.001f, output.data, c);
    else
        vec::set (time.value * 0.001f, output.data, c);
    line.readers[channel].read (output.data, feedbackSignal.data, line.buffers[channel], (int) c);
    vec::copy (feedbackSignal.data, output.data, c);

    // No recirculation without transposition; 0.566 at an octave either way.
    float pitch = parameters.pitch.at (o);
    if (! std::isfinite (pitch))
        pitch = 0.0f;
    vec::mulC (feedbackSignal.data, 0.8f * std::sqrt (std::fabs (pitch) / 24.0f), feedbackSignal.data, c);
    vec::add (feedbackSignal.data, x, loopSignal.data, c);

    PitchShifterParameters shift;
    shift.window.setBuffer (windowTimes.data);
    if (parameters.pitch.useBuffer)
        shift.pitch.setBuffer (parameters.pitch.buffer + o);
    else
        shift.pitch.setConstant (parameters.pitch.value);
    shift.usePitch = true;
    shifter.process (loopSignal.data, c, channel, shift);

    BiquadFilterParameters highpass;
    highpass.frequency.setConstant (50.0f);
    highpass.resonance.setConstant (-8.0f);
    highpass.gain.setConstant (0.0f);
    loopHighpass.process (loopSignal.data, c, channel, highpass);

    const auto& colour = parameters.colour;
    if (colour.useBuffer)
        vec::mulC (colour.buffer + o, 0.6f, lowpassFrequency.data, c);
    else
        vec::set (colour.value * 0.6f, lowpassFrequency.data, c);
    BiquadFilterParameters lowpass;
    lowpass.frequency.setBuffer (lowpassFrequency.data);
    lowpass.resonance.setConstant (-8.0f);
    lowpass.gain.setConstant (0.0f);
    loopLowpass.process (loopSignal.data, c, channel, lowpass);

    line.buffers[channel].write (loopSignal.data, (int) c);
    vec::copy (output.data, x, c);
}
