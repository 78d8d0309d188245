#include "Sampler.h"

#include "dsp/DSPMath.h"
#include "dsp/VectorOps.h"
#include "SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// noteToHz's constants: notes above the highest are taken as it, and a note's frequency is the
// lowest note's times e^(k note).
constexpr float kHighestNote = 1499.0f;
constexpr float kNoteToExponent = 0.057762265f;
constexpr float kLowestNoteHz = 8.175799f;

// How much of a span each position has covered from an origin, in double precision rounded to
// float: dst[i] = (a[i] - origin) / span, or (origin - a[i]) / span measured downwards. A span of 0
// gives 1 for a position past the origin and 0 for any other.
void coveredShare (const double* a, double origin, double span, bool downwards, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const double distance = downwards ? origin - a[i] : a[i] - origin;
        dst[i] = span == 0.0 ? (distance > 0.0 ? 1.0f : 0.0f) : (float) (distance / span);
    }
}

// A finite double's bits: x = mantissa x 2^exponent, with the mantissa a whole number.
struct DoubleBits
{
    explicit DoubleBits (double x) noexcept
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &x, sizeof (bits));
        const auto biased = (int) ((bits >> 52) & 0x7ff);
        mantissa = bits & ((uint64_t { 1 } << 52) - 1);
        exponent = -1074;
        if (biased != 0)
        {
            mantissa |= uint64_t { 1 } << 52;
            exponent = biased - 1075;
        }
    }

    // The exponent of the lowest set bit: x is a whole multiple of 2 to it. x must not be 0.
    int lowestBit() const noexcept
    {
        uint64_t m = mantissa;
        int zeros = 0;
        for (int width : { 32, 16, 8, 4, 2, 1 })
        {
            if ((m & ((uint64_t { 1 } << width) - 1)) == 0)
            {
                zeros += width;
                m >>= width;
            }
        }
        return exponent + zeros;
    }

    // |x| lies below 2 to this.
    int bound() const noexcept { return exponent + 53; }

    uint64_t mantissa = 0;
    int exponent = 0;
};
using Quad = float __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));

inline Quad loadQuad (const float* a) noexcept
{
    Quad q;
    std::memcpy (&q, a, sizeof (q));
    return q;
}

inline void storeQuad (float* a, Quad q) noexcept { std::memcpy (a, &q, sizeof (q)); }

// The sample f read at four frames, whole[k] + fraction[k], by linear interpolation: a + (b - a) x
// fraction, with a and b the values at whole[k] and the one after.
inline Quad interpolateQuad (const float* f, const int32_t* whole, const float* fraction) noexcept
{
    auto pairAt = [f] (int32_t k) noexcept {
        FloatPair p;
        std::memcpy (&p, f + k, sizeof (p));
        return p;
    };
    const Quad low = __builtin_shufflevector (pairAt (whole[0]), pairAt (whole[1]), 0, 1, 2, 3);
    const Quad high = __builtin_shufflevector (pairAt (whole[2]), pairAt (whole[3]), 0, 1, 2, 3);
    const Quad a = __builtin_shufflevector (low, high, 0, 2, 4, 6);
    const Quad b = __builtin_shufflevector (low, high, 1, 3, 5, 7);
    return a + (b - a) * loadQuad (fraction);
}
} // namespace

bool Sampler::stepsExact (double start, double step, size_t n) noexcept
{
    if (! std::isfinite (start) || ! std::isfinite (step) || step == 0.0)
        return false;
    // Every sum is a whole multiple of the coarsest power of two that divides both terms; below
    // 2^52 of those units (a margin of one bit, also for k step) each is a double of its own.
    const int stepUnit = DoubleBits (step).lowestBit();
    const int unit = start == 0.0 ? stepUnit : std::min (DoubleBits (start).lowestBit(), stepUnit);
    const double largest = std::max (std::fabs (start), std::fabs (start + (double) n * step));
    return DoubleBits (largest).bound() <= 52 + unit;
}

Sampler::Sampler()
    : positionsDouble (new double[kMaxBlockSamples]()),
      readIndices (new int32_t[kMaxBlockSamples]()),
      secondReadIndices (new int32_t[kMaxBlockSamples]())
{
}

void Sampler::setSampleStart (float percent) noexcept { sampleStart = std::clamp (percent, 0.0f, 100.0f); }
void Sampler::setSampleEnd (float percent) noexcept { sampleEnd = std::clamp (percent, 0.0f, 100.0f); }
void Sampler::setLoopStart (float percent) noexcept { loopStart = std::clamp (percent, 0.0f, 100.0f); }
void Sampler::setLoopCrossfade (float percent) noexcept { loopCrossfade = std::clamp (percent, 0.0f, 97.0f); }

