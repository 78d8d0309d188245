#include "dsp/PitchShiftedDelay.h"
#include "dsp/PitchShifter.h"
#include "dsp/VectorOps.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr size_t kBlock = 512;

std::vector<float> sine (double hz, size_t n)
{
    std::vector<float> v (n);
    for (size_t k = 0; k < n; ++k)
        v[k] = (float) std::sin (2.0 * M_PI * hz * (double) k / kRate);
    return v;
}

// Magnitude of a Hann-windowed single-bin DFT.
double magnitudeAt (const float* x, size_t n, double hz)
{
    // Both the window and the bin are rotating phasors, so the loop needs no trigonometry.
    const double stepW = 2.0 * M_PI / (double) n, stepF = -2.0 * M_PI * hz / kRate;
    double wRe = 1.0, wIm = 0.0, fRe = 1.0, fIm = 0.0, re = 0.0, im = 0.0;
    const double cW = std::cos (stepW), sW = std::sin (stepW), cF = std::cos (stepF), sF = std::sin (stepF);
    for (size_t k = 0; k < n; ++k)
    {
        const double v = (0.5 - 0.5 * wRe) * x[k];
        re += v * fRe;
        im += v * fIm;
        const double nwRe = wRe * cW - wIm * sW;
        wIm = wRe * sW + wIm * cW;
        wRe = nwRe;
        const double nfRe = fRe * cF - fIm * sF;
        fIm = fRe * sF + fIm * cF;
        fRe = nfRe;
    }
    return std::hypot (re, im);
}

// The strongest frequency between lo and hi, in 1 Hz steps.
double dominantFrequency (const float* x, size_t n, double lo, double hi)
{
    double best = lo, bestMagnitude = -1.0;
    for (double hz = lo; hz <= hi; hz += 1.0)
    {
        const double m = magnitudeAt (x, n, hz);
        if (m > bestMagnitude)
        {
            bestMagnitude = m;
            best = hz;
        }
    }
    return best;
}

void run (PitchShifter& shifter, std::vector<float>& signal, size_t channel, const PitchShifterParameters& p)
{
    for (size_t o = 0; o < signal.size(); o += kBlock)
        shifter.process (signal.data() + o, std::min (kBlock, signal.size() - o), channel, p);
}

PitchShifterParameters windowOf (float ms)
{
    PitchShifterParameters p;
    p.window.setConstant (ms);
    return p;
}
} // namespace

// At no transposition the sweep stands still at phase 0: head A is silent at its window's start and
// head B plays at full level from the middle, half a window plus the fixed 64 samples back.
TEST (PitchShifter, NoTranspositionDelaysByHalfTheWindowFreshOrAfterReset)
{
    for (bool afterReset : { false, true })
    {
        PitchShifter shifter;
        shifter.prepare (2, kRate);
        auto p = windowOf (500.0f);

        if (afterReset)
        {
            // Move the sweep and fill the rings, then reset: the shifter must behave as new.
            auto noise = sine (333.0, 30000);
            p.usePitch = true;
            p.pitch.setConstant (12.0f);
            run (shifter, noise, 0, p);
            shifter.reset();
            p.pitch.setConstant (0.0f);
        }

        std::vector<float> impulse (16384, 0.0f);
        impulse[0] = 1.0f;
        std::vector<float> silence (impulse.size(), 0.0f);
        run (shifter, impulse, 0, p);
        run (shifter, silence, 1, p);

        const size_t expected = 11025 + 64;
        for (size_t k = 0; k < impulse.size(); ++k)
        {
            ASSERT_NEAR (impulse[k], k == expected ? 1.0f : 0.0f, 1.0e-6f) << "after reset " << afterReset << ", sample " << k;
            ASSERT_EQ (silence[k], 0.0f) << "channels must not share state";
        }
    }
}

