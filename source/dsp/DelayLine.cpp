#include "DelayLine.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void DelayBuffer::prepare (float rate, float maxMilliseconds)
{
    sampleRate = rate;
    maxDelayMs = maxMilliseconds;

    // Written so that NaN and negative sizes land on one sample.
    const double asked = (double) rate * (double) maxMilliseconds * 0.001;
    const auto samples = asked >= 1.0 ? (uint32_t) std::min (asked, 1.0e8) : 1u;
    length = (samples + 3u) / 4u * 4u + (uint32_t) kDelayLatencySamples;

    allocatedSize = length + (uint32_t) kGuardSamples;
    data.assign (allocatedSize, 0.0f);
    writeIndex = kGuardSamples;
    ready = true;
}

void DelayBuffer::clear() noexcept
{
    std::fill (data.begin(), data.end(), 0.0f);
}

void DelayBuffer::write (const float* samples, int numSamples) noexcept
{
    if (! ready || samples == nullptr || numSamples <= 0)
        return;

    const int end = (int) length + kGuardSamples;
    while (numSamples > 0)
    {
        if (writeIndex >= end)
            writeIndex -= (int) length;

        const int run = std::min (numSamples, end - writeIndex);
        vec::copy (samples, data.data() + writeIndex, (size_t) run);
        writeIndex += run;
        samples += run;
        numSamples -= run;
    }

    vec::copy (data.data() + length, data.data(), (size_t) kGuardSamples);
}

int DelayBuffer::wrap (int64_t position) const noexcept
{
    // Reads within one ring cycle of the write position (all but the most extreme) need one
    // addition at most; only the rest pay for a division.
    const auto ringLength = (int64_t) length;
    auto offset = position - kGuardSamples;
    if (offset < 0)
        offset += ringLength;
    if (offset < 0 || offset >= ringLength)
    {
        offset %= ringLength;
        if (offset < 0)
            offset += ringLength;
    }
    return (int) offset + kGuardSamples;
}

void DelayReader::prepare (float rate) noexcept
{
    readIndex = DelayBuffer::kGuardSamples;
    interpolation = fourPoint;
    sampleRate = rate;
    minimumDelay = (float) kDelayLatencySamples;
}

namespace
{
// Four-point third-order Lagrange between y1 (t = 0) and y2 (t = 1), with c = (1 - t) / 6.
inline float lagrange (float y0, float y1, float y2, float y3, float t, float c) noexcept
{
    const float slope = y2 - y1;
    return y1 + t * (slope - c * ((y3 - y0 - 3.0f * slope) * t + (y3 + 2.0f * y0 - 3.0f * y1)));
}
} // namespace

void DelayReader::readRun (const float* stored, const DelayBuffer& ring, int p, float t, float* out, int numSamples,
                           bool fourPoints) noexcept
{
    const int end = (int) ring.length + DelayBuffer::kGuardSamples;
    const float c = (1.0f - t) / 6.0f;
    while (numSamples > 0)
    {
        const int run = std::min (numSamples, end - p);
        const float* s = stored + p;
        if (fourPoints)
        {
            for (int i = 0; i < run; ++i)
                out[i] = lagrange (s[i], s[i - 1], s[i - 2], s[i - 3], t, c);
        }
        else
        {
            for (int i = 0; i < run; ++i)
                out[i] = s[i] + t * (s[i - 1] - s[i]);
        }
        out += run;
        numSamples -= run;
        p += run;
        if (p >= end)
            p -= (int) ring.length;
    }
}

void DelayReader::read (const float* delaySeconds, float* out, DelayBuffer& ring, int numSamples) noexcept
{
    if (! ring.ready || delaySeconds == nullptr || out == nullptr || numSamples <= 0)
        return;

    const DelayBuffer* rings[1] = { &ring };
    float* outs[1] = { out };
    readRings (delaySeconds, outs, rings, 1, numSamples);
}

void DelayReader::readPair (DelayReader& first, float* firstOut, DelayBuffer& firstRing, DelayReader& second,
                            float* secondOut, DelayBuffer& secondRing, const float* delaySeconds,
                            int numSamples) noexcept
{
    const bool inStep = firstRing.ready && secondRing.ready && firstRing.length == secondRing.length
                        && first.readIndex == second.readIndex && first.interpolation == second.interpolation
                        && std::memcmp (&first.sampleRate, &second.sampleRate, sizeof (float)) == 0
                        && std::memcmp (&first.minimumDelay, &second.minimumDelay, sizeof (float)) == 0;
    if (! inStep || delaySeconds == nullptr || firstOut == nullptr || secondOut == nullptr || numSamples <= 0)
    {
        first.read (delaySeconds, firstOut, firstRing, numSamples);
        second.read (delaySeconds, secondOut, secondRing, numSamples);
        return;
    }

    const DelayBuffer* rings[2] = { &firstRing, &secondRing };
    float* outs[2] = { firstOut, secondOut };
    first.readRings (delaySeconds, outs, rings, 2, numSamples);
    second.readIndex = first.readIndex;
}

