#include "PitchShifter.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265358979f;

// noteToHz in double precision, with the same clamps, so that the transposition ratio between two
// notes keeps its accuracy.
double noteToHzPrecise (double note) noexcept
{
    if (note <= -1500.0)
        return 0.0;
    if (note > 1499.0)
        note = 1499.0;
    return 8.175799 * std::exp (0.057762265 * note);
}

float fractionalPart (float x) noexcept
{
    return x - std::trunc (x);
}
} // namespace

void PitchShifter::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);

    channelStates.clear();
    for (int c = 0; c < channels; ++c)
    {
        auto state = std::make_unique<ChannelState>();
        state->ring.prepare ((float) rate, maxDelayMs);
        state->readerA.prepare ((float) rate);
        state->readerB.prepare ((float) rate);
        state->readerA.interpolation = DelayReader::linear;
        state->readerB.interpolation = DelayReader::linear;
        channelStates.push_back (std::move (state));
    }
}

void PitchShifter::reset()
{
    for (auto& state : channelStates)
    {
        state->ring.clear();
        state->phase = 0.0f;
    }
}

size_t PitchShifter::chunkLength (size_t n) const noexcept
{
    const auto parts = (size_t) std::max (subdivisions, 1);
    return std::max<size_t> ((n + parts - 1) / parts, 1);
}

float PitchShifter::sweepHeads (float phase, size_t o, size_t c, const PitchShifterParameters& parameters) noexcept
{
    const auto& window = parameters.window;
    const float windowMs = window.useBuffer ? window.buffer[0] : window.value;

    double shift = parameters.usePitch ? (double) parameters.pitch.at (o) : (double) semitones + (double) fineSemitones;
    if (! std::isfinite (shift))
        shift = 0.0;
    const double ratio = noteToHzPrecise (60.0 + shift) / noteToHzPrecise (60.0);

    // Cycles per sample; negative when transposing up, so the delay shrinks and the heads catch up
    // with the input. Whole cycles change no phase, so only the fraction is kept: an absurd ratio or
    // window cannot overflow the phases.
    const double increment = (1.0 - ratio) / ((double) windowMs * 0.001) / sampleRate;
    const float inc = std::isfinite (increment) ? (float) (increment - std::trunc (increment)) : 0.0f;

    // Head A's phase runs from phase by inc, negative phases wrapped into [0, 1); head B's is half a
    // sweep on. One pass forms both heads' delays and their gains' cosine arguments.
    const float lastSwept = vec::fractionKernel (phase + inc * (float) (c - 1));
    const float nextPhase = fractionalPart (inc + lastSwept);
    float* __restrict argumentsA = phasesA.data;
    float* __restrict argumentsB = phasesB.data;
    float* __restrict secondsA = delaysA.data;
    float* __restrict secondsB = delaysB.data;
    if (window.useBuffer)
    {
        const float* __restrict windows = window.buffer + o;
        for (size_t i = 0; i < c; ++i)
        {
            const float a = vec::fractionKernel (vec::fractionKernel (phase + inc * (float) (int) i) + 1.0f);
            const float b = vec::fractionKernel (a + 1.5f);
            secondsA[i] = a * windows[i] * 0.001f;
            secondsB[i] = b * windows[i] * 0.001f;
            argumentsA[i] = (a - 0.5f) * kPi;
            argumentsB[i] = (b - 0.5f) * kPi;
        }
    }
    else
    {
        const float windowSeconds = windowMs * 0.001f;
        for (size_t i = 0; i < c; ++i)
        {
            const float a = vec::fractionKernel (vec::fractionKernel (phase + inc * (float) (int) i) + 1.0f);
            const float b = vec::fractionKernel (a + 1.5f);
            secondsA[i] = a * windowSeconds;
            secondsB[i] = b * windowSeconds;
            argumentsA[i] = (a - 0.5f) * kPi;
            argumentsB[i] = (b - 0.5f) * kPi;
        }
    }

    // Gains cos(pi (phase - 0.5)): silent at both ends of a sweep, full in its middle.
    vec::cos (argumentsA, argumentsA, c);
    vec::cos (argumentsB, argumentsB, c);
    return nextPhase;
}

void PitchShifter::readHeads (ChannelState& state, float* x, size_t c) noexcept
{
    state.readerA.read (delaysA.data, state.headA.data, state.ring, (int) c);
    state.readerB.read (delaysB.data, state.headB.data, state.ring, (int) c);
    mixHeads (state, x, c);
}

void PitchShifter::mixHeads (ChannelState& state, float* x, size_t c) noexcept
{
    vec::mul (state.headA.data, phasesA.data, state.headA.data, c);
    multiplyAdd (state.headB.data, phasesB.data, state.headA.data, x, c);
}

void PitchShifter::process (float* samples, size_t numSamples, size_t channel, const PitchShifterParameters& parameters)
{
    if (samples == nullptr || channel >= channelStates.size())
        return;

    auto& state = *channelStates[channel];
    const auto n = std::min (numSamples, kMaxBlockSamples);
    const auto chunk = chunkLength (n);

    for (size_t o = 0; o < n; o += chunk)
    {
        const auto c = std::min (chunk, n - o);
        float* x = samples + o;

        // Written first, so that the heads can read this chunk's own samples.
        state.ring.write (x, (int) c);
        state.phase = sweepHeads (state.phase, o, c, parameters);
        readHeads (state, x, c);
    }
}

void PitchShifter::processPair (float* left, float* right, size_t numSamples, const PitchShifterParameters& parameters)
{
    if (left == nullptr || right == nullptr || channelStates.size() < 2)
    {
        process (left, numSamples, 0, parameters);
        process (right, numSamples, 1, parameters);
        return;
    }

    auto& stateL = *channelStates[0];
    auto& stateR = *channelStates[1];
    const auto n = std::min (numSamples, kMaxBlockSamples);
    const auto chunk = chunkLength (n);

    for (size_t o = 0; o < n; o += chunk)
    {
        const auto c = std::min (chunk, n - o);
        stateL.ring.write (left + o, (int) c);
        stateR.ring.write (right + o, (int) c);

        // Channels whose sweeps stand at the same phase (always, unless one was processed alone)
        // share the heads' delays and gains.
        const bool shared = std::memcmp (&stateL.phase, &stateR.phase, sizeof (float)) == 0;
        stateL.phase = sweepHeads (stateL.phase, o, c, parameters);
        if (shared)
        {
            // Their heads then read both rings at the same delays.
            stateR.phase = stateL.phase;
            DelayReader::readPair (stateL.readerA, stateL.headA.data, stateL.ring, stateR.readerA, stateR.headA.data,
                                   stateR.ring, delaysA.data, (int) c);
            DelayReader::readPair (stateL.readerB, stateL.headB.data, stateL.ring, stateR.readerB, stateR.headB.data,
                                   stateR.ring, delaysB.data, (int) c);
            mixHeads (stateL, left + o, c);
            mixHeads (stateR, right + o, c);
            continue;
        }
        readHeads (stateL, left + o, c);
        stateR.phase = sweepHeads (stateR.phase, o, c, parameters);
        readHeads (stateR, right + o, c);
    }
}
