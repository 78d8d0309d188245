#include "GranularSampler.h"

#include "dsp/DSPMath.h"
#include "dsp/Random.h"
#include "dsp/VectorOps.h"
#include "SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The window phase of a grain whose clock phase is x and which runs shift behind the clock:
// x + shift, less one cycle where that reaches one.
inline float shiftedPhase (float x, float shift) noexcept
{
    const float y = x + shift;
    return y >= 1.0f ? y - 1.0f : y;
}

// Whether any frame of clock[0, n] has a shifted phase at or below the frame before's, for each
// grain's shift (half a cycle for the first, none for the second): the grain starts anew there.
// Both in one pass; the phases are taken on the fly, no buffer holds them.
std::array<bool, 2> anyWraps (const float* clock, size_t n) noexcept
{
    // The usual case first, in a cheaper pass: a clock that rises by more than 2^-21 every frame
    // and stays below one has both grains' phases rising with it (each rounds by at most 2^-24),
    // unless the first grain's crosses one in between, which its ends show.
    int irregular = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < n; ++i)
        irregular |= -(int) (! (clock[i + 1] - clock[i] > 0x1p-21f) || ! (clock[i + 1] < 1.0f));
    if (irregular == 0 && clock[0] < 1.0f && (clock[0] + 0.5f < 1.0f) == (clock[n] + 0.5f < 1.0f))
        return { false, false };

    uint32_t first = 0, second = 0;
    for (size_t i = 0; i < n; ++i)
    {
        first |= shiftedPhase (clock[i], 0.5f) >= shiftedPhase (clock[i + 1], 0.5f) ? 1u : 0u;
        second |= shiftedPhase (clock[i], 0.0f) >= shiftedPhase (clock[i + 1], 0.0f) ? 1u : 0u;
    }
    return { first != 0, second != 0 };
}

// A grain's stretch in one pass: positions = offsets + start, with sums above level replaced by
// level when held (as addC, then thresholdGT), and weights = window x amplitude.
void placeStretch (const float* __restrict offsets, float start, float* __restrict positions, size_t n, bool held,
                   float level, const float* __restrict window, float amplitude, float* __restrict weights) noexcept
{
    if (held)
        for (size_t i = 0; i < n; ++i)
        {
            const float x = offsets[i] + start;
            positions[i] = x > level ? level : x;
            weights[i] = window[i] * amplitude;
        }
    else
        for (size_t i = 0; i < n; ++i)
        {
            positions[i] = offsets[i] + start;
            weights[i] = window[i] * amplitude;
        }
}

// Whether every position lies strictly between 0 and length: the wrap leaves each as it is there
// (the quotient stays below one, its floor is +0), so it may be skipped. A zero, which the wrap
// would turn from -0 to +0, a NaN or an infinity does not count as inside.
bool insideSample (const float* positions, size_t n, float length) noexcept
{
    int outside = 0;
    for (size_t i = 0; i < n; ++i)
        outside |= (positions[i] > 0.0f && positions[i] < length) ? 0 : 1;
    return outside == 0;
}

constexpr float kTwoPi = 6.283185307f;
// The stored window phase of a cleared grain: above every real phase, so the next frame starts a
// grain, and only that one (a stored phase of 0 would start another on the frame after).
constexpr float kClearedPhase = 2.0f;

float bipolarDraw() noexcept
{
    return (Random::uniform01() - 0.5f) * 2.0f;
}

// vec::cosKernel (x * kTwoPi) for a phase x in [0, 1], to the bit, without its range check and
// with the reduction to the quadrant in single precision: the angle lies below 2 pi, so the
// quadrant is 0 to 4, its product with the first part of pi / 2 (17 bits) is exact, and so is the
// difference to the angle (the two lie within a factor two of each other); the second part's
// product is far below the rounding of the result. Checked against cosKernel for every float in
// [0, 1]: no difference.
inline float cosOfPhase (float x) noexcept
{
    const float a = x * kTwoPi;
    const float quadrant = (a * 0.636619772367581343f + 12582912.0f) - 12582912.0f;
    const float r = (a - quadrant * 0x1.921fbp+0f) - quadrant * 0x1.5110b4p-22f;
    return vec::cosOfReduced (r, (std::int32_t) quadrant);
}