TEST (PitchShifter, TranspositionScalesASinesFrequencyOnceTheWindowSettles)
{
    struct Case
    {
        const char* name;
        bool usePitch;
        bool pitchBuffered;
        float pitch;
        int semitones;
        float fine;
        double ratio;
    };
    const Case cases[] = {
        { "+12 from a pitch buffer", true, true, 12.0f, 0, 0.0f, 2.0 },
        { "-12 from a constant pitch", true, false, -12.0f, 0, 0.0f, 0.5 },
        { "+7 from the shifter's own semitones", false, false, 0.0f, 7, 0.0f, std::pow (2.0, 7.0 / 12.0) },
        { "-2.5 from semitones and fine semitones", false, false, 24.0f, -3, 0.5f, std::pow (2.0, -2.5 / 12.0) },
    };

    const double inputHz = 441.0;
    for (const auto& c : cases)
    {
        PitchShifter shifter;
        shifter.semitones = c.semitones;
        shifter.fineSemitones = c.fine;
        shifter.prepare (1, kRate);

        const std::vector<float> pitchBuffer (kBlock, c.pitch);
        auto p = windowOf (500.0f);
        p.usePitch = c.usePitch;
        if (c.pitchBuffered)
            p.pitch.setBuffer (pitchBuffer.data());
        else
            p.pitch.setConstant (c.pitch);

        auto signal = sine (inputHz, (size_t) (2.0 * kRate));
        run (shifter, signal, 0, p);

        // The last half second, well after both heads have swept their whole window.
        const size_t n = (size_t) kRate / 2;
        const float* settled = signal.data() + signal.size() - n;
        const double expected = inputHz * c.ratio;
        EXPECT_NEAR (dominantFrequency (settled, n, 100.0, 1500.0), expected, 2.0) << c.name;
        EXPECT_GT (magnitudeAt (settled, n, expected), 10.0 * magnitudeAt (settled, n, inputHz)) << c.name;
    }
}

TEST (PitchShifter, NonFiniteOrZeroSettingsKeepTheOutputFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float windowMs;
        float pitch;
    };
    for (const auto& c : { Case { 500.0f, nan }, Case { 0.0f, 12.0f }, Case { nan, 12.0f }, Case { -100.0f, -12.0f },
                           Case { 500.0f, 5000.0f }, Case { 1.0e-6f, 1400.0f } })
    {
        PitchShifter shifter;
        shifter.prepare (1, kRate);
        auto p = windowOf (c.windowMs);
        p.usePitch = true;
        p.pitch.setConstant (c.pitch);

        auto signal = sine (441.0, 30000);
        run (shifter, signal, 0, p);
        for (float x : signal)
            ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.5f) << "window " << c.windowMs << ", pitch " << c.pitch;

        // Sane settings afterwards bring back a clean transposition.
        p = windowOf (500.0f);
        p.usePitch = true;
        p.pitch.setConstant (12.0f);
        auto after = sine (441.0, 60000);
        run (shifter, after, 0, p);
        EXPECT_GT (magnitudeAt (after.data() + 30000, 30000, 882.0), 10.0 * magnitudeAt (after.data() + 30000, 30000, 441.0));
    }
}

namespace
{
struct ShimmerSettings
{
    float pitch = 0.0f;
    float delayMs = 200.0f;
    float colour = 18000.0f;
    bool pitchBuffered = true;
};

// Renders one channel through the shimmer in calls of callLength samples, with buffered parameters
// as the effect chain passes them.
void renderShimmer (PitchShiftedDelay& shimmer, std::vector<float>& signal, const ShimmerSettings& s,
                    size_t callLength = kBlock, size_t channel = 0)
{
    const std::vector<float> colour (kMaxBlockSamples, s.colour), time (kMaxBlockSamples, s.delayMs),
        pitch (kMaxBlockSamples, s.pitch);
    PitchShiftedDelayParameters p;
    p.colour.setBuffer (colour.data());
    p.delayTime.setBuffer (time.data());
    if (s.pitchBuffered)
        p.pitch.setBuffer (pitch.data());
    else
        p.pitch.setConstant (s.pitch);
    for (size_t o = 0; o < signal.size(); o += callLength)
        shimmer.process (signal.data() + o, std::min (callLength, signal.size() - o), channel, p);
}
} // namespace

