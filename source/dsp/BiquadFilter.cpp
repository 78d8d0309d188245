#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kSqrt2 = 1.41421356237f;

// Finite, with both poles strictly inside the unit circle (the stability triangle of a1, a2). The
// comparisons fail for NaN.
bool isUsable (const BiquadCoefficients& c) noexcept
{
    return std::fabs (c.fb2) < 1.0f && std::fabs (c.fb1) < 1.0f + c.fb2 && std::isfinite (c.ff0)
           && std::isfinite (c.ff1) && std::isfinite (c.ff2);
}

// Two direct-form sections, one per lane, with the same coefficients: one sample each, the same
// arithmetic in both lanes, so that a step is one pair of vector operations.
struct SectionPair
{
    alignas (16) double in1[2];
    alignas (16) double in2[2];
    alignas (16) double out1[2];
    alignas (16) double out2[2];

    void step (const double (&in)[2], double (&out)[2], double b0, double b1, double b2, double a1, double a2) noexcept
    {
#pragma omp simd
        for (int lane = 0; lane < 2; ++lane)
        {
            out[lane] = b0 * in[lane] + b1 * in1[lane] + b2 * in2[lane] - a1 * out1[lane] - a2 * out2[lane];
            in2[lane] = in1[lane];
            in1[lane] = in[lane];
            out2[lane] = out1[lane];
            out1[lane] = out[lane];
        }
    }
};
} // namespace

void BiquadCoefficients::design (float frequencyHz, float resonanceDb, float gainDb, BiquadType type) noexcept
{
    const float k = std::tan (kPi * frequencyHz / sampleRate);
    const float k2 = k * k;
    const float q = std::pow (10.0f, resonanceDb / 20.0f);
    const float kq = k / q;

    // The five types that share the resonant denominator 1 + K/Q + K^2.
    const auto setResonant = [&] (float b0, float b1, float b2) {
        const float n = 1.0f / (1.0f + kq + k2);
        ff0 = b0 * n;
        ff1 = b1 * n;
        ff2 = b2 * n;
        fb1 = 2.0f * (k2 - 1.0f) * n;
        fb2 = (1.0f - kq + k2) * n;
    };

    switch (type)
    {
        case BiquadType::lowpass:
            setResonant (k2, 2.0f * k2, k2);
            break;

        case BiquadType::highpass:
            setResonant (1.0f, -2.0f, 1.0f);
            break;

        case BiquadType::bandpass:
            setResonant (kq, 0.0f, -kq);
            break;

        case BiquadType::notch:
            setResonant (1.0f + k2, 2.0f * (k2 - 1.0f), 1.0f + k2);
            break;

        case BiquadType::allpass:
            setResonant (1.0f - kq + k2, 2.0f * (k2 - 1.0f), 1.0f);
            ff2 = 1.0f; // (1 + K/Q + K^2) x n, exactly
            break;

        case BiquadType::peak:
        {
            const float v = std::pow (10.0f, std::fabs (gainDb) / 20.0f);
            const float boost = gainDb >= 0.0f ? v * kq : kq;
            const float cut = gainDb >= 0.0f ? kq : v * kq;
            const float n = 1.0f / (1.0f + cut + k2);
            ff0 = (1.0f + boost + k2) * n;
            ff1 = 2.0f * (k2 - 1.0f) * n;
            ff2 = (1.0f - boost + k2) * n;
            fb1 = ff1;
            fb2 = (1.0f - cut + k2) * n;
            break;
        }

        case BiquadType::lowShelf:
        {
            const float v = std::pow (10.0f, std::fabs (resonanceDb) / 20.0f);
            const float root = std::sqrt (2.0f * v) * k;
            if (resonanceDb >= 0.0f)
            {
                const float n = 1.0f / (1.0f + kSqrt2 * k + k2);
                ff0 = (1.0f + root + v * k2) * n;
                ff1 = 2.0f * (v * k2 - 1.0f) * n;
                ff2 = (1.0f - root + v * k2) * n;
                fb1 = 2.0f * (k2 - 1.0f) * n;
                fb2 = (1.0f - kSqrt2 * k + k2) * n;
            }
            else
            {
                const float n = 1.0f / (1.0f + root + v * k2);
                ff0 = (1.0f + kSqrt2 * k + k2) * n;
                ff1 = 2.0f * (k2 - 1.0f) * n;
                ff2 = (1.0f - kSqrt2 * k + k2) * n;
                fb1 = 2.0f * (v * k2 - 1.0f) * n;
                fb2 = (1.0f - root + v * k2) * n;
            }
            break;
        }

        case BiquadType::highShelf:
        {
            const float v = std::pow (10.0f, std::fabs (resonanceDb) / 20.0f);
            const float root = std::sqrt (2.0f * v) * k;
            if (resonanceDb >= 0.0f)
            {
                const float n = 1.0f / (1.0f + kSqrt2 * k + k2);
                ff0 = (v + root + k2) * n;
                ff1 = 2.0f * (k2 - v) * n;
                ff2 = (v - root + k2) * n;
                fb1 = 2.0f * (k2 - 1.0f) * n;
                fb2 = (1.0f - kSqrt2 * k + k2) * n;
            }
            else
            {
                const float n = 1.0f / (v + root + k2);
                ff0 = (1.0f + kSqrt2 * k + k2) * n;
                ff1 = 2.0f * (k2 - 1.0f) * n;
                ff2 = (1.0f - kSqrt2 * k + k2) * n;
                fb1 = 2.0f * (k2 - v) * n;
                fb2 = (v - root + k2) * n;
            }
            break;
        }

        default:
            break;
    }
}