// Hann window of the grain whose phase is the clock, 0.5 (1 + cos (2 pi (phase - 0.5))), and its
// complement, the other grain's, half a cycle apart: frames [0, n) from their clock phases.
inline void hannAndComplement (const float* clock, float* hann, float* complement, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const float h = cosOfPhase (clock[i]) * -0.5f + 0.5f;
        hann[i] = h;
        complement[i] = 1.0f - h;
    }
}

// Windows are made this many frames at a time, between the steps of the grains' offset chains,
// whose latency leaves room for them.
constexpr size_t kWindowChunk = 8;
} // namespace

float GranularSampler::grainLengthMs (const float* grainSizeMs, size_t i) noexcept
{
    // The GrainSize parameter's default stands in for a missing buffer; lengths outside
    // [4, 2000] ms, NaN included, are taken as the nearest bound.
    const float ms = grainSizeMs != nullptr ? grainSizeMs[i] : 200.0f;
    return ms > 4.0f ? std::min (ms, 2000.0f) : 4.0f;
}

GranularSampler::GranularSampler()
    : grainRanges (new std::pair<uint32_t, uint32_t>[kMaxBlockSamples]),
      // Zeroed (written) here, so that the audio thread never meets a fresh page.
      grainStarts (new uint16_t[(size_t) grainsPerChannel * kMaxBlockSamples]())
{
    vec::set (1.0f, ones.data, ones.capacity);
}

void GranularSampler::prepare (int channels, double rate)
{
    // The grains must exist before the base class resets the heads, which clears them.
    grains.assign ((size_t) (channels * grainsPerChannel), Grain {});
    grainClock = 0.0;
    vec::zero (window.data, window.capacity);
    Sampler::prepare (channels, rate);
}

void GranularSampler::resetHead (size_t h)
{
    Sampler::resetHead (h);
    // The grains follow the first head, the play position.
    if (h != 0)
        return;

    grainClock = 0.0;
    for (auto& g : grains)
    {
        g.phase = kClearedPhase;
        g.offset = 0.0f;
        // Each channel still plays the frames moved before the restart with its grains as they
        // were: while moving, they are cleared after the channels' play (see playGrains).
        if (! moving)
        {
            g.startPosition = 0.0f;
            g.amplitude = 0.0f;
        }
    }
    clearedAtEnd = moving;
}

void GranularSampler::computePitchRates (const float* pitch, size_t n) noexcept
{
    const float rootHz = noteToHz (rootNote);
    // A held pitch (the usual case) needs one conversion for the whole block.
    pitchRatesConstant = n > 0 && vec::isConstant (pitch, n);
    if (pitchRatesConstant)
    {
        vec::set (noteToHz (pitch[0]) / rootHz, pitchRates.data, n);
        return;
    }
    pitchRatios (pitch, rootHz, pitchRates.data, n);
}

void GranularSampler::processGranular (float* out, const float* gate, const float* pitch, const float* retrigger, size_t n,
                                       size_t c, const GranularParameters& parameters)
{
    if (c == 0)
        moveGranular (gate, pitch, retrigger, n, parameters);
    playGrains (out, nullptr, c, parameters.turbulence, parameters.volumeSpread);
}

void GranularSampler::moveGranular (const float* gate, const float* pitch, const float* retrigger, size_t n,
                                    const GranularParameters& parameters)
{
    startMoving (n);
    if (heads.empty())
        return;

    computePitchRates (pitch, n);
    // The play position moves at the speed, whatever the note.
    vec::copy (parameters.speed != nullptr ? parameters.speed : ones.data, rates.data, n);
    ratesConstant = false;

    auto& head = heads[0];
    // Only ping-pong turns the head round; otherwise the speed's sign alone sets the direction.
    if (loopMode != 2)
        head.backward = false;

    // A retrigger may restart the head and its grains: each stretch between two pulses is moved on
    // its own, so that the new grains begin at the pulse's frame. Pulses are rare.
    moving = true;
    const bool pulses = retrigger != nullptr && n > 1 && vec::anyAbove (retrigger + 1, n - 1, 0.0f);
    size_t segmentStart = 0;
    while (segmentStart < n)
    {
        size_t segmentEnd = pulses ? segmentStart + 1 : n;
        while (segmentEnd < n && ! (retrigger[segmentEnd] > 0.0f))
            ++segmentEnd;

        computeLoopPoints (head);
        bool unity = false;
        advanceReadHead (0, segmentStart, segmentEnd, gate, retrigger, true, positions.data, gains.data, unity);

        // Grains sound only while the play position is playing: usually all through the stretch.
        size_t i = segmentStart;
        while (i < segmentEnd)
        {
            while (! unity && i < segmentEnd && gains[i] == 0.0f)
                ++i;
            size_t runEnd = i;
            if (unity || vec::countAbove (gains.data + i, segmentEnd - i, 0.0f) == segmentEnd - i)
                runEnd = segmentEnd;
            while (runEnd < segmentEnd && gains[runEnd] != 0.0f)
                ++runEnd;
            if (runEnd > i)
                moveGrains (positions.data, i, runEnd, parameters.grainSizeMs);
            i = runEnd;
        }
        segmentStart = segmentEnd;
    }
    moving = false;

    head.displayGain = 1.0f;
    heads[1].displayGain = 0.0f;
}