void Sampler::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    heads.assign (2, ReadHead {});
    previousGate.assign (2, 0.0f);
    reset();
}

void Sampler::reset()
{
    headReads = {};
    for (size_t h = 0; h < heads.size(); ++h)
    {
        auto& head = heads[h];
        // A second head waits until its first head reaches the fade-out zone and starts it there;
        // were it marked as playing, it would start early, at the top of that sub-block.
        head.playing = h == 0;
        head.crossfading = false;
        head.backward = false;
        head.displayGain = 0.0f;
        previousGate[h] = 0.0f;
        resetHead (h);
    }
}

uint64_t Sampler::sampleLength() const noexcept
{
    return sample != nullptr ? sample->length : 0;
}

void Sampler::computeLoopPoints (ReadHead& head) const noexcept
{
    const double length = (double) sampleLength();
    const double offset = offsetModulation != nullptr ? std::trunc (offsetModulation[0]) : 0.0;
    auto point = [&] (float percent) { return std::clamp (offset + (double) percent, 0.0, 100.0) / 100.0 * length; };

    head.start = point (sampleStart);
    head.end = point (sampleEnd);
    head.loopStart = point (loopStart);
    if (head.end - head.loopStart < 512.0)
    {
        head.loopStart -= 512.0;
        head.loopLength = 512.0;
    }
    else
    {
        head.loopLength = head.end - head.loopStart;
    }
}

void Sampler::resetHead (size_t h)
{
    if (h >= heads.size())
        return;
    auto& head = heads[h];
    computeLoopPoints (head);

    const bool firstHead = h == 0;
    double position;
    if (firstHead && ! head.crossfading)
        position = head.start;
    else if (! firstHead && loopMode == 2)
        position = head.end;
    else
        position = head.loopStart;

    head.position = (double) (float) position;
    head.enteredLoop = false;
}

bool Sampler::anyHeadPlaying() const noexcept
{
    return std::any_of (heads.begin(), heads.end(), [] (const ReadHead& h) { return h.playing; });
}

void Sampler::computeRates (const float* pitch, size_t n) noexcept
{
    const float rootHz = noteToHz (rootNote);
    ratesConstant = vec::isConstant (pitch, n);
    if (ratesConstant)
        vec::set (noteToHz (pitch[0]) / rootHz, rates.data, n); // a held note without glide or bends
    else
        pitchRatios (pitch, rootHz, rates.data, n);
}

void Sampler::pitchRatios (const float* pitch, float rootHz, float* ratios, size_t n) noexcept
{
    // The steps of notesToHz and the division by the root in three passes instead of six: the
    // arithmetic before the exponentials and that after them each vectorise in one loop, with the
    // operations in notesToHz's order. Notes at or below -1500 are 0 Hz, as noteToHz has them.
    for (size_t i = 0; i < n; ++i)
        ratios[i] = (pitch[i] > kHighestNote ? kHighestNote : pitch[i]) * kNoteToExponent;
    vec::exp (ratios, ratios, n);
    for (size_t i = 0; i < n; ++i)
    {
        const float ratio = ratios[i] * kLowestNoteHz / rootHz;
        ratios[i] = pitch[i] <= -1500.0f ? 0.0f : ratio;
    }
}

void Sampler::process (float* out, const float* gate, const float* pitch, const float* retrigger, size_t n, size_t c)
{
    if (c == 0)
    {
        processStereo (out, nullptr, gate, pitch, retrigger, n);
        return;
    }
    vec::zero (out, n);
    if (! heads.empty() && c < (size_t) numChannels)
        readHeads (out, nullptr, n, c);
}