void DelayReader::readRings (const float* delaySeconds, float* const* outs, const DelayBuffer* const* rings,
                             int ringCount, int numSamples) noexcept
{
    const DelayBuffer& ring = *rings[0];
    const auto ringLength = (float) ring.length;
    // The comparisons are written so that NaN lands on the lower bound, and the upper bound never
    // falls below the lower one, whatever the block length.
    float lo = minimumDelay >= 0.0f ? minimumDelay : 0.0f;
    lo = std::min (lo, ringLength);
    const float hi = std::max (lo, ringLength - (float) numSamples);

    const bool fourPoints = interpolation == fourPoint;

    // A delay that holds still over the block (a fixed time, a parameter at rest) reads one run of
    // consecutive positions at one fraction: the same arithmetic per sample as below, in loops
    // over contiguous memory.
    if (vec::isConstant (delaySeconds, (size_t) numSamples))
    {
        float delay = delaySeconds[0] * sampleRate;
        delay = delay > lo ? delay : lo;
        delay = delay < hi ? delay : hi;
        const float whole = std::floor (delay);
        const float t = delay - whole;
        const int p = ring.wrap ((int64_t) readIndex - (int64_t) whole - kDelayLatencySamples);
        for (int r = 0; r < ringCount; ++r)
            readRun (rings[r]->data.data(), *rings[r], p, t, outs[r], numSamples, fourPoints);
        readIndex = (int) (((int64_t) readIndex + numSamples) % (int64_t) ring.length);
        return;
    }

    // A moving delay in tiles: first every position and fraction of the tile in vector loops, then
    // the look-ups. The delay is clamped into [0, ring length], so its whole part is its conversion
    // to an integer, the same value floor gives.
    constexpr int kTile = 64;
    int positions[kTile];
    float fractions[kTile];
    const int ring32 = (int) ring.length;
    for (int o = 0; o < numSamples; o += kTile)
    {
        const int count = std::min (kTile, numSamples - o);
        // Where sample i of the block about to be written goes, minus the whole delay, as an offset
        // into the ring: within one ring length of it either way for all but extreme block lengths.
        const int base = readIndex + o - kDelayLatencySamples - DelayBuffer::kGuardSamples;
        int outside = 0;
        for (int i = 0; i < count; ++i)
        {
            float delay = delaySeconds[o + i] * sampleRate;
            delay = delay > lo ? delay : lo;
            delay = delay < hi ? delay : hi;
            const int whole = (int) delay;
            fractions[i] = delay - (float) whole;
            int offset = base + i - whole;
            outside |= (offset < -ring32) | (offset >= 2 * ring32);
            offset += offset < 0 ? ring32 : 0;
            offset -= offset >= ring32 ? ring32 : 0;
            positions[i] = offset + DelayBuffer::kGuardSamples;
        }
        if (outside != 0)
        {
            for (int i = 0; i < count; ++i)
            {
                float delay = delaySeconds[o + i] * sampleRate;
                delay = delay > lo ? delay : lo;
                delay = delay < hi ? delay : hi;
                positions[i] = ring.wrap ((int64_t) readIndex + o + i - (int64_t) delay - kDelayLatencySamples);
            }
        }

        for (int r = 0; r < ringCount; ++r)
        {
            const float* stored = rings[r]->data.data();
            float* tileOut = outs[r] + o;
            // The four-point read has one sample more latency than the linear one.
            if (fourPoints)
            {
                for (int i = 0; i < count; ++i)
                {
                    const float* s = stored + positions[i];
                    const float t = fractions[i];
                    tileOut[i] = lagrange (s[0], s[-1], s[-2], s[-3], t, (1.0f - t) / 6.0f);
                }
            }
            else
            {
                for (int i = 0; i < count; ++i)
                {
                    const float* s = stored + positions[i];
                    tileOut[i] = s[0] + fractions[i] * (s[-1] - s[0]);
                }
            }
        }
    }

    readIndex = (int) (((int64_t) readIndex + numSamples) % (int64_t) ring.length);
}

DelayLine::DelayLine (float maxDelayMilliseconds) : maxDelayMs (maxDelayMilliseconds) {}

void DelayLine::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);

    const auto count = (size_t) std::max (channels, 0);
    buffers.assign (count, DelayBuffer());
    readers.assign (count, DelayReader());
    for (size_t c = 0; c < count; ++c)
    {
        buffers[c].prepare ((float) rate, maxDelayMs);
        readers[c].prepare ((float) rate);
    }
}

void DelayLine::reset()
{
    for (auto& ring : buffers)
        ring.clear();
}

void DelayLine::processFeedback (float*, size_t, size_t) {}

void DelayLine::setInterpolation (int interpolation) noexcept
{
    for (auto& reader : readers)
        reader.interpolation = interpolation;
}

void DelayLine::process (float* samples, size_t numSamples, size_t channel, const DelayLineParameters& parameters)
{
    if (samples == nullptr || channel >= buffers.size())
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    auto& ring = buffers[channel];

    const auto& time = parameters.delayTime;
    if (time.useBuffer)
        vec::mulC (time.buffer, 0.001f, work.data, n);
    else
        vec::set (time.value * 0.001f, work.data, n);
    readers[channel].read (work.data, delayed.data, ring, (int) n);

    // w, the signal that goes into the ring: the shaped echo scaled by the feedback plus the input,
    // or without feedback the input alone (or, when holding, the echo going round again).
    const auto& feedback = parameters.feedback;
    const float* w = nullptr;
    if (time.useBuffer && feedback.useBuffer)
    {
        vec::copy (delayed.data, work.data, n);
        processFeedback (work.data, n, channel);
        multiplyAdd (work.data, feedback.buffer, samples, work.data, n);
        w = work.data;
    }
    else
    {
        float f = feedback.useBuffer ? feedback.buffer[0] : feedback.value;
        if (! std::isfinite (f))
            f = 0.0f;

        if (f != 0.0f)
        {
            vec::copy (delayed.data, work.data, n);
            processFeedback (work.data, n, channel);
            scaleAdd (work.data, f, samples, work.data, n);
            w = work.data;
        }
        else
        {
            w = parameters.hold ? delayed.data : samples;
        }
    }

    if (parameters.writeInput)
    {
        ring.write (w, (int) n);
        vec::copy (delayed.data, samples, n);
    }
    else
    {
        vec::copy (w, samples, n);
    }
}