bool GranularSampler::steadyGrainStarts (const float* turbulence, const float* volumeSpread, size_t n) noexcept
{
    return (turbulence == nullptr || vec::equalsThroughout (turbulence, n, 0.0f))
           && (volumeSpread == nullptr || vec::equalsThroughout (volumeSpread, n, 0.0f));
}

void GranularSampler::startMoving (size_t n) noexcept
{
    movedFrames = n;
    rangeCount = 0;
    startCount = 0;
    movedPlayPositions = nullptr;
    clearedAtEnd = false;
}

bool GranularSampler::grainsAlike (size_t a, size_t b) const noexcept
{
    const size_t channels = (size_t) numChannels;
    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
    {
        const auto& x = grains[a + j * channels];
        const auto& y = grains[b + j * channels];
        if (x.startPosition != y.startPosition || x.amplitude != y.amplitude)
            return false;
    }
    return true;
}

bool GranularSampler::playGrains (float* out, float* second, size_t c, const float* turbulence, const float* volumeSpread)
{
    const size_t n = movedFrames;
    vec::zero (out, n);
    if (c >= (size_t) numChannels || heads.empty())
        return false;

    const size_t channels = (size_t) numChannels;
    const bool alongside = second != nullptr && c + 1 < channels && steadyGrainStarts (turbulence, volumeSpread, n)
                           && grainsAlike (c, c + 1);
    if (alongside)
        vec::zero (second, n);

    // The channel's grains live in locals here: the buffers written could alias them.
    std::array<Grain, grainsPerChannel> own {};
    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
        own[j] = grains[c + j * channels];

    size_t d = 0;
    for (size_t r = 0; r < rangeCount; ++r)
    {
        const auto [from, to] = grainRanges[r];
        // Each grain in turn draws its starts and takes its read positions and window; then both are read.
        for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
            placeGrain (own[j], j, from, to, d, movedPlayPositions, turbulence, volumeSpread);
        readGrains (out, alongside ? second : nullptr, from, to, c);
    }

    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
    {
        if (clearedAtEnd)
        {
            own[j].startPosition = 0.0f;
            own[j].amplitude = 0.0f;
        }
        grains[c + j * channels] = own[j];
    }
    return alongside;
}

void GranularSampler::followGrains (size_t c) noexcept
{
    if (c == 0 || c >= (size_t) numChannels)
        return;
    // Every start draws a pan, whatever else it draws.
    const size_t channels = (size_t) numChannels;
    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
    {
        auto& g = grains[c + j * channels];
        const float pan = g.pan;
        g = grains[c - 1 + j * channels];
        g.pan = pan;
    }
    for (size_t d = 0; d < startCount; ++d)
        grains[c + (grainStarts[d] & grainBit ? 1u : 0u) * channels].pan = bipolarDraw();
}

void GranularSampler::readGrains (float* out, float* second, size_t from, size_t to, size_t c) noexcept
{
    readPairAndAdd (grainPositions[0].data, grainWindows[0].data, grainPositions[1].data, grainWindows[1].data, out, second,
                    from, to, c);
}