void Sampler::processStereo (float* left, float* right, const float* gate, const float* pitch, const float* retrigger,
                             size_t n)
{
    vec::zero (left, n);
    if (right != nullptr)
        vec::zero (right, n);
    headReads = {};
    if (heads.empty() || n == 0)
        return;

    computeRates (pitch, n);

    std::array<size_t, 2> list { 0, 1 };
    size_t count = loopMode != 0 ? 2 : 1;
    if (count == 2 && ! heads[0].playing && heads[1].playing)
        std::swap (list[0], list[1]);

    heads[1].backward = loopMode == 2;
    heads[0].backward = false;

    bool partnerEnteredFadeOut = false;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t h = list[k];
        auto& head = heads[h];
        const size_t partner = 1 - h;
        float* headPositions = k == 0 ? positions.data : secondPositions.data;
        float* headGains = k == 0 ? gains.data : secondGains.data;

        const bool runs = h == 0 || heads[0].crossfading;
        if (! runs)
        {
            head.displayGain = 0.0f;
            continue;
        }

        size_t s = 0;
        if (k == 1 && ! head.playing)
        {
            // A stopped head whose partner did not reach its fade-out zone in this sub-block stays
            // silent; it only keeps following the gate and the crossfade setting.
            if (! partnerEnteredFadeOut)
            {
                previousGate[h] = gate[n - 1] > 0.0f ? 1.0f : 0.0f;
                head.crossfadePercent = loopCrossfade;
                head.displayGain = 0.0f;
                continue;
            }
            s = (size_t) heads[partner].crossfadeStartFrame;
            if (s >= n)
                s = 0;
        }

        bool unity = false;
        const bool entered = advanceReadHead (h, s, n, gate, retrigger, false, headPositions, headGains, unity);
        if (k == 0)
            partnerEnteredFadeOut = entered;
        head.displayGain = head.playing ? (unity ? 1.0f : headGains[s]) : 0.0f;

        const double x = (double) head.crossfadePercent * 0.005 * head.loopLength;
        const double last = headPositions[n - 1];
        const bool inFadeOut = head.backward ? last < head.loopStart + x : last >= head.end - x;
        if (loopMode != 0 && inFadeOut && ! heads[partner].playing)
            resetHead (partner);

        headReads[k] = { true, unity, s };
    }
    readHeads (left, right, n, 0);
}

void Sampler::readHeads (float* out, float* second, size_t n, size_t c) noexcept
{
    for (size_t k = 0; k < headReads.size(); ++k)
    {
        const auto& read = headReads[k];
        if (! read.read)
            continue;
        // Gains of 1 leave every sample as it is.
        const float* weights = read.unity ? nullptr : (k == 0 ? gains.data : secondGains.data);
        readAndAdd (k == 0 ? positions.data : secondPositions.data, weights, out, second, read.from, n, c);
    }
}

bool Sampler::eventFree (size_t from, size_t to, const float* gate, const float* retrigger, float gateBefore) noexcept
{
    const size_t n = to - from;
    if (retrigger != nullptr && vec::anyAbove (retrigger + from, n, 0.0f))
        return false;
    // A gate that holds still can start a note at its first frame only.
    if (vec::isConstant (gate + from, n))
        return ! (gate[from] == 1.0f && gateBefore == 0.0f);
    for (size_t i = from; i < to; ++i)
    {
        if (gate[i] == 1.0f && gateBefore == 0.0f)
            return false;
        gateBefore = gate[i] > 0.0f ? 1.0f : 0.0f;
    }
    return true;
}

void Sampler::stepPositions (const ReadHead& head, size_t from, size_t to, double rateRatio) noexcept
{
    const double sign = head.backward ? -1.0 : 1.0;
    double position = head.position;
    double* out = positionsDouble.get();
    if (ratesConstant)
    {
        const double step = (double) (float) ((double) rates[from] * rateRatio) * sign;
        for (size_t i = from; i < to; ++i)
        {
            position += step;
            out[i] = position;
        }
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        position += (double) (float) ((double) rates[i] * rateRatio) * sign;
        out[i] = position;
    }
}