void DirectFormBiquadState::filter (float* samples, size_t numSamples, const BiquadCoefficients& c) noexcept
{
    const double b0 = c.ff0, b1 = c.ff1, b2 = c.ff2, a1 = c.fb1, a2 = c.fb2;

    // The feed-forward sum b0 x + b1 x1 + b2 x2 of every sample depends on the inputs only, so it is
    // formed for a whole piece at once, where it vectorises; the recursion then subtracts the feedback
    // terms in the same order as the full expression, which keeps the result to the bit.
    constexpr size_t kPiece = 64;
    double inputs[kPiece + 2];
    double feedForward[kPiece];

    for (size_t offset = 0; offset < numSamples; offset += kPiece)
    {
        float* x = samples + offset;
        const size_t m = std::min (kPiece, numSamples - offset);

        // inputs[k + 2] is sample k of the piece, inputs[0] and inputs[1] the two before it.
        inputs[0] = x2;
        inputs[1] = x1;
        for (size_t k = 0; k < m; ++k)
            inputs[k + 2] = x[k];
        for (size_t k = 0; k < m; ++k)
            feedForward[k] = b0 * inputs[k + 2] + b1 * inputs[k + 1] + b2 * inputs[k];

        // The recursion keeps its outputs in double and they are rounded to float in a pass of
        // their own, which vectorises; unrolled by two, the memory needs no copying between samples.
        double last = y1, beforeLast = y2;
#pragma GCC unroll 2
        for (size_t k = 0; k < m; ++k)
        {
            const double y = feedForward[k] - a1 * last - a2 * beforeLast;
            beforeLast = last;
            last = y;
            feedForward[k] = y;
        }
        for (size_t k = 0; k < m; ++k)
            x[k] = (float) feedForward[k];
        y1 = last;
        y2 = beforeLast;
        x1 = inputs[m + 1];
        x2 = inputs[m];
    }
}