void GranularSampler::placeGrain (Grain& g, size_t j, size_t from, size_t to, size_t& d,
                                  const float* playPositions, const float* turbulence, const float* volumeSpread)
{
    const auto length = (float) sampleLength();
    const uint16_t grainFlag = j == 0 ? 0 : grainBit;
    const float* offsets = grainOffsets (j);
    // The grain whose phase is the clock has the Hann window, the other one its complement.
    const float* grainWindow = j == 0 ? clockStep.data + from : window.data + from;
    float* readPositions = grainPositions[j].data;
    float* w = grainWindows[j].data;

    // A stretch runs from one start to the next; the first may continue the grain of the frames before.
    float firstAmplitude = g.amplitude;
    for (size_t stretch = from; stretch < to;)
    {
        if (d < startCount && grainStarts[d] == (uint16_t) (stretch | grainFlag))
        {
            startGrain (g, playPositions[stretch], stretch, turbulence, volumeSpread, length);
            ++d;
        }
        const size_t end = d < startCount && (grainStarts[d] & grainBit) == grainFlag && (size_t) (grainStarts[d] & ~grainBit) < to
                               ? (size_t) (grainStarts[d] & ~grainBit)
                               : to;
        // Read positions from the start, held at the last frame without wrapping; the window times
        // the grain's level.
        const size_t frames = end - stretch;
        placeStretch (offsets + stretch, g.startPosition, readPositions + stretch, frames, wrapMode == 0, length - 1.0f,
                      grainWindow + (stretch - from), g.amplitude, w + stretch);
        if (stretch == from)
            firstAmplitude = g.amplitude;
        stretch = end;
    }

    if (wrapMode != 0 && length > 0.0f && ! insideSample (readPositions + from, to - from, length))
        for (size_t i = from; i < to; ++i)
            readPositions[i] -= length * std::floor (readPositions[i] / length);

    // The display shows the window times the level once more.
    g.displayAmplitude = firstAmplitude * w[from];
}

void GranularSampler::startGrain (Grain& g, float playPosition, size_t i, const float* turbulence, const float* volumeSpread,
                                  float length) noexcept
{
    g.startPosition = playPosition;
    if (turbulence != nullptr && turbulence[i] != 0.0f)
    {
        g.startPosition += bipolarDraw() * turbulence[i] * 0.5f * length;
    }
    g.amplitude = 1.0f;
    if (volumeSpread != nullptr && volumeSpread[i] != 0.0f)
    {
        const float level = 1.0f - Random::uniform01() * volumeSpread[i];
        g.amplitude = level * level;
    }
    g.pan = bipolarDraw();
}

bool GranularSampler::clockSumsExact (double clock, float lowest, float highest, size_t n) noexcept
{
    // The steps are floats, each a whole multiple of 2^-23 times the power of two at or below the
    // lowest; with the clock such a multiple too, every sum of them (and every sum less one cycle)
    // is a double of its own while below 2^53 of those units. A step of a cycle or more could wrap
    // the clock more than once: that is left to the frame-by-frame clock.
    if (n == 0 || ! (clock >= 0.0 && clock < 1.0) || ! (lowest >= std::numeric_limits<float>::min() && highest < 1.0f))
        return false;
    int unit = std::ilogb (lowest) - 23;
    if (clock != 0.0)
    {
        // The clock's lowest set bit, from its mantissa's trailing zeros.
        uint64_t bits = 0;
        std::memcpy (&bits, &clock, sizeof (bits));
        const auto biased = (int) ((bits >> 52) & 0x7ff);
        const uint64_t mantissa = (bits & ((uint64_t { 1 } << 52) - 1)) | (biased != 0 ? uint64_t { 1 } << 52 : 0);
        const int exponent = biased != 0 ? biased - 1075 : -1074;
        unit = std::min (unit, exponent + __builtin_ctzll (mantissa));
    }
    const double largest = clock + (double) n * (double) highest;
    return std::ilogb (largest) + 1 < 53 + unit;
}