// Without transposition nothing goes round: the only output is the input after the shifter's half
// window (11,025 + 64 samples) and the line's delay (8,820 + 64), shaped by the loop's filters.
TEST (PitchShiftedDelay, NoTranspositionGivesOneRepeatAfterTheShifterAndTheLine)
{
    PitchShiftedDelay shimmer;
    shimmer.prepare (1, kRate);
    std::vector<float> signal (60000, 0.0f);
    signal[0] = 1.0f;
    renderShimmer (shimmer, signal, ShimmerSettings {});

    const size_t arrival = 11025 + 64 + 8820 + 64;
    // Head A, silent at the start of its window, leaks only float rounding of cos(-pi / 2).
    EXPECT_LT (vec::maxAbs (signal.data(), arrival), 1.0e-6f);
    EXPECT_GT (vec::maxAbs (signal.data() + arrival, 100), 0.1f);
    // Where a second pass would land, half a second later, the filters' tails have long died out.
    EXPECT_LT (vec::maxAbs (signal.data() + 2 * arrival - 1000, signal.size() - (2 * arrival - 1000)), 1.0e-6f);
}

// Each pass through the loop is transposed once more: the first repeat of a sine is already shifted,
// the next one twice; without transposition the sine comes back as it went in.
TEST (PitchShiftedDelay, RepeatsClimbOrFallByTheTranspositionEachPass)
{
    struct Case
    {
        float pitch;
        double first;
        double second; // 0 when nothing may go round
        bool buffered;
    };
    // A constant pitch transposes as a buffered one does, not only the loop gain.
    for (const auto& c : { Case { 12.0f, 882.0, 1764.0, true }, Case { -12.0f, 220.5, 110.25, true },
                           Case { 0.0f, 441.0, 0.0, true }, Case { 12.0f, 882.0, 1764.0, false } })
    {
        PitchShiftedDelay shimmer;
        shimmer.prepare (1, kRate);
        auto signal = sine (441.0, (size_t) (2.5 * kRate));
        ShimmerSettings s;
        s.pitch = c.pitch;
        s.delayMs = 40.0f;
        s.pitchBuffered = c.buffered;
        renderShimmer (shimmer, signal, s);

        const size_t n = (size_t) kRate / 2;
        const float* settled = signal.data() + signal.size() - n;
        EXPECT_NEAR (dominantFrequency (settled, n, 80.0, 2000.0), c.first, 2.0) << "pitch " << c.pitch;
        if (c.second > 0.0)
            EXPECT_GT (magnitudeAt (settled, n, c.second), 0.05 * magnitudeAt (settled, n, c.first)) << "pitch " << c.pitch;
        else
            EXPECT_LT (magnitudeAt (settled, n, 2.0 * c.first), 0.01 * magnitudeAt (settled, n, c.first));
    }
}

// A 40 ms line is shorter than a 4,096-sample call; the loop must still be exact.
TEST (PitchShiftedDelay, LongCallsKeepTheLoopDelayOfShortOnes)
{
    std::vector<float> outputs[2];
    const size_t callLengths[] = { 4096, 64 };
    for (size_t run = 0; run < 2; ++run)
    {
        PitchShiftedDelay shimmer;
        shimmer.prepare (1, kRate);
        auto signal = sine (441.0, 4096 * 8);
        ShimmerSettings s;
        s.pitch = 7.0f;
        s.delayMs = 40.0f;
        renderShimmer (shimmer, signal, s, callLengths[run]);
        outputs[run] = signal;
    }
    for (size_t k = 0; k < outputs[0].size(); ++k)
        ASSERT_FLOAT_EQ (outputs[0][k], outputs[1][k]) << "sample " << k;
}