template <typename Lanes>
void DirectFormBiquadState::keepLanes (DirectFormBiquadState& lane0, DirectFormBiquadState& lane1, const Lanes& in1,
                                       const Lanes& in2, const Lanes& out1, const Lanes& out2) noexcept
{
    lane0.x1 = in1[0];
    lane0.x2 = in2[0];
    lane0.y1 = out1[0];
    lane0.y2 = out2[0];
    lane1.x1 = in1[1];
    lane1.x2 = in2[1];
    lane1.y1 = out1[1];
    lane1.y2 = out2[1];
}

void DirectFormBiquadState::filterCascade (DirectFormBiquadState& next, float* samples, size_t numSamples,
                                           const BiquadCoefficients& c) noexcept
{
    const double b0 = c.ff0, b1 = c.ff1, b2 = c.ff2, a1 = c.fb1, a2 = c.fb2;

    // Lane 0 is this section, lane 1 the next one, which runs kLag samples behind: in step i this
    // section filters sample i and writes its output, rounded to float, back in place, while the next
    // section filters what this one wrote for sample i - kLag. Both lanes do the same arithmetic, so
    // a step is one pair of vector operations, and with the lag the next section's input is ready
    // long before it is needed: a step waits only for the feedback of the step before.
    constexpr size_t kLag = 4;
    SectionPair pair { { x1, next.x1 }, { x2, next.x2 }, { y1, next.y1 }, { y2, next.y2 } };
    auto& in1 = pair.in1;
    auto& in2 = pair.in2;
    auto& out1 = pair.out1;
    auto& out2 = pair.out2;

    // One sample through the section of one lane.
    const auto step = [&] (size_t lane, float& sample) {
        const double x = sample;
        const double y = b0 * x + b1 * in1[lane] + b2 * in2[lane] - a1 * out1[lane] - a2 * out2[lane];
        in2[lane] = in1[lane];
        in1[lane] = x;
        out2[lane] = out1[lane];
        out1[lane] = y;
        sample = (float) y;
    };

    // This section alone on the first samples.
    const size_t lead = std::min (kLag, numSamples);
    for (size_t i = 0; i < lead; ++i)
        step (0, samples[i]);

#pragma GCC unroll 4
    for (size_t i = kLag; i < numSamples; ++i)
    {
        alignas (16) const double in[2] = { (double) samples[i], (double) samples[i - kLag] };
        alignas (16) double out[2];
        pair.step (in, out, b0, b1, b2, a1, a2);
        samples[i] = (float) out[0];
        samples[i - kLag] = (float) out[1];
    }

    // The next section alone on the last samples.
    for (size_t i = numSamples - lead; i < numSamples; ++i)
        step (1, samples[i]);

    keepLanes (*this, next, in1, in2, out1, out2);
}

void DirectFormBiquadState::filterPair (DirectFormBiquadState& other, float* a, float* b, size_t numSamples,
                                        const BiquadCoefficients& c) noexcept
{
    const double b0 = c.ff0, b1 = c.ff1, b2 = c.ff2, a1 = c.fb1, a2 = c.fb2;

    // Lane 0 is this section on a, lane 1 the other on b: the same arithmetic as filter, in the same
    // order, so a sample of both lanes is one pair of vector operations.
    SectionPair pair { { x1, other.x1 }, { x2, other.x2 }, { y1, other.y1 }, { y2, other.y2 } };
    auto& in1 = pair.in1;
    auto& in2 = pair.in2;
    auto& out1 = pair.out1;
    auto& out2 = pair.out2;

#pragma GCC unroll 4
    for (size_t i = 0; i < numSamples; ++i)
    {
        alignas (16) const double in[2] = { (double) a[i], (double) b[i] };
        alignas (16) double out[2];
        pair.step (in, out, b0, b1, b2, a1, a2);
        a[i] = (float) out[0];
        b[i] = (float) out[1];
    }

    keepLanes (*this, other, in1, in2, out1, out2);
}