void GranularSampler::runClock (size_t from, size_t to, const float* grainSizeMs) noexcept
{
    // One clock for every channel, advancing by one cycle per grain length; a grain lasts one cycle.
    const size_t count = to - from;
    const auto cyclesPerMsFrame = (float) (1000.0 / sampleRate);
    double clock = grainClock;

    if (grainSizeMs == nullptr || vec::isConstant (grainSizeMs + from, count))
    {
        const auto step = (double) (cyclesPerMsFrame / grainLengthMs (grainSizeMs, from));
        // While every sum is exact and the clock wraps at most once, each frame's phase can be
        // taken straight from the start: before the wrap and, one cycle less, after it.
        const double end = clock + (double) count * step;
        if (end < 2.0 && stepsExact (clock, step, count))
        {
            size_t wrap = count;
            if (end >= 1.0)
            {
                wrap = std::min (count, (size_t) std::max (0.0, std::ceil ((1.0 - clock) / step)));
                while (wrap > 0 && clock + (double) (wrap - 1) * step >= 1.0)
                    --wrap;
                while (wrap < count && clock + (double) wrap * step < 1.0)
                    ++wrap;
            }
            vec::rampRounded (clockBuffer.data + from, wrap, clock, step);
            vec::rampRounded (clockBuffer.data + from + wrap, count - wrap, clock - 1.0 + (double) wrap * step, step);
            grainClock = end >= 1.0 ? end - 1.0 : end;
            return;
        }
        vec::set ((float) step, clockStep.data + from, count);
    }
    else
    {
        for (size_t i = from; i < to; ++i)
            clockStep[i] = cyclesPerMsFrame / grainLengthMs (grainSizeMs, i);
    }

    // Every step lies between those of the longest and the shortest grain (the division rounds
    // monotonically).
    if (! clockSumsExact (clock, cyclesPerMsFrame / 2000.0f, cyclesPerMsFrame / 4.0f, count))
    {
        for (size_t i = from; i < to; ++i)
        {
            clockBuffer[i] = (float) clock;
            clock += (double) clockStep[i];
            if (clock >= 1.0)
                clock -= 1.0;
        }
        grainClock = clock;
        return;
    }

    // Every sum is exact, so the frames may be cut into four stretches whose clocks run side by side
    // (one add after another would wait on each): each starts from the sum of the steps before it,
    // one cycle less per wrap, which is the very value the frame-by-frame clock reaches there.
    const size_t quarter = count / 4;
    const float* steps = clockStep.data + from;
    float* phases = clockBuffer.data + from;
    std::array<double, 4> sums {};
    for (size_t i = 0; i < quarter; ++i)
        for (size_t q = 0; q < 3; ++q)
            sums[q] += (double) steps[q * quarter + i];
    std::array<double, 4> clocks {};
    clocks[0] = clock;
    for (size_t q = 1; q < 4; ++q)
    {
        double next = clocks[q - 1] + sums[q - 1];
        while (next >= 1.0)
            next -= 1.0;
        clocks[q] = next;
    }
    for (size_t i = 0; i < quarter; ++i)
        for (size_t q = 0; q < 4; ++q)
        {
            const size_t k = q * quarter + i;
            phases[k] = (float) clocks[q];
            clocks[q] += (double) steps[k];
            if (clocks[q] >= 1.0)
                clocks[q] -= 1.0;
        }
    clock = clocks[3];
    for (size_t k = 4 * quarter; k < count; ++k)
    {
        phases[k] = (float) clock;
        clock += (double) steps[k];
        if (clock >= 1.0)
            clock -= 1.0;
    }
    grainClock = clock;
}

