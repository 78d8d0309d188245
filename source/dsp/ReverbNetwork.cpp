#include "ReverbNetwork.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every line is read before the same samples are written into it, so the lines work in chunks no
// longer than their shortest delay (128 samples): each read then sees samples already written, and
// the loop's delays stay exact whatever the length of the call.
constexpr size_t kLoopChunk = 64;

// The feedback gain on the four line outputs, the two inputs added to the first two, the Hadamard
// mix of the four as sums and differences of pairs into the lines' inputs, and the outputs (the
// right one when stereo), in one pass. Every buffer comes in as a restrict argument of its own:
// that is what lets the compiler vectorise the loop.
template <bool stereo>
void mixLines (const float* __restrict f0, const float* __restrict f1, const float* __restrict f2,
               const float* __restrict f3, const float* __restrict gains, const float* __restrict a,
               const float* __restrict b, float* __restrict in0, float* __restrict in1, float* __restrict in2,
               float* __restrict in3, float* __restrict left, float* __restrict right, float scale, size_t c) noexcept
{
    for (size_t i = 0; i < c; ++i)
    {
        const float g = gains[i];
        const float x0 = f0[i] * g + a[i];
        const float x1 = f1[i] * g + b[i];
        const float x2 = f2[i] * g;
        const float x3 = f3[i] * g;
        const float sum01 = x0 + x1;
        const float difference01 = x0 - x1;
        const float sum23 = x2 + x3;
        const float difference23 = x2 - x3;
        in0[i] = sum01 + sum23;
        in1[i] = difference01 + difference23;
        in2[i] = sum01 - sum23;
        in3[i] = difference01 - difference23;
        left[i] = (x0 + x2) * scale;
        if constexpr (stereo)
            right[i] = (x1 + x3) * scale;
    }
}

// |scale x fixed + modulation x depth|, in one pass.
void modulateTimes (const float* __restrict scale, float fixed, const float* __restrict modulation, float depth,
                    float* __restrict times, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        times[i] = std::fabs (modulation[i] * depth + scale[i] * fixed);
}
} // namespace

EarlyReflections::EarlyReflections() : DelayGroup<DelayLine> (1000.0f, kEarlyReflectionDelaysMs) {}

void EarlyReflections::prepare (int, double rate)
{
    DelayGroup<DelayLine>::prepare (1, rate);
}

void EarlyReflections::readThenWrite (size_t k, const float* input, float* out, size_t c, size_t offset)
{
    auto& line = *taps[k].line;
    vec::mulC (taps[k].delayTimes.data + offset, 0.001f, delaySeconds.data, c);
    line.readers[0].read (delaySeconds.data, out, line.buffers[0], (int) c);
    line.buffers[0].write (input, (int) c);
}

void EarlyReflections::process (float* a, float* x, size_t numSamples)
{
    if (a == nullptr || x == nullptr || taps[0].line->buffers.empty())
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    for (size_t o = 0; o < n; o += kLoopChunk)
    {
        const auto c = std::min (kLoopChunk, n - o);
        float* chunkA = a + o;
        float* chunkX = x + o;

        // Each stage delays one signal and folds it into the other as a sum and a difference.
        for (size_t k = 0; k < 3; ++k)
        {
            readThenWrite (k, chunkX, reflection.data, c, o);
            vec::sub (chunkA, reflection.data, chunkX, c);
            vec::add (chunkA, reflection.data, chunkA, c);
        }
        readThenWrite (3, chunkX, reflection.data, c, o);
        vec::copy (reflection.data, chunkX, c);
    }
}

namespace TandroDSP
{
Reverb::Reverb (float maxLineDelayMs) : DelayGroup<DelayLineDamped> (maxLineDelayMs, kReverbLineDelaysMs) {}

void Reverb::prepare (int channels, double rate)
{
    DelayGroup<DelayLineDamped>::prepare (1, rate);
    mono = channels <= 1;
    earlyReflections.prepare (1, rate);
}

void Reverb::reset()
{
    DelayGroup<DelayLineDamped>::reset();
    earlyReflections.reset();
}

void Reverb::setMinimumDelay (float samples)
{
    DelayGroup<DelayLineDamped>::setMinimumDelay (samples);
    earlyReflections.setMinimumDelay (samples);
}

void Reverb::writeLine (size_t line, const float* samples, int numSamples)
{
    if (line < lineCount && ! taps[line].line->buffers.empty())
        taps[line].line->buffers[0].write (samples, numSamples);
}

void Reverb::process (float* left, float* right, size_t numSamples, const float* reverbTime, const float* colour,
                      const float* damping)
{
    if (left == nullptr || (right == nullptr && ! mono) || reverbTime == nullptr || colour == nullptr
        || damping == nullptr || taps[0].line->buffers.empty() || numSamples == 0)
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);