namespace
{
// The flags of a head that change while it runs through a sub-block.
struct HeadRun
{
    bool playing = false;
    bool crossfading = false;
    float crossfadePercent = 0.0f;
    float crossfadeStartFrame = 0.0f;
    bool enteredFadeOut = false;
};

// The end and seam rules of one frame at the head's new position: updates the run's flags and
// returns the frame's gain before the equal-power shaping. firstCrossfading is the voice's first
// head's flag, which a second head follows.
float frameGain (HeadRun& run, double position, size_t i, const ReadHead& head, bool isFirst, bool looping,
                 bool firstCrossfading, float loopCrossfade) noexcept
{
    if (! looping || (isFirst ? run.crossfading : firstCrossfading))
        run.playing = head.backward ? position >= head.loopStart : position < head.end;

    if (! run.playing)
        run.crossfadePercent = loopCrossfade;

    float g = run.playing ? 1.0f : 0.0f;
    if (! looping)
        return g;

    const double x = (double) run.crossfadePercent * 0.005 * head.loopLength;
    const bool nearEnd = position >= head.end - x;
    const bool nearLoopStart = position < head.loopStart + x;
    if (! nearEnd && ! nearLoopStart)
        return g;

    // Without a crossfade a head sounds up to its seam and not at or past it, so two passes never
    // overlap.
    auto fade = [x] (double distance) { return x == 0.0 ? (distance > 0.0 ? 1.0f : 0.0f) : (float) (distance / x); };
    auto enterFadeOut = [&] {
        run.crossfading = true;
        run.crossfadeStartFrame = std::min ((float) i, run.crossfadeStartFrame);
        run.enteredFadeOut = true;
        g = fade (head.end - position);
    };
    if (isFirst && ! run.crossfading && nearEnd)
    {
        enterFadeOut();
    }
    else
    {
        if (nearLoopStart)
            g = fade (position - head.loopStart);
        if (nearEnd)
            enterFadeOut();
    }
    return g;
}
// The seam rules over frames [from, to) of a forward head whose positions (stepped) never fall and
// whose fade length stays put. follows: the head takes the playing rule from the first frame on.
void passSeamsForward (const double* stepped, const ReadHead& head, bool follows, bool isFirst, size_t from, size_t to,
                       HeadRun& run, float* headPositions, float* headGains) noexcept
{
    // Positions that never fall and a fade length that stays put make the per-frame rules fall into
    // three stretches: the fade-in zone, the middle, and the fade-out zone, which wins where they
    // meet. Until the fade-out the rule for playing sees only positions before the end.
    const double x = (double) run.crossfadePercent * 0.005 * head.loopLength;
    auto firstReaching = [&] (double level) {
        return (size_t) (std::partition_point (stepped + from, stepped + to, [level] (double p) { return p < level; }) - stepped);
    };
    const size_t fadeOut = firstReaching (head.end - x);
    const size_t fadeInEnd = std::min (firstReaching (head.loopStart + x), fadeOut);

    // A head that follows the playing rule (its first head, or itself once crossfading) plays
    // before the fade-out.
    const bool playingBefore = follows || run.playing;
    coveredShare (stepped + from, head.loopStart, x, false, headGains + from, fadeInEnd - from);
    vec::set (playingBefore ? 1.0f : 0.0f, headGains + fadeInEnd, fadeOut - fadeInEnd);
    coveredShare (stepped + fadeOut, head.end, x, true, headGains + fadeOut, to - fadeOut);
    vec::convert (stepped + from, headPositions + from, to - from);

    // The flags after the last frame: the fade-out sets crossfading, which a first head then follows.
    const size_t last = to - 1;
    const bool followsLast = last > fadeOut && fadeOut < to ? (isFirst || follows) : follows;
    run.playing = followsLast ? stepped[last] < head.end : playingBefore;
    if (fadeOut < to)
    {
        run.crossfading = true;
        run.enteredFadeOut = true;
        run.crossfadeStartFrame = std::min ((float) fadeOut, run.crossfadeStartFrame);
    }
}

} // namespace

bool Sampler::passSeams (size_t h, size_t from, size_t to, float* headPositions, float* headGains) noexcept
{
    auto& head = heads[h];
    const bool isFirst = h == 0;
    const bool looping = loopMode != 0;
    // Nothing here moves the first head while a second head runs.
    const bool firstCrossfading = heads[0].crossfading;
    HeadRun run { head.playing, head.crossfading, head.crossfadePercent, head.crossfadeStartFrame };

    const double* stepped = positionsDouble.get();
    if (looping && ! head.backward && ratesConstant && run.crossfadePercent == loopCrossfade && from < to
        && std::isfinite (stepped[from]) && std::isfinite (stepped[to - 1]) && stepped[from] >= head.position)
        passSeamsForward (stepped, head, isFirst ? run.crossfading : firstCrossfading, isFirst, from, to, run, headPositions,
                          headGains);
    else
        for (size_t i = from; i < to; ++i)
        {
            headGains[i] = frameGain (run, stepped[i], i, head, isFirst, looping, firstCrossfading, loopCrossfade);
            headPositions[i] = (float) stepped[i];
        }

    head.position = stepped[to - 1];
    head.playing = run.playing;
    head.crossfading = run.crossfading;
    head.crossfadePercent = run.crossfadePercent;
    head.crossfadeStartFrame = run.enteredFadeOut ? run.crossfadeStartFrame : 0.0f;
    return run.enteredFadeOut;
}