void DirectFormBiquadState::filterCascadePair (DirectFormBiquadState& next, DirectFormBiquadState& otherFirst,
                                               DirectFormBiquadState& otherNext, float* a, float* b, size_t numSamples,
                                               const BiquadCoefficients& c) noexcept
{
    // filterCascade's scheme on two channels at once: one vector holds the first sections of a and b,
    // another the next sections, which run kLag samples behind on the first ones' outputs. Those
    // outputs, rounded to float as filterCascade writes them, stay in registers instead of going
    // through the buffers: only the next sections write.
    using Pair = double __attribute__ ((vector_size (16)));
    constexpr size_t kLag = 4;
    const Pair b0 = { c.ff0, c.ff0 }, b1 = { c.ff1, c.ff1 }, b2 = { c.ff2, c.ff2 }, a1 = { c.fb1, c.fb1 },
               a2 = { c.fb2, c.fb2 };
    using FloatPair = float __attribute__ ((vector_size (8)));
    // As one vector conversion each way: written element by element, GCC 12's -O3 drops the round
    // trip altogether.
    const auto rounded = [] (Pair y) noexcept { return __builtin_convertvector (__builtin_convertvector (y, FloatPair), Pair); };

    Pair in1 = { x1, otherFirst.x1 }, in2 = { x2, otherFirst.x2 }, out1 = { y1, otherFirst.y1 },
         out2 = { y2, otherFirst.y2 };
    Pair nextIn1 = { next.x1, otherNext.x1 }, nextIn2 = { next.x2, otherNext.x2 }, nextOut1 = { next.y1, otherNext.y1 },
         nextOut2 = { next.y2, otherNext.y2 };

    // The first sections' rounded outputs that the next sections have yet to filter, oldest first.
    Pair pending[kLag];

    const auto first = [&] (size_t i) noexcept {
        const Pair x = __builtin_convertvector ((FloatPair { a[i], b[i] }), Pair);
        const Pair y = b0 * x + b1 * in1 + b2 * in2 - a1 * out1 - a2 * out2;
        in2 = in1;
        in1 = x;
        out2 = out1;
        out1 = y;
        return rounded (y);
    };
    const auto second = [&] (size_t i, Pair x) noexcept {
        const Pair y = b0 * x + b1 * nextIn1 + b2 * nextIn2 - a1 * nextOut1 - a2 * nextOut2;
        nextIn2 = nextIn1;
        nextIn1 = x;
        nextOut2 = nextOut1;
        nextOut1 = y;
        const FloatPair output = __builtin_convertvector (y, FloatPair);
        a[i] = output[0];
        b[i] = output[1];
    };

    // The first sections alone on the first samples.
    const size_t lead = std::min (kLag, numSamples);
    for (size_t i = 0; i < lead; ++i)
        pending[i] = first (i);

    // In groups of kLag, so the pending outputs keep fixed places.
    size_t i = kLag;
    for (; i + kLag <= numSamples; i += kLag)
    {
#pragma GCC unroll 4
        for (size_t k = 0; k < kLag; ++k)
        {
            const Pair x = pending[k];
            pending[k] = first (i + k);
            second (i + k - kLag, x);
        }
    }
    // The rest, fewer than kLag samples.
    size_t oldest = 0;
    for (; i < numSamples; ++i)
    {
        const Pair x = pending[oldest];
        pending[oldest] = first (i);
        second (i - kLag, x);
        oldest = (oldest + 1) % kLag;
    }

    // The next sections alone on the last samples.
    for (size_t k = 0; k < lead; ++k)
        second (numSamples - lead + k, pending[(oldest + k) % kLag]);

    keepLanes (*this, otherFirst, in1, in2, out1, out2);
    keepLanes (next, otherNext, nextIn1, nextIn2, nextOut1, nextOut2);
}

bool DirectFormBiquadState::sameMemory (const DirectFormBiquadState& other) const noexcept
{
    const double mine[] = { x1, x2, y1, y2 };
    const double theirs[] = { other.x1, other.x2, other.y1, other.y2 };
    return std::memcmp (mine, theirs, sizeof (mine)) == 0;
}

