/*
 * Tests a pitch shifter by feeding it generated signals and measuring what comes out. An impulse
 * checks the delay at zero transposition, a sine's strongest frequency checks transposition, and
 * broken settings must still give finite, bounded output. Frequencies are found with a
 * Hann-windowed single-bin DFT, which dominantFrequency scans in 1 Hz steps. Every case builds its
 * own shifter and calls prepare before any processing. run filters a whole vector in place in
 * blocks, so afterwards the vector holds the output.
 */
#include "dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Shared by sine, the DFT bin step and prepare, so all three agree. The expected delay of 11025 +
// 64 assumes it: a 500 ms window is 22050 samples here, and half of that is 11025.
constexpr double kRate = 44100.0;
// Signals need not be a multiple of this. 30000 samples are 58 full blocks plus one of 304, and
// run shortens the last one.
constexpr size_t kBlock = 512;

// A unit-amplitude sine at kRate that starts at phase 0.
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
    // w is the window phasor e^(i·2πk/n), whose real part gives the Hann weight 0.5 − 0.5·cos. f
    // is e^(−i·2π·hz·k/kRate), the bin being measured.
    double wRe = 1.0, wIm = 0.0, fRe = 1.0, fIm = 0.0, re = 0.0, im = 0.0;
    const double cW = std::cos (stepW), sW = std::sin (stepW), cF = std::cos (stepF), sF = std::sin (stepF);
    for (size_t k = 0; k < n; ++k)
    {
        const double v = (0.5 - 0.5 * wRe) * x[k];
        re += v * fRe;
        im += v * fIm;
        // The new real parts wait in nwRe and nfRe, because the imaginary update still needs the
        // old ones.
        const double nwRe = wRe * cW - wIm * sW;
        wIm = wRe * sW + wIm * cW;
        wRe = nwRe;
        const double nfRe = fRe * cF - fIm * sF;
        fIm = fRe * sF + fIm * cF;
        fRe = nfRe;
    }
    // The magnitude is not normalised; the tests only compare magnitudes of the same stretch with
    // each other.
    return std::hypot (re, im);
}

// The strongest frequency between lo and hi, in 1 Hz steps.
double dominantFrequency (const float* x, size_t n, double lo, double hi)
{
    // Starting bestMagnitude at −1 makes the first frequency win. Because the comparison is
    // strict, a tie keeps the lower frequency.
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
    // Each block is processed in place, and std::min keeps the last, shorter block inside the
    // vector.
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
    // The same check runs on a fresh shifter and on one that has processed audio and then been
    // reset.
    for (bool afterReset : { false, true })
    {
        PitchShifter shifter;
        shifter.prepare (2, kRate);
        auto p = windowOf (500.0f);

        if (afterReset)
        {
            // Move the sweep and fill the rings, then reset: the shifter must behave as new.
            auto noise = sine (333.0, 30000);
            // A 12-semitone shift moves the sweep away from phase 0 and fills the rings, so
            // anything reset leaves behind would show up in the impulse check.
            p.usePitch = true;
            p.pitch.setConstant (12.0f);
            run (shifter, noise, 0, p);
            shifter.reset();
            p.pitch.setConstant (0.0f);
        }

        std::vector<float> impulse (16384, 0.0f);
        impulse[0] = 1.0f;
        std::vector<float> silence (impulse.size(), 0.0f);
        // Channel 1 gets only silence after channel 0 got the impulse. Any non-zero sample on it
        // would mean the two channels share delay state.
        run (shifter, impulse, 0, p);
        run (shifter, silence, 1, p);

        // 500 ms at 44100 Hz is 22050 samples. Half of that, 11025, plus the fixed 64 gives 11089,
        // which is inside the 16384-sample impulse.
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
    // The last case sets pitch to 24 but leaves usePitch off, so only semitones and fine count: −3
    // + 0.5 = −2.5.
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
        // For example, 441 × 2 = 882 Hz and 441 × 0.5 = 220.5 Hz. The 2 Hz tolerance covers the 1
        // Hz scan step.
        const double expected = inputHz * c.ratio;
        EXPECT_NEAR (dominantFrequency (settled, n, 100.0, 1500.0), expected, 2.0) << c.name;
        // The input frequency must be at least ten times weaker, so the output is a transposition
        // and not a mix with the dry signal.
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
    // In order: NaN pitch, zero window, NaN window, negative window, an extreme pitch, and a
    // near-zero window with an extreme pitch.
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
        // Only the second half of 60000 samples is measured, well past one 500 ms window. 882 Hz
        // must dominate 441 Hz, so the bad settings left no lasting state.
        auto after = sine (441.0, 60000);
        run (shifter, after, 0, p);
        EXPECT_GT (magnitudeAt (after.data() + 30000, 30000, 882.0), 10.0 * magnitudeAt (after.data() + 30000, 30000, 441.0));
    }
}