bool Sampler::advanceReadHead (size_t h, size_t from, size_t to, const float* gate, const float* retrigger, bool inPlaceLoop,
                               float* headPositions, float* headGains, bool& unity)
{
    auto& head = heads[h];
    head.crossfadeStartFrame = (float) to;
    unity = false;

    if (sampleEnd == 0.0f)
    {
        head.displayGain = 0.0f;
        vec::zero (headPositions + from, to - from);
        vec::zero (headGains + from, to - from);
        return false;
    }

    if (inPlaceLoop)
    {
        unity = advanceInPlace (h, from, to, gate, retrigger, headPositions, headGains);
        return false;
    }
    if (from >= to)
    {
        head.crossfadeStartFrame = 0.0f;
        return false;
    }

    const size_t other = 1 - h;
    const bool isFirst = h == 0;
    const bool looping = loopMode != 0;
    const double rateRatio = (sample != nullptr ? sample->sampleRate : sampleRate) / sampleRate;
    float gateBefore = previousGate[h];

    // Most sub-blocks only move a playing head along: no note start, no retrigger, no seam, no end.
    // Those need none of the per-frame decisions; a stretch without events that meets a seam or
    // the end takes the per-frame rules without the event handling.
    if (eventFree (from, to, gate, retrigger, gateBefore))
    {
        previousGate[h] = gate[to - 1] > 0.0f ? 1.0f : 0.0f;

        // A steady step whose sums are exact has its positions without a pass of their own.
        const size_t n = to - from;
        const double step = (double) (float) ((double) rates[from] * rateRatio) * (head.backward ? -1.0 : 1.0);
        const bool exact = ratesConstant && stepsExact (head.position, step, n);
        if (! exact)
            stepPositions (head, from, to, rateRatio);

        const double first = exact ? head.position + step : positionsDouble[from];
        const double last = exact ? head.position + (double) n * step : positionsDouble[to - 1];
        const double x = looping ? (double) head.crossfadePercent * 0.005 * head.loopLength : 0.0;
        const bool staysPlaying = head.backward ? last >= head.loopStart : last < head.end;
        const bool clearOfSeams = ! looping
                                  || (head.backward ? (first < head.end - x && last >= head.loopStart + x)
                                                    : (first >= head.loopStart + x && last < head.end - x));
        if (head.playing && staysPlaying && clearOfSeams)
        {
            if (exact)
                vec::rampRounded (headPositions + from, n, first, step);
            else
                vec::convert (positionsDouble.get() + from, headPositions + from, n);
            head.position = last;
            head.crossfadeStartFrame = 0.0f;
            unity = true;
            return false;
        }

        if (exact)
            stepPositions (head, from, to, rateRatio);
        const bool entered = passSeams (h, from, to, headPositions, headGains);
        vec::clamp (headGains + from, headGains + from, to - from, 0.0f, 1.0f);
        vec::sqrt (headGains + from, headGains + from, to - from);
        return entered;
    }

    // The loop is per sample, so the head's state lives in locals; the rare events that reset
    // heads (retrigger, note start) write it back, go through the head itself and reload it.
    HeadRun run { head.playing, head.crossfading, head.crossfadePercent, head.crossfadeStartFrame };
    double position = head.position;
    const bool backward = head.backward;
    const bool& firstCrossfading = heads[0].crossfading;

    auto store = [&] {
        head.position = position;
        head.playing = run.playing;
        head.crossfading = run.crossfading;
        head.crossfadePercent = run.crossfadePercent;
        head.crossfadeStartFrame = run.crossfadeStartFrame;
    };
    auto load = [&] {
        position = head.position;
        run.crossfadePercent = head.crossfadePercent;
    };

    for (size_t i = from; i < to; ++i)
    {
        const bool retriggered = retrigger != nullptr && retrigger[i] > 0.0f;
        const bool noteStart = gate[i] == 1.0f && gateBefore == 0.0f;

        if (retriggered || noteStart)
        {
            store();
            if (retriggered && retriggerMode)
            {
                resetHead (h);
            }
            else if (retriggered && gateBefore == 0.0f)
            {
                resetHead (h);
                resetHead (other);
            }
            if (noteStart)
            {
                computeLoopPoints (head);
                head.crossfadePercent = loopCrossfade;
                head.position = isFirst ? head.start : (backward ? head.end : head.loopStart);
            }
            load();
        }

        if (! noteStart)
            position += (double) (float) ((double) rates[i] * rateRatio) * (backward ? -1.0 : 1.0);

        gateBefore = gate[i] > 0.0f ? 1.0f : 0.0f;
        headGains[i] = frameGain (run, position, i, head, isFirst, looping, firstCrossfading, loopCrossfade);
        headPositions[i] = (float) position;
    }
    store();
    previousGate[h] = gateBefore;

    vec::clamp (headGains + from, headGains + from, to - from, 0.0f, 1.0f);
    vec::sqrt (headGains + from, headGains + from, to - from);

    if (! run.enteredFadeOut)
        head.crossfadeStartFrame = 0.0f;
    return run.enteredFadeOut;
}