// Both a reset and the way from enabled to disabled clear the line, the shifter and the loop filters,
// so nothing of the old loop comes back.
TEST (PitchShiftedDelay, ResetAndDisablingLeaveNoTail)
{
    for (bool viaDisable : { false, true })
    {
        PitchShiftedDelay shimmer;
        shimmer.prepare (2, kRate);
        ShimmerSettings s;
        s.pitch = 12.0f;
        s.delayMs = 40.0f;
        s.colour = 3000.0f;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto signal = sine (300.0 + 100.0 * (double) ch, 40000);
            renderShimmer (shimmer, signal, s, kBlock, ch);
        }

        if (viaDisable)
        {
            shimmer.enabled = false;
            auto passing = sine (441.0, 2048);
            const auto original = passing;
            renderShimmer (shimmer, passing, s);
            EXPECT_EQ (passing, original) << "a disabled shimmer passes its input";
            shimmer.enabled = true;
        }
        else
        {
            shimmer.reset();
        }

        for (size_t ch = 0; ch < 2; ++ch)
        {
            std::vector<float> silence (60000, 0.0f);
            renderShimmer (shimmer, silence, s, kBlock, ch);
            EXPECT_EQ (vec::maxAbs (silence.data(), silence.size()), 0.0f) << "channel " << ch << ", via disable " << viaDisable;
        }
    }
}

// The pair shares the shifter's sweep between the channels; each channel must come out exactly as
// processing it alone gives, also once the channels' sweeps have drifted apart (one channel
// processed on its own for a while).
TEST (PitchShiftedDelay, APairRendersEachChannelAsProcessingItAloneWould)
{
    for (bool drifted : { false, true })
    {
        PitchShiftedDelay alone, paired;
        alone.prepare (2, kRate);
        paired.prepare (2, kRate);

        // A pitch and a colour that move within every call.
        const size_t callLength = 300;
        std::vector<float> colour (callLength), time (callLength, 40.0f), pitch (callLength);
        for (size_t i = 0; i < callLength; ++i)
        {
            colour[i] = 2000.0f + 10.0f * (float) i;
            pitch[i] = 7.0f + 0.01f * (float) i;
        }
        PitchShiftedDelayParameters p;
        p.colour.setBuffer (colour.data());
        p.delayTime.setBuffer (time.data());
        p.pitch.setBuffer (pitch.data());

        auto left = sine (441.0, callLength * 60);
        auto right = sine (300.0, callLength * 60);
        auto pairedLeft = left, pairedRight = right;
        for (size_t o = 0; o < left.size(); o += callLength)
        {
            const bool leftOnly = drifted && o < callLength * 5;
            alone.process (left.data() + o, callLength, 0, p);
            if (! leftOnly)
                alone.process (right.data() + o, callLength, 1, p);
            if (leftOnly)
                paired.process (pairedLeft.data() + o, callLength, 0, p);
            else
                paired.processPair (pairedLeft.data() + o, pairedRight.data() + o, callLength, p);
        }
        ASSERT_EQ (pairedLeft, left) << "drifted " << drifted;
        ASSERT_EQ (pairedRight, right) << "drifted " << drifted;
        EXPECT_GT (vec::maxAbs (right.data(), right.size()), 0.1f);
    }
}

TEST (PitchShiftedDelay, ProcessingAndResettingAllocateNothing)
{
    PitchShiftedDelay shimmer;
    shimmer.prepare (2, kRate);
    std::vector<float> signal (kMaxBlockSamples, 0.25f);
    const std::vector<float> colour (kMaxBlockSamples, 3000.0f), time (kMaxBlockSamples, 200.0f), pitch (kMaxBlockSamples, 12.0f);
    PitchShiftedDelayParameters p;
    p.colour.setBuffer (colour.data());
    p.delayTime.setBuffer (time.data());
    p.pitch.setBuffer (pitch.data());

    ScopedAllocationCount count;
    for (size_t ch = 0; ch < 2; ++ch)
        shimmer.process (signal.data(), signal.size(), ch, p);
    shimmer.reset();
    EXPECT_EQ (count.count(), 0u);
}