void BiquadFilter::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);

    if ((float) rate != coefficients.sampleRate)
    {
        coefficients.sampleRate = (float) rate;
        dirty = true;
    }

    preparedChannels = std::max (channels, 0);
    states.assign ((size_t) preparedChannels * (size_t) std::max (stages, 0), DirectFormBiquadState());
}

void BiquadFilter::reset()
{
    for (auto& state : states)
        state.reset();
}

void BiquadFilter::clear() noexcept
{
    for (auto& state : states)
        state.clear();
}

void BiquadFilter::updateCoefficients (float frequency, float resonance, float gain, size_t chunkIndex) noexcept
{
    const float nyquistLimit = kMaximumFrequencyRatio * coefficients.sampleRate;
    const float lowest = kMinimumFrequencyRatio * coefficients.sampleRate;
    // Written so that NaN lands on the lowest frequency.
    frequency = frequency > lowest ? std::min (frequency, nyquistLimit) : lowest;

    if (! dirty && frequency == cachedFrequency && resonance == cachedResonance && gain == cachedGain
        && (int) type == cachedType)
        return;

    cachedFrequency = frequency;
    cachedResonance = resonance;
    cachedGain = gain;
    cachedType = (int) type;
    dirty = false;

    // A design that came out non-finite or unstable (a non-finite resonance or gain, an extreme shelf
    // gain near the lowest frequency) is ignored: the sections keep the coefficients they had.
    // Each of the eight types sets every coefficient, so its design depends on the parameters and
    // the rate alone and can be taken from an earlier channel's chunk; any other type leaves them as
    // they were and is designed afresh.
    const int typeIndex = (int) type;
    if (typeIndex < 0 || typeIndex > (int) BiquadType::allpass)
    {
        BiquadCoefficients designed = coefficients;
        designed.design (frequency, resonance, gain, type);
        if (isUsable (designed))
            coefficients = designed;
        coefficientsFollowDesign = false;
        return;
    }

    auto& d = designs[chunkIndex % kRememberedDesigns];
    if (! (d.type == typeIndex && d.frequency == frequency && d.resonance == resonance && d.gain == gain
           && d.sampleRate == coefficients.sampleRate))
    {
        d.coefficients = coefficients;
        d.coefficients.design (frequency, resonance, gain, type);
        d.usable = isUsable (d.coefficients);
        d.frequency = frequency;
        d.resonance = resonance;
        d.gain = gain;
        d.sampleRate = coefficients.sampleRate;
        d.type = typeIndex;
    }
    if (d.usable)
        coefficients = d.coefficients;
    coefficientsFollowDesign = d.usable;
}

void BiquadFilter::process (float* samples, size_t numSamples, size_t channel, const BiquadFilterParameters& parameters)
{
    if (channel >= (size_t) preparedChannels || numSamples == 0)
        return;

    forEachChunk (parameters, numSamples, [&] (size_t offset, size_t length) {
        filterSections (samples + offset, length, channel);
        return true;
    });
}

void BiquadFilter::processStereo (float* left, float* right, size_t numSamples, const BiquadFilterParameters& parameters)
{
    if (preparedChannels < 2 || numSamples == 0 || left == right)
    {
        process (left, numSamples, 0, parameters);
        process (right, numSamples, 1, parameters);
        return;
    }

    forEachChunk (parameters, numSamples, [&] (size_t offset, size_t length) {
        // Channel 1 would start from the coefficients channel 0 ended with, not from those channel 0
        // started with: the two see the same coefficients in every chunk only once a usable design
        // is in place from the first chunk on. Otherwise they go one after the other; designing the
        // first chunk again finds it cached and changes nothing.
        if (offset == 0 && ! coefficientsFollowDesign)
        {
            process (left, numSamples, 0, parameters);
            process (right, numSamples, 1, parameters);
            return false;
        }

        filterSectionsSideBySide (*this, 0, left + offset, *this, 1, right + offset, length);
        return true;
    });
}