bool Sampler::advanceInPlaceSteadily (size_t h, size_t from, size_t to, const float* gate, const float* retrigger,
                                      float* headPositions)
{
    // The usual stretch: no note start, no retrigger, one rate, and no seam or end within reach.
    const size_t n = to - from;
    auto& head = heads[h];
    if (n == 0 || (retrigger != nullptr && vec::anyAbove (retrigger + from, n, 0.0f))
        || (gate[from] == 1.0f && previousGate[h] == 0.0f) || ! vec::isConstant (gate + from, n)
        || ! vec::isConstant (rates.data + from, n))
        return false;

    const double rateRatio = (sample != nullptr ? sample->sampleRate : sampleRate) / sampleRate;
    const auto step = (float) ((double) rates[from] * rateRatio);
    const double signedStep = head.backward ? -(double) step : (double) step;
    const double reach = head.position + signedStep * (double) n;
    const double lowest = loopMode != 0 && head.enteredLoop ? head.loopStart : head.start;
    // Inside the bounds no seam rule applies (a position due to jump lies on or beyond one); a
    // step's margin on either side keeps rounding of the reach from hiding a seam.
    const double margin = std::fabs (signedStep);
    const bool inside = std::min (head.position, reach) - margin >= lowest && std::max (head.position, reach) + margin < head.end;
    if (! inside)
        return false;

    if (stepsExact (head.position, signedStep, n))
    {
        vec::rampRounded (headPositions + from, n, head.position + signedStep, signedStep);
        head.position += (double) n * signedStep;
    }
    else
    {
        double position = head.position;
        for (size_t i = from; i < to; ++i)
        {
            position += signedStep;
            headPositions[i] = (float) position;
        }
        head.position = position;
    }
    head.playing = true;
    previousGate[h] = gate[from] > 0.0f ? 1.0f : 0.0f;
    return true;
}

bool Sampler::advanceInPlace (size_t h, size_t from, size_t to, const float* gate, const float* retrigger, float* headPositions,
                              float* headGains)
{
    auto& head = heads[h];
    head.crossfadeStartFrame = 0.0f;
    if (advanceInPlaceSteadily (h, from, to, gate, retrigger, headPositions))
        return true;

    const size_t other = 1 - h;
    const double rateRatio = (sample != nullptr ? sample->sampleRate : sampleRate) / sampleRate;
    const bool looping = loopMode != 0;
    const bool pingPong = loopMode == 2;

    for (size_t i = from; i < to; ++i)
    {
        if (retrigger != nullptr && retrigger[i] > 0.0f)
        {
            if (retriggerMode)
            {
                resetHead (h);
            }
            else if (previousGate[h] == 0.0f)
            {
                resetHead (h);
                resetHead (other);
            }
        }

        // The rate may be negative: the position then moves backwards.
        const auto step = (float) ((double) rates[i] * rateRatio);
        const double signedStep = head.backward ? -(double) step : (double) step;
        const bool movingBack = signedStep < 0.0;

        if (gate[i] == 1.0f && previousGate[h] == 0.0f)
        {
            computeLoopPoints (head);
            head.crossfadePercent = loopCrossfade;
            // A note keeps the running position unless it has left the loop; a head placed back
            // into it plays inside the loop from then on.
            if (! looping)
            {
                head.position = head.start;
            }
            else if (head.position >= head.end)
            {
                head.position = head.loopStart;
                head.enteredLoop = true;
            }
            else if (movingBack && head.position <= head.loopStart)
            {
                head.position = head.end - 1.0;
                head.enteredLoop = true;
            }
        }
        else if (looping && ! pingPong && head.position >= head.end)
        {
            head.position = head.loopStart;
        }
        else if (looping && ! pingPong && head.enteredLoop && movingBack && head.position <= head.loopStart)
        {
            head.position = head.end - 1.0;
        }
        else
        {
            head.position += signedStep;
        }

        if (looping)
        {
            // Ping-pong turns at either seam; forward looping leaves the jump to the next frame.
            if (head.position >= head.end)
            {
                if (pingPong)
                {
                    head.position = head.end;
                    if (signedStep > 0.0)
                        head.backward = ! head.backward;
                }
                head.enteredLoop = true;
            }
            else if (head.position < (head.enteredLoop ? head.loopStart : head.start))
            {
                head.position = head.enteredLoop ? head.loopStart : head.start;
                if (pingPong && movingBack)
                    head.backward = ! head.backward;
                head.enteredLoop = true;
            }
            head.playing = true;
        }
        else
        {
            // Without a loop the position runs out at the end, or, moving backwards, at the start.
            head.playing = movingBack ? head.position >= head.start : head.position < head.end;
        }

        if (! head.playing)
            head.crossfadePercent = loopCrossfade;

        previousGate[h] = gate[i] > 0.0f ? 1.0f : 0.0f;
        headPositions[i] = (float) head.position;
        headGains[i] = head.playing ? 1.0f : 0.0f;
    }
    return false;
}