void GranularSampler::moveGrains (const float* playPositions, size_t from, size_t to, const float* grainSizeMs)
{
    static_assert (grainsPerChannel == 2, "the windows below are made for two grains half a grain apart");
    if (to <= from)
        return;

    const size_t count = to - from;
    const size_t channels = (size_t) numChannels;
    const auto fileRatio = (float) ((sample != nullptr ? sample->sampleRate : sampleRate) / sampleRate);

    runClock (from, to, grainSizeMs);

    // How far a grain reads on per frame: the same for both grains.
    const float steadyStep = fileRatio * pitchRates[from];
    if (! pitchRatesConstant)
        vec::mulC (pitchRates.data + from, fileRatio, readSteps.data + from, count);

    grainRanges[rangeCount++] = { (uint32_t) from, (uint32_t) to };
    movedPlayPositions = playPositions;
    clearedAtEnd = false;

    // Where each grain starts anew: where its window phase is at or below the one before (its
    // clock wrapped), and at the first frame after a cleared grain.
    const size_t firstStart = startCount;
    std::array<size_t, grainsPerChannel> startsEnd {};
    const auto wraps = count > 1 ? anyWraps (clockBuffer.data + from, count - 1) : std::array<bool, 2> {};
    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
    {
        const auto& g = grains[j * channels];
        const uint16_t grainFlag = j == 0 ? 0 : grainBit;
        const float phaseShift = (float) ((size_t) grainsPerChannel - 1 - j) * 0.5f;
        const float* clock = clockBuffer.data;
        if (g.phase >= shiftedPhase (clock[from], phaseShift))
            grainStarts[startCount++] = (uint16_t) (from | grainFlag);
        if (wraps[j])
            for (size_t i = from + 1; i < to; ++i)
                if (shiftedPhase (clock[i - 1], phaseShift) >= shiftedPhase (clock[i], phaseShift))
                    grainStarts[startCount++] = (uint16_t) (i | grainFlag);
        const float phase = shiftedPhase (clock[to - 1], phaseShift);
        for (size_t c = 0; c < channels; ++c)
            grains[c + j * channels].phase = phase;
        startsEnd[j] = startCount;
    }

    // Frames read since each grain's start, one step at a time in single precision: both grains in
    // one pass, each a chain of its own. The windows are made as the chains go; the clock's steps
    // are spent, so their buffer takes the complement window.
    {
        const float* clock = clockBuffer.data;
        float* hann = window.data;
        float* complement = clockStep.data;
        size_t windowed = from;
        auto windowsThrough = [&] (size_t i) {
            if (i < windowed)
                return;
            if (to - windowed >= kWindowChunk)
                hannAndComplement (clock + windowed, hann + windowed, complement + windowed, kWindowChunk);
            else
                hannAndComplement (clock + windowed, hann + windowed, complement + windowed, to - windowed);
            windowed = std::min (windowed + kWindowChunk, to);
        };

        float o0 = grains[0].offset, o1 = grains[channels].offset;
        float* offsets0 = grainOffsets (0);
        float* offsets1 = grainOffsets (1);
        size_t next0 = firstStart, next1 = startsEnd[0];
        auto frameOf = [this] (size_t k) { return (size_t) (grainStarts[k] & ~grainBit); };
        for (size_t i = from; i < to;)
        {
            const size_t start0 = next0 < startsEnd[0] ? frameOf (next0) : to;
            const size_t start1 = next1 < startsEnd[1] ? frameOf (next1) : to;
            const size_t stop = std::min (start0, start1);
            while (i < stop)
            {
                windowsThrough (i);
                const size_t chunkEnd = std::min (stop, windowed);
                if (pitchRatesConstant)
                    for (; i < chunkEnd; ++i)
                    {
                        o0 += steadyStep;
                        o1 += steadyStep;
                        offsets0[i] = o0;
                        offsets1[i] = o1;
                    }
                else
                    for (; i < chunkEnd; ++i)
                    {
                        o0 += readSteps[i];
                        o1 += readSteps[i];
                        offsets0[i] = o0;
                        offsets1[i] = o1;
                    }
            }
            if (i == to)
                break;
            windowsThrough (i);
            const float step = pitchRatesConstant ? steadyStep : readSteps[i];
            if (start0 == i)
            {
                o0 = 0.0f;
                ++next0;
            }
            else
            {
                o0 += step;
            }
            if (start1 == i)
            {
                o1 = 0.0f;
                ++next1;
            }
            else
            {
                o1 += step;
            }
            offsets0[i] = o0;
            offsets1[i] = o1;
            ++i;
        }
        for (size_t c = 0; c < channels; ++c)
        {
            grains[c].offset = o0;
            grains[c + channels].offset = o1;
        }
    }
}

void GranularSampler::publishGrains (bool show) noexcept
{
    const auto length = (float) sampleLength();
    if (! show || grains.empty() || length == 0.0f || ! anyHeadPlaying())
    {
        shownGrainCount.store (0, std::memory_order_release);
        return;
    }

    const size_t channels = (size_t) numChannels;
    const size_t shownChannelCount = std::min (channels, maxShownGrains / (size_t) grainsPerChannel);
    int count = 0;
    for (size_t j = 0; j < (size_t) grainsPerChannel; ++j)
    {
        for (size_t c = 0; c < shownChannelCount; ++c)
        {
            const auto& g = grains[c + j * channels];
            auto& record = shownGrains[(size_t) count];
            shownChannels[(size_t) count].store ((int) c, std::memory_order_relaxed);
            record[0].store (g.startPosition / length, std::memory_order_relaxed);
            record[1].store (g.pan, std::memory_order_relaxed);
            record[2].store (g.displayAmplitude, std::memory_order_relaxed);
            ++count;
        }
    }
    shownGrainCount.store (count, std::memory_order_release);
}

std::vector<GrainDisplay> GranularSampler::getGrains() const
{
    std::vector<GrainDisplay> result;
    const int count = shownGrainCount.load (std::memory_order_acquire);
    for (int k = 0; k < count; ++k)
    {
        const auto& record = shownGrains[(size_t) k];
        result.push_back ({ shownChannels[(size_t) k].load (std::memory_order_relaxed),
                            record[0].load (std::memory_order_relaxed), record[1].load (std::memory_order_relaxed),
                            record[2].load (std::memory_order_relaxed) });
    }
    return result;
}