    // After reverbTime seconds a signal has gone T / d times round the longest line and fallen by
    // 60 dB; the 0.5 undoes the gain of 2 of the unnormalised Hadamard matrix. A time that is not
    // positive leaves no feedback, and the gain never exceeds the lossless 0.5 (a negative delay
    // could ask for more).
    const float seconds = reverbTime[0];
    float target = 0.0f;
    if (seconds > 0.0f)
    {
        target = 0.5f * std::pow (0.001f, taps[3].delayMs * 0.001f / seconds);
        target = target >= 0.0f ? std::min (target, 0.5f) : 0.0f;
    }
    if (currentFeedback == target)
    {
        vec::set (target, feedbackGains.data, n);
    }
    else
    {
        vec::ramp (feedbackGains.data, n, currentFeedback, (target - currentFeedback) / (float) n);
        currentFeedback = target;
    }

    vec::copy (left, inputA.data, n);
    vec::copy (mono ? left : right, inputB.data, n);
    if (earlyReflectionsOn)
        earlyReflections.process (inputA.data, inputB.data, n);

    for (size_t o = 0; o < n; o += kLoopChunk)
    {
        const auto c = std::min (kLoopChunk, n - o);
        processChunk (left + o, mono ? nullptr : right + o, c, colour + o, damping + o, o);
    }
}

void Reverb::processChunk (float* left, float* right, size_t c, const float* colour, const float* damping, size_t o)
{
    for (size_t k = 0; k < lineCount; ++k)
    {
        auto& line = *taps[k].line;
        float* out = lineOutputs[k].data;
        // The damping filter reads its frequency at the first sample of the call only.
        line.dampingFrequency[0] = colour[0];
        vec::mulC (damping, 0.01f, line.damping.data, c);
        vec::mulC (taps[k].delayTimes.data + o, 0.001f, delaySeconds.data, c);
        line.readers[0].read (delaySeconds.data, out, line.buffers[0], (int) c);
    }
    // The lines are independent until the mix below: their damping runs two lines side by side.
    for (size_t k = 0; k + 1 < lineCount; k += 2)
        DelayLineDamped::processFeedbackSideBySide (*taps[k].line, lineOutputs[k].data, *taps[k + 1].line,
                                                    lineOutputs[k + 1].data, c);
    if (lineCount % 2 != 0)
        taps[lineCount - 1].line->processFeedback (lineOutputs[lineCount - 1].data, c, 0);
    static_assert (lineCount == 4, "the mix is written for four lines");
    const float* f[4] = { lineOutputs[0].data, lineOutputs[1].data, lineOutputs[2].data, lineOutputs[3].data };
    float* in[4] = { lineInputs[0].data, lineInputs[1].data, lineInputs[2].data, lineInputs[3].data };
    const float* gains = feedbackGains.data + o;
    if (right != nullptr)
        mixLines<true> (f[0], f[1], f[2], f[3], gains, inputA.data + o, inputB.data + o, in[0], in[1], in[2], in[3], left,
                        right, lineScale, c);
    else
        mixLines<false> (f[0], f[1], f[2], f[3], gains, inputA.data + o, inputB.data + o, in[0], in[1], in[2], in[3],
                         left, nullptr, lineScale, c);
    for (size_t k = 0; k < lineCount; ++k)
        writeLine (k, lineInputs[k].data, (int) c);
}
} // namespace TandroDSP

void ShimmerReverb::prepare (int channels, double rate)
{
    TandroDSP::Reverb::prepare (channels, rate);
    setInterpolation (DelayReader::linear);
    earlyReflections.setInterpolation (DelayReader::linear);
}

void ShimmerReverb::modulateTaps (const float* roomSize, const float* const* modulation, size_t numSamples)
{
    if (roomSize == nullptr || numSamples == 0)
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);

    // 0.624 at room size 0, 2.184 at 50, 3.745 at 100.
    vec::addC (roomSize, 20.0f, roomScale.data, n);
    vec::divC (roomScale.data, 32.046154f, roomScale.data, n);

    const auto scaleTaps = [&] (auto& group, const std::array<float, 4>& fixedMs, float depthMs) {
        for (size_t k = 0; k < lineCount; ++k)
        {
            float* times = group.taps[k].delayTimes.data;
            const float fixed = fixedMs[k];
            group.taps[k].delayMs = roomScale.data[0] * fixed;
            if (modulation != nullptr && modulation[k] != nullptr)
            {
                // A negated signal at the depth is the signal at the negated depth, to the bit.
                modulateTimes (roomScale.data, fixed, modulation[k], depthMs * modulationPolarity[k], times, n);
            }
            else
            {
                vec::mulC (roomScale.data, fixed, times, n);
            }
        }
    };
    scaleTaps (*this, kReverbLineDelaysMs, 1.25f);
    // Switched-off reflections read no times.
    if (earlyReflectionsOn)
        scaleTaps (earlyReflections, kEarlyReflectionDelaysMs, 1.2f);
}