void Sampler::readAndAdd (const float* pos, const float* weights, float* out, float* secondOut, size_t from, size_t to,
                          size_t c) noexcept
{
    const size_t n = to - from;
    const bool both = secondOut != nullptr;
    const uint64_t length = sampleLength();
    if (n > 0 && length > 0 && sample->numChannels > 0 && ! reverse)
    {
        // Positions that all lie inside the sample, read forwards, need no per-frame checks. They
        // lie below the sample's largest length, far below 2^31; a NaN the scan passed over reads
        // frame 0.
        float lo = 0.0f, hi = 0.0f;
        vec::minMax (pos + from, n, lo, hi);
        if (lo >= 0.0f && (double) hi < (double) length - 1.0)
        {
            const auto channels = (size_t) sample->numChannels;
            const float* frames = sample->channels[c % channels];
            const float* second = sample->channels[(c + 1) % channels];
            const int32_t* whole = readIndices.get() + from;
            const float* fraction = readFractions.data + from;
            SamplerPositions::splitPositions (pos + from, readIndices.get() + from, readFractions.data + from, n);
            float* o = out + from;
            float* o2 = both ? secondOut + from : nullptr;
            auto at = [&] (const float* f, size_t i) {
                const float a = f[whole[i]];
                return a + (f[whole[i] + 1] - a) * fraction[i];
            };
            // Four frames at a time as in readPairAndAdd, the rest one by one.
            const size_t vectorEnd = n & ~(size_t) 3;
            if (weights == nullptr)
            {
                if (both)
                {
                    for (size_t i = 0; i < vectorEnd; i += 4)
                    {
                        storeQuad (o + i, loadQuad (o + i) + interpolateQuad (frames, whole + i, fraction + i));
                        storeQuad (o2 + i, loadQuad (o2 + i) + interpolateQuad (second, whole + i, fraction + i));
                    }
                    for (size_t i = vectorEnd; i < n; ++i)
                    {
                        o[i] = o[i] + at (frames, i);
                        o2[i] = o2[i] + at (second, i);
                    }
                    return;
                }
                for (size_t i = 0; i < vectorEnd; i += 4)
                    storeQuad (o + i, loadQuad (o + i) + interpolateQuad (frames, whole + i, fraction + i));
                for (size_t i = vectorEnd; i < n; ++i)
                    o[i] = o[i] + at (frames, i);
                return;
            }
            const float* w = weights + from;
            if (both)
            {
                for (size_t i = 0; i < vectorEnd; i += 4)
                {
                    const Quad v = loadQuad (w + i);
                    storeQuad (o + i, interpolateQuad (frames, whole + i, fraction + i) * v + loadQuad (o + i));
                    storeQuad (o2 + i, interpolateQuad (second, whole + i, fraction + i) * v + loadQuad (o2 + i));
                }
                for (size_t i = vectorEnd; i < n; ++i)
                {
                    o[i] = at (frames, i) * w[i] + o[i];
                    o2[i] = at (second, i) * w[i] + o2[i];
                }
                return;
            }
            for (size_t i = 0; i < vectorEnd; i += 4)
                storeQuad (o + i, interpolateQuad (frames, whole + i, fraction + i) * loadQuad (w + i) + loadQuad (o + i));
            for (size_t i = vectorEnd; i < n; ++i)
                o[i] = at (frames, i) * w[i] + o[i];
            return;
        }
    }

    for (size_t k = 0; k < (both ? 2u : 1u); ++k)
    {
        float* target = k == 0 ? out : secondOut;
        readSample (pos, readOut.data, from, to, c + k);
        if (weights == nullptr)
            vec::add (target + from, readOut.data + from, target + from, n);
        else
            multiplyAdd (readOut.data + from, weights + from, target + from, target + from, n);
    }
}