void BiquadFilter::processSideBySide (BiquadFilter& first, float* firstSamples, const BiquadFilterParameters& firstParameters,
                                      BiquadFilter& second, float* secondSamples,
                                      const BiquadFilterParameters& secondParameters, size_t numSamples)
{
    const auto oneChunk = [numSamples] (const BiquadFilter& f, const BiquadFilterParameters& p) {
        return f.chunkLength (p, numSamples) >= numSamples;
    };
    if (&first == &second || ! oneChunk (first, firstParameters) || ! oneChunk (second, secondParameters)
        || first.preparedChannels < 1 || second.preparedChannels < 1 || first.stageCount() != second.stageCount()
        || numSamples == 0)
    {
        first.process (firstSamples, numSamples, 0, firstParameters);
        second.process (secondSamples, numSamples, 0, secondParameters);
        return;
    }

    // One chunk each; the filters are independent, so only their coefficients must agree.
    first.designChunk (firstParameters, 0, 0);
    second.designChunk (secondParameters, 0, 0);
    const auto& a = first.coefficients;
    const auto& b = second.coefficients;
    if (a.ff0 == b.ff0 && a.ff1 == b.ff1 && a.ff2 == b.ff2 && a.fb1 == b.fb1 && a.fb2 == b.fb2)
    {
        filterSectionsSideBySide (first, 0, firstSamples, second, 0, secondSamples, numSamples);
        return;
    }
    first.filterSections (firstSamples, numSamples, 0);
    second.filterSections (secondSamples, numSamples, 0);
}

void BiquadFilter::filterSections (float* samples, size_t numSamples, size_t channel) noexcept
{
    // Sections in pairs, side by side; an odd one left over on its own.
    const size_t sections = stageCount();
    size_t s = 0;
    for (; s + 1 < sections; s += 2)
        state (channel, s).filterCascade (state (channel, s + 1), samples, numSamples, coefficients);
    if (s < sections)
        state (channel, s).filter (samples, numSamples, coefficients);
    for (s = 0; s < sections; ++s)
        state (channel, s).afterChunk();
}

void BiquadFilter::filterSectionsSideBySide (BiquadFilter& first, size_t firstChannel, float* a, BiquadFilter& second,
                                             size_t secondChannel, float* b, size_t numSamples) noexcept
{
    // Both with first's coefficients, which the caller has found to be second's too.
    const auto& c = first.coefficients;
    const size_t sections = first.stageCount();
    size_t s = 0;
    for (; s + 1 < sections; s += 2)
        first.state (firstChannel, s)
            .filterCascadePair (first.state (firstChannel, s + 1), second.state (secondChannel, s),
                                second.state (secondChannel, s + 1), a, b, numSamples, c);
    if (s < sections)
        first.state (firstChannel, s).filterPair (second.state (secondChannel, s), a, b, numSamples, c);
    for (s = 0; s < sections; ++s)
    {
        first.state (firstChannel, s).afterChunk();
        second.state (secondChannel, s).afterChunk();
    }
}

bool BiquadFilter::sameMemory (size_t channelA, size_t channelB) const noexcept
{
    if (channelA >= (size_t) preparedChannels || channelB >= (size_t) preparedChannels)
        return false;
    for (size_t s = 0; s < stageCount(); ++s)
        if (! state (channelA, s).sameMemory (state (channelB, s)))
            return false;
    return true;
}

void BiquadFilter::copyMemory (size_t fromChannel, size_t toChannel) noexcept
{
    if (fromChannel >= (size_t) preparedChannels || toChannel >= (size_t) preparedChannels)
        return;
    for (size_t s = 0; s < stageCount(); ++s)
        state (toChannel, s) = state (fromChannel, s);
}
