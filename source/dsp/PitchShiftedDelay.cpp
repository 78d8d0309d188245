/*
 * A feedback delay whose echo is transposed, highpassed and lowpassed before going back into the
 * line, so each repeat is shifted once more. Work goes in chunks of kLoopChunk: read the echo, add
 * the input, shift, filter, write the loop into the line, and replace the input by the echo.
 * processPair runs the same steps for two channels side by side, sharing delays and the shifter's
 * sweep.
 */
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

// Nothing else in this file writes windowTimes, so the shifter always gets a 500 ms window.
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

// Resets only on the step from enabled to disabled; as wasEnabled starts false, a block disabled
// from the start never resets.
bool PitchShiftedDelay::passesUnchanged() noexcept
{
    if (! enabled)
    {
        if (wasEnabled)
            reset();
        wasEnabled = false;
        return true;
    }
    wasEnabled = true;
    return false;
}

void PitchShiftedDelay::process (float* samples, size_t numSamples, size_t channel, const PitchShiftedDelayParameters& parameters)
{
    if (passesUnchanged() || samples == nullptr || channel >= line.buffers.size())
        return;

    // Samples past kMaxBlockSamples are left as they are; 150 samples run as chunks of 64, 64 and
    // 22.
    const auto n = std::min (numSamples, kMaxBlockSamples);
    for (size_t o = 0; o < n; o += kLoopChunk)
    {
        const auto c = std::min (kLoopChunk, n - o);
        float* loop = loopSignal.data;
        readLoop (samples + o, loop, output.data, c, channel, parameters, o);
        shifter.process (loop, c, channel, shiftParameters (parameters, o));
        filterAndWrite (samples + o, loop, output.data, c, channel, parameters, o);
    }
}

void PitchShiftedDelay::processPair (float* left, float* right, size_t numSamples,
                                     const PitchShiftedDelayParameters& parameters)
{
    // process itself ignores a null pointer, so the other channel still runs alone.
    if (left == nullptr || right == nullptr || line.buffers.size() < 2)
    {
        process (left, numSamples, 0, parameters);
        process (right, numSamples, 1, parameters);
        return;
    }
    if (passesUnchanged())
        return;

    // Each channel's loop goes through the same steps as in process, chunk by chunk, with the two
    // channels side by side in the work buffers, so that the shifter can share its sweep.
    const auto n = std::min (numSamples, kMaxBlockSamples);
    float* const channels[2] = { left, right };
    // Left's chunk takes the first kLoopChunk floats of each work buffer, right's the next.
    float* const loops[2] = { loopSignal.data, loopSignal.data + kLoopChunk };
    float* const outputs[2] = { output.data, output.data + kLoopChunk };
    for (size_t o = 0; o < n; o += kLoopChunk)
    {
        const auto c = std::min (kLoopChunk, n - o);
        // Both channels' lines are read at the same delays.
        DelayReader::readPair (line.readers[0], outputs[0], line.buffers[0], line.readers[1], outputs[1],
                               line.buffers[1], delaySeconds (parameters, c, o), (int) c);
        // One gain per chunk, from the pitch at the chunk's start.
        const float gain = feedbackGain (parameters, o);
        for (size_t ch = 0; ch < 2; ++ch)
            feedIn (outputs[ch], gain, channels[ch] + o, loops[ch], c);
        shifter.processPair (loops[0], loops[1], c, shiftParameters (parameters, o));
        // Both channels' loop filters side by side; nothing but the filters reads the loops
        // before the writes.
        loopHighpass.processStereo (loops[0], loops[1], c, highpassParameters());
        loopLowpass.processStereo (loops[0], loops[1], c, lowpassParameters (parameters, c, o));
        for (size_t ch = 0; ch < 2; ++ch)
            write (channels[ch] + o, loops[ch], outputs[ch], c, ch);
    }
}