void Sampler::readPairAndAdd (const float* pos0, const float* w0, const float* pos1, const float* w1, float* out,
                              float* secondOut, size_t from, size_t to, size_t c) noexcept
{
    const size_t n = to - from;
    const bool both = secondOut != nullptr;
    const uint64_t length = sampleLength();
    if (n > 0 && length > 0 && sample->numChannels > 0 && ! reverse)
    {
        // The same inside-the-sample test as readAndAdd, for both sets of positions.
        float lo0 = 0.0f, hi0 = 0.0f, lo1 = 0.0f, hi1 = 0.0f;
        vec::minMax (pos0 + from, n, lo0, hi0);
        vec::minMax (pos1 + from, n, lo1, hi1);
        const double last = (double) length - 1.0;
        if (lo0 >= 0.0f && lo1 >= 0.0f && (double) hi0 < last && (double) hi1 < last)
        {
            const auto channels = (size_t) sample->numChannels;
            const float* frames = sample->channels[c % channels];
            const float* second = sample->channels[(c + 1) % channels];
            int32_t* whole0 = readIndices.get() + from;
            int32_t* whole1 = secondReadIndices.get() + from;
            float* fraction0 = readFractions.data + from;
            float* fraction1 = secondReadFractions.data + from;
            SamplerPositions::splitPositions (pos0 + from, whole0, fraction0, n);
            SamplerPositions::splitPositions (pos1 + from, whole1, fraction1, n);
            const float* a0 = w0 + from;
            const float* a1 = w1 + from;
            float* o = out + from;
            float* o2 = both ? secondOut + from : nullptr;
            auto at = [] (const float* f, int32_t k, float fraction) {
                const float a = f[k];
                return a + (f[k + 1] - a) * fraction;
            };
            // Four frames at a time: each frame's two neighbouring sample values come in one load,
            // and the arithmetic, the same per frame as at's, runs on all four at once.
            const size_t vectorEnd = n & ~(size_t) 3;
            if (both)
            {
                for (size_t i = 0; i < vectorEnd; i += 4)
                {
                    const Quad w = loadQuad (a0 + i), v = loadQuad (a1 + i);
                    const Quad x = interpolateQuad (frames, whole0 + i, fraction0 + i) * w + loadQuad (o + i);
                    const Quad y = interpolateQuad (second, whole0 + i, fraction0 + i) * w + loadQuad (o2 + i);
                    storeQuad (o + i, interpolateQuad (frames, whole1 + i, fraction1 + i) * v + x);
                    storeQuad (o2 + i, interpolateQuad (second, whole1 + i, fraction1 + i) * v + y);
                }
                for (size_t i = vectorEnd; i < n; ++i)
                {
                    const float x = at (frames, whole0[i], fraction0[i]) * a0[i] + o[i];
                    const float y = at (second, whole0[i], fraction0[i]) * a0[i] + o2[i];
                    o[i] = at (frames, whole1[i], fraction1[i]) * a1[i] + x;
                    o2[i] = at (second, whole1[i], fraction1[i]) * a1[i] + y;
                }
                return;
            }
            for (size_t i = 0; i < vectorEnd; i += 4)
            {
                const Quad x = interpolateQuad (frames, whole0 + i, fraction0 + i) * loadQuad (a0 + i) + loadQuad (o + i);
                storeQuad (o + i, interpolateQuad (frames, whole1 + i, fraction1 + i) * loadQuad (a1 + i) + x);
            }
            for (size_t i = vectorEnd; i < n; ++i)
            {
                const float x = at (frames, whole0[i], fraction0[i]) * a0[i] + o[i];
                o[i] = at (frames, whole1[i], fraction1[i]) * a1[i] + x;
            }
            return;
        }
    }
    readAndAdd (pos0, w0, out, secondOut, from, to, c);
    readAndAdd (pos1, w1, out, secondOut, from, to, c);
}

void Sampler::readSample (const float* pos, float* out, size_t from, size_t to, size_t c) const noexcept
{
    const uint64_t length = sampleLength();
    if (length == 0 || sample->numChannels <= 0)
    {
        vec::zero (out + from, to - from);
        return;
    }

    const float* frames = sample->channels[c % (size_t) sample->numChannels];
    const auto l = (double) length;
    for (size_t i = from; i < to; ++i)
    {
        double p = pos[i];
        if (reverse)
            p = l - p;
        if (! (p <= l)) // beyond the end, or NaN
            p = 0.0;

        if (p < 0.0)
            out[i] = frames[0];
        else if (p >= l - 1.0)
            out[i] = frames[length - 1];
        else
        {
            const auto k = (int64_t) p; // 0 <= p < L - 1 here; the signed conversion is the cheap one
            const auto f = (float) (p - (double) k);
            out[i] = frames[k] * (1.0f - f) + frames[k + 1] * f;
        }
    }
}

void Sampler::publishReadHeads() noexcept
{
    if (heads.empty() || ! anyHeadPlaying() || sampleLength() == 0)
    {
        shownHeadCount.store (0, std::memory_order_release);
        return;
    }

    const int count = loopMode == 0 ? 1 : 2;
    const auto length = (double) sampleLength();
    for (int k = 0; k < count; ++k)
    {
        const auto& head = heads[(size_t) k];
        shownHeads[(size_t) (2 * k)].store ((float) (head.position / length), std::memory_order_relaxed);
        shownHeads[(size_t) (2 * k + 1)].store (head.displayGain, std::memory_order_relaxed);
    }
    shownHeadCount.store (count, std::memory_order_release);
}

std::vector<ReadHeadDisplay> Sampler::getReadHeads() const
{
    std::vector<ReadHeadDisplay> result;
    const int count = shownHeadCount.load (std::memory_order_acquire);
    for (int k = 0; k < count; ++k)
        result.push_back ({ shownHeads[(size_t) (2 * k)].load (std::memory_order_relaxed),
                            shownHeads[(size_t) (2 * k + 1)].load (std::memory_order_relaxed) });
    return result;
}