PitchShifterParameters PitchShiftedDelay::shiftParameters (const PitchShiftedDelayParameters& parameters,
                                                           size_t o) const noexcept
{
    PitchShifterParameters shift;
    shift.window.setBuffer (windowTimes.data);
    // The pitch buffer is offset by o so the shifter sees this chunk's own values; usePitch makes
    // it ignore its own semitone fields.
    if (parameters.pitch.useBuffer)
        shift.pitch.setBuffer (parameters.pitch.buffer + o);
    else
        shift.pitch.setConstant (parameters.pitch.value);
    shift.usePitch = true;
    return shift;
}

// Converts the chunk's delay times from ms to s in lineDelays, e.g. 250 ms to 0.25 s.
const float* PitchShiftedDelay::delaySeconds (const PitchShiftedDelayParameters& parameters, size_t c, size_t o) noexcept
{
    const auto& time = parameters.delayTime;
    float* seconds = lineDelays.data;
    if (time.useBuffer)
        vec::mulC (time.buffer + o, 0.001f, seconds, c);
    else
        vec::set (time.value * 0.001f, seconds, c);
    return seconds;
}

float PitchShiftedDelay::feedbackGain (const PitchShiftedDelayParameters& parameters, size_t o) noexcept
{
    // No recirculation without transposition; 0.566 at an octave either way.
    float pitch = parameters.pitch.at (o);
    if (! std::isfinite (pitch))
        pitch = 0.0f;
    // 12 semitones gives 0.8 x sqrt(0.5) = 0.566, 24 gives 0.8 and 48 gives 1.131; a non-finite
    // pitch counts as 0.
    return 0.8f * std::sqrt (std::fabs (pitch) / 24.0f);
}

void PitchShiftedDelay::readLoop (const float* x, float* loop, float* out, size_t c, size_t channel,
                                  const PitchShiftedDelayParameters& parameters, size_t o)
{
    line.readers[channel].read (delaySeconds (parameters, c, o), out, line.buffers[channel], (int) c);
    feedIn (out, feedbackGain (parameters, o), x, loop, c);
}

void PitchShiftedDelay::feedIn (const float* out, float gain, const float* x, float* loop, size_t c) noexcept
{
    // For instance an echo of 0.5 at gain 0.566 plus an input of 0.1 gives 0.383.
    for (size_t i = 0; i < c; ++i)
        loop[i] = out[i] * gain + x[i];
}

void PitchShiftedDelay::filterAndWrite (float* x, float* loop, const float* out, size_t c, size_t channel,
                                        const PitchShiftedDelayParameters& parameters, size_t o)
{
    // Highpass before lowpass, and both before the write, so the line only ever holds the filtered
    // loop.
    loopHighpass.process (loop, c, channel, highpassParameters());
    loopLowpass.process (loop, c, channel, lowpassParameters (parameters, c, o));
    write (x, loop, out, c, channel);
}

BiquadFilterParameters PitchShiftedDelay::highpassParameters() noexcept
{
    BiquadFilterParameters highpass;
    // Fixed settings: only the lowpass follows a parameter.
    highpass.frequency.setConstant (50.0f);
    highpass.resonance.setConstant (-8.0f);
    highpass.gain.setConstant (0.0f);
    return highpass;
}

BiquadFilterParameters PitchShiftedDelay::lowpassParameters (const PitchShiftedDelayParameters& parameters, size_t c,
                                                             size_t o) noexcept
{
    const auto& colour = parameters.colour;
    // A colour of 8000 Hz puts the lowpass at 4800 Hz; the chunk's frequencies fill
    // lowpassFrequency from its start.
    if (colour.useBuffer)
        vec::mulC (colour.buffer + o, 0.6f, lowpassFrequency.data, c);
    else
        vec::set (colour.value * 0.6f, lowpassFrequency.data, c);
    BiquadFilterParameters lowpass;
    lowpass.frequency.setBuffer (lowpassFrequency.data);
    lowpass.resonance.setConstant (-8.0f);
    lowpass.gain.setConstant (0.0f);
    return lowpass;
}

void PitchShiftedDelay::write (float* x, const float* loop, const float* out, size_t c, size_t channel)
{
    // The echo in out was read before this write, so the output holds only delayed samples, never
    // the dry input.
    line.buffers[channel].write (loop, (int) c);
    vec::copy (out, x, c);
}
