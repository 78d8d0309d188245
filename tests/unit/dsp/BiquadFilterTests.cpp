/*
 * Tests a biquad filter and its coefficient design at 48 kHz. It checks exact coefficients at a
 * quarter of the rate, and gains measured at DC, the centre and Nyquist for each type. It also
 * covers buffered parameters redesigned once per 64-sample chunk, and bit-exact agreement between
 * single-channel, stereo and side-by-side processing. Further cases cover stability under
 * out-of-range settings and what reset, clear and prepare do to the filter's memory. Filter sets
 * type and stages before prepare, runs signals in blocks of 512, and gives a gain from a sine's
 * RMS.
 */
#include "dsp/BiquadFilter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

std::vector<float> sine (double hz, size_t length)
{
    std::vector<float> s (length);
    for (size_t i = 0; i < length; ++i)
        s[i] = (float) std::sin (kTwoPi * hz * (double) i / kRate);
    return s;
}

double rms (const float* x, size_t n)
{
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) n);
}

BiquadFilterParameters constants (float hz, float resonanceDb, float gainDb = 0.0f)
{
    BiquadFilterParameters p;
    p.frequency.setConstant (hz);
    p.resonance.setConstant (resonanceDb);
    p.gain.setConstant (gainDb);
    return p;
}

struct Filter
{
    // Type and stages are set before prepare.
    Filter (BiquadType type, int stages = 1, int channels = 1)
    {
        filter.type = type;
        filter.stages = stages;
        filter.prepare (channels, kRate);
    }

    // Filters in blocks of 512 and returns the output.
    std::vector<float> run (std::vector<float> x, const BiquadFilterParameters& p, size_t channel = 0)
    {
        // x is taken by value, so the caller's vector is left unchanged. Filtering happens on the
        // copy in blocks of 512, with a shorter last block.
        for (size_t start = 0; start < x.size(); start += 512)
            filter.process (x.data() + start, std::min<size_t> (512, x.size() - start), channel, p);
        return x;
    }

    // Steady-state gain of a sine at hz: one second, measured over the second half.
    double gainAt (double hz, const BiquadFilterParameters& p)
    {
        const auto out = run (sine (hz, 48000), p);
        // Measuring only the second half skips the transient. A unit sine has an RMS of √0.5, so
        // dividing by it turns RMS into amplitude gain.
        return rms (out.data() + 24000, 24000) / std::sqrt (0.5);
    }

    BiquadFilter filter;
};

double toDb (double gain)
{
    // The floor keeps log10 away from 0: a silent output reads as −240 dB.
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}
} // namespace

TEST (BiquadCoefficients, AtAQuarterOfTheSampleRate)
{
    // K = 1 and Q = 10^(-3/20): n = 1 / (2 + 1/Q) = 0.293036, 1/Q = 1.412538.
    struct Case
    {
        BiquadType type;
        float b0, b1, b2, a1, a2;
    };
    // At 12 kHz, cos(π/2) = 0, so every expected a1 is 0. a2 is (2 − 1/Q) × n = 0.587462 ×
    // 0.293036 = 0.172143. b0 is n for the lowpass, (1/Q) × n for the bandpass, 2n for the notch,
    // and equals a2 for the allpass.
    const Case cases[] = {
        { BiquadType::lowpass, 0.293036f, 0.586072f, 0.293036f, 0.0f, 0.172143f },
        { BiquadType::highpass, 0.293036f, -0.586072f, 0.293036f, 0.0f, 0.172143f },
        { BiquadType::bandpass, 0.413925f, 0.0f, -0.413925f, 0.0f, 0.172143f },
        { BiquadType::notch, 0.586072f, 0.0f, 0.586072f, 0.0f, 0.172143f },
        { BiquadType::allpass, 0.172143f, 0.0f, 1.0f, 0.0f, 0.172143f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << (int) c.type);
        BiquadCoefficients k;
        k.sampleRate = 48000.0f;
        // The arguments are frequency, resonance in dB, gain in dB, then type.
        k.design (12000.0f, -3.0f, 0.0f, c.type);
        EXPECT_NEAR (k.ff0, c.b0, 1.0e-5f);
        EXPECT_NEAR (k.ff1, c.b1, 1.0e-5f);
        EXPECT_NEAR (k.ff2, c.b2, 1.0e-5f);
        EXPECT_NEAR (k.fb1, c.a1, 1.0e-5f);
        EXPECT_NEAR (k.fb2, c.a2, 1.0e-5f);
    }

    BiquadCoefficients unchanged;
    const BiquadCoefficients before = unchanged;
    unchanged.design (1000.0f, 0.0f, 0.0f, static_cast<BiquadType> (8));
    EXPECT_EQ (unchanged.ff0, before.ff0) << "a type past allpass leaves the coefficients alone";
    EXPECT_EQ (unchanged.fb2, before.fb2);
}

TEST (BiquadFilter, GainAtDcCentreAndNyquistOfEveryType)
{
    // Centre 2 kHz. The peak takes its gain from the gain argument, the shelves from the resonance.
    // V = 10^(12/20) = 3.981; at its corner a shelf of fixed slope 1/sqrt(2) has sqrt((1 + V^2) / 2).
    struct Case
    {
        BiquadType type;
        float resonanceDb, gainDb;
        double dc, centre, nyquist;
    };
    const double v = std::pow (10.0, 12.0 / 20.0);
    const double q = std::pow (10.0, -3.0 / 20.0);
    const double corner = std::sqrt ((1.0 + v * v) / 2.0);
    const Case cases[] = {
        { BiquadType::lowpass, -3.0f, 0.0f, 1.0, q, 0.0 },
        { BiquadType::highpass, -3.0f, 0.0f, 0.0, q, 1.0 },
        { BiquadType::bandpass, -3.0f, 0.0f, 0.0, 1.0, 0.0 },
        { BiquadType::notch, -3.0f, 0.0f, 1.0, 0.0, 1.0 },
        { BiquadType::peak, -3.0f, 12.0f, 1.0, v, 1.0 },
        { BiquadType::peak, -3.0f, -12.0f, 1.0, 1.0 / v, 1.0 },
        { BiquadType::lowShelf, 12.0f, 0.0f, v, corner, 1.0 },
        { BiquadType::lowShelf, -12.0f, 0.0f, 1.0 / v, 1.0 / corner, 1.0 },
        { BiquadType::highShelf, 12.0f, 0.0f, 1.0, corner, v },
        { BiquadType::highShelf, -12.0f, 0.0f, 1.0, 1.0 / corner, 1.0 / v },
        { BiquadType::allpass, -3.0f, 0.0f, 1.0, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << (int) c.type << " resonance " << c.resonanceDb << " gain " << c.gainDb);
        const auto p = constants (2000.0f, c.resonanceDb, c.gainDb);

        Filter dc (c.type);
        // A constant 1 lasting 4800 samples lets the last sample settle on the DC gain.
        const auto dcOut = dc.run (std::vector<float> (4800, 1.0f), p);
        // The tolerance scales with the expected gain when that is above 1, so a boost of 3.98 is
        // allowed 0.004.
        EXPECT_NEAR (dcOut.back(), c.dc, 1.0e-3 * std::max (1.0, c.dc));

        Filter nyquist (c.type);
        // Alternating ±1 is a tone at Nyquist. Its last sample, taken as an absolute value, gives
        // the gain there.
        std::vector<float> alternating (4800);
        for (size_t i = 0; i < alternating.size(); ++i)
            alternating[i] = i % 2 == 0 ? 1.0f : -1.0f;
        const auto nyquistOut = nyquist.run (alternating, p);
        EXPECT_NEAR (std::fabs (nyquistOut.back()), c.nyquist, 1.0e-3 * std::max (1.0, c.nyquist));

        Filter centre (c.type);
        EXPECT_NEAR (centre.gainAt (2000.0, p), c.centre, 2.0e-3 * std::max (1.0, c.centre));
    }
}

TEST (BiquadFilter, LowpassAt200HzRemovesA5kHzSineAndPassesTheBass)
{
    const auto p = constants (200.0f, -3.0f);

    Filter oneStage (BiquadType::lowpass);
    EXPECT_NEAR (toDb (oneStage.gainAt (5000.0, p)), -56.0, 1.5) << "12 dB per octave, 4.6 octaves up";

    Filter twoStages (BiquadType::lowpass, 2);
    // Two stages double the slope to about −112 dB; the test only asks for more than 100 dB of
    // cut.
    EXPECT_LT (toDb (twoStages.gainAt (5000.0, p)), -100.0);
    Filter bass (BiquadType::lowpass, 2);
    // At 50 Hz, two octaves below the cutoff, even two stages must stay within 0.1 dB.
    EXPECT_NEAR (toDb (bass.gainAt (50.0, p)), 0.0, 0.1);
}

TEST (BiquadFilter, MemoryCarriesAcrossChunksCoefficientChangesAndReset)
{
    std::vector<float> impulse (2048, 0.0f);
    impulse[0] = 1.0f;
    const auto p = constants (1000.0f, 6.0f);

    Filter reference (BiquadType::lowpass);
    const auto expected = reference.run (impulse, p);

    // Chunks of 64 with both frequency and resonance buffered: a redesign per chunk (the gain moves),
    // the same response.
    Filter chunked (BiquadType::lowpass);
    // blockSize sets the chunk length at which buffered parameters are read and the filter
    // redesigned.
    chunked.filter.blockSize = 64;
    std::vector<float> hz (2048, 1000.0f), resonance (2048, 6.0f), gain (2048);
    for (size_t i = 0; i < gain.size(); ++i)
        gain[i] = (float) (i / 64);
    BiquadFilterParameters buffered;
    buffered.frequency.setBuffer (hz.data());
    buffered.resonance.setBuffer (resonance.data());
    buffered.gain.setBuffer (gain.data());
    auto out = impulse;
    // The whole 2048 samples go in one call, so the 64-sample chunks are made inside process.
    chunked.filter.process (out.data(), out.size(), 0, buffered);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ (out[i], expected[i]) << "sample " << i;

    // A new cutoff mid-ring and a reset both keep the ringing going.
    Filter ringing (BiquadType::lowpass);
    auto head = ringing.run (std::vector<float> (impulse.begin(), impulse.begin() + 16), p);
    // The 16 zeros follow an impulse at a new cutoff. A ringing output shows the delay memory
    // survived the coefficient change.
    auto moved = ringing.run (std::vector<float> (16, 0.0f), constants (2000.0f, 6.0f));
    EXPECT_GT (rms (moved.data(), moved.size()), 0.01) << "a coefficient change must not clear the memory";
    ringing.filter.reset();
    auto afterReset = ringing.run (std::vector<float> (16, 0.0f), p);
    EXPECT_GT (rms (afterReset.data(), afterReset.size()), 0.01) << "reset keeps the memory";

    // prepare, unlike reset, must leave the next 16 samples exactly silent.
    ringing.filter.prepare (1, kRate);
    auto afterPrepare = ringing.run (std::vector<float> (16, 0.0f), p);
    EXPECT_EQ (rms (afterPrepare.data(), afterPrepare.size()), 0.0) << "prepare starts from silence";
}

TEST (BiquadFilter, CoefficientsFollowTheFirstSampleOfEachChunk)
{
    const auto input = sine (3000.0, 4096);
    std::vector<float> hz (4096, 10000.0f);
    // Only the first sample asks for 200 Hz; every other sample asks for 10 kHz.
    hz[0] = 200.0f;
    std::vector<float> resonance (4096, -3.0f);

    // Frequency buffered but resonance constant: the whole call is one chunk at hz[0].
    Filter expected (BiquadType::lowpass);
    auto reference = input;
    expected.filter.process (reference.data(), reference.size(), 0, constants (200.0f, -3.0f));

    Filter frequencyOnly (BiquadType::lowpass);
    auto out = input;
    BiquadFilterParameters p = constants (0.0f, -3.0f);
    p.frequency.setBuffer (hz.data());
    frequencyOnly.filter.process (out.data(), out.size(), 0, p);
    // Equality with the constant 200 Hz run shows the whole 4096-sample call used hz[0] alone.
    EXPECT_EQ (out, reference);

    // Both buffered: from the second chunk of 64 on, the filter follows the buffer to 10 kHz.
    Filter both (BiquadType::lowpass);
    out = input;
    p.resonance.setBuffer (resonance.data());
    both.filter.process (out.data(), out.size(), 0, p);
    // A 3 kHz sine through a 10 kHz lowpass must be at least ten times louder than through the 200
    // Hz one.
    EXPECT_GT (rms (out.data() + 2048, 2048), 10.0 * rms (reference.data() + 2048, 2048));
}

TEST (BiquadFilter, SectionsGiveThePerSampleDirectFormToTheBit)
{
    // A sweeping cutoff redesigns every chunk of 64; calls of uneven lengths cut across the chunks.
    constexpr size_t kLength = 2000;
    std::vector<float> input (kLength), hz (kLength), resonance (kLength, 6.0f);
    for (size_t i = 0; i < kLength; ++i)
    {
        input[i] = (float) (std::sin (0.05 * (double) i) + 0.5 * std::sin (1.3 * (double) i));
        // The cutoff sweeps from 200 Hz up to 200 + 5 × 1999 = 10195 Hz.
        hz[i] = 200.0f + 5.0f * (float) i;
    }
    // The calls add up to 2000 samples. Many are shorter than 64 or cut across a chunk boundary.
    const size_t calls[] = { 1, 5, 64, 100, 3, 500, 65, 1, 2, 1259 };

    for (int stages = 1; stages <= 3; ++stages)
    {
        Filter filter (BiquadType::lowpass, stages, 2);
        filter.filter.blockSize = 64;
        auto out = input;

        // Each section filters the chunk in turn, one sample at a time, in double precision, and
        // hands the next section its output rounded to float.
        struct Memory
        {
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        };
        std::vector<Memory> memory ((size_t) stages);
        auto expected = input;

        size_t start = 0;
        for (const size_t length : calls)
        {
            BiquadFilterParameters p = constants (0.0f, 0.0f);
            p.frequency.setBuffer (hz.data() + start);
            p.resonance.setBuffer (resonance.data() + start);
            // Channel 1 is processed; channel 0 is prepared but never used here.
            filter.filter.process (out.data() + start, length, 1, p);

            // Chunks restart at each call's start, not at multiples of 64 overall. A call of 100
            // samples at 70 designs at hz[70] and then at hz[134].
            for (size_t chunk = 0; chunk < length; chunk += 64)
            {
                BiquadCoefficients c;
                c.sampleRate = (float) kRate;
                c.design (hz[start + chunk], 6.0f, 0.0f, BiquadType::lowpass);
                // Each stage keeps its own memory across calls. Stages run in turn over the same
                // chunk, each reading the float output the previous one left.
                for (auto& m : memory)
                    for (size_t i = start + chunk; i < start + std::min (length, chunk + 64); ++i)
                    {
                        const double x = expected[i];
                        // Direct form I: b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2.
                        const double y = c.ff0 * x + c.ff1 * m.x1 + c.ff2 * m.x2 - c.fb1 * m.y1 - c.fb2 * m.y2;
                        m.x2 = m.x1;
                        m.x1 = x;
                        m.y2 = m.y1;
                        m.y1 = y;
                        expected[i] = (float) y;
                    }
            }
            start += length;
        }
        ASSERT_EQ (start, kLength);
        // Exact equality, so the sections must round the same way as this double-precision
        // reference.
        EXPECT_EQ (out, expected) << stages << " stages";
    }
}

TEST (BiquadFilter, StereoProcessGivesEachChannelWhatProcessingItAloneGives)
{
    // A sweeping cutoff redesigns every chunk of 64, past the designs the filter remembers; a NaN
    // resonance makes some chunks' designs unusable, one of them the first of a call, where channel 1
    // starts from the coefficients channel 0 ended with.
    constexpr size_t kLength = 3000;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> left (kLength), right (kLength), hz (kLength), resonance (kLength, 6.0f);
    for (size_t i = 0; i < kLength; ++i)
    {
        left[i] = (float) (std::sin (0.05 * (double) i) + 0.5 * std::sin (1.3 * (double) i));
        right[i] = (float) std::sin (0.21 * (double) i + 1.0);
        hz[i] = 200.0f + 5.0f * (float) i;
    }
    std::fill (resonance.begin() + 1280, resonance.begin() + 1344, nan); // a whole chunk, not a call's first
    std::fill (resonance.begin() + 1429, resonance.begin() + 1500, nan); // the first chunk of the call at 1429
    // The calls add up to 3000 samples. The call starting at 1429 (1 + 5 + 64 + 100 + 3 + 1256) is
    // the one whose first chunk reads NaN.
    const size_t calls[] = { 1, 5, 64, 100, 3, 1256, 65, 1, 2, 1503 };

    // Both paths are checked: parameters read from buffers chunk by chunk, and constants.
    for (const bool buffered : { true, false })
        for (int stages = 1; stages <= 3; ++stages)
        {
            SCOPED_TRACE (testing::Message() << stages << " stages, " << (buffered ? "buffered" : "constant"));
            Filter stereo (BiquadType::lowpass, stages, 2), apart (BiquadType::lowpass, stages, 2);
            stereo.filter.blockSize = apart.filter.blockSize = 64;
            auto l = left, r = right, expectedL = left, expectedR = right;

            size_t start = 0;
            for (const size_t length : calls)
            {
                BiquadFilterParameters p = constants (1500.0f, 3.0f);
                if (buffered)
                {
                    p.frequency.setBuffer (hz.data() + start);
                    p.resonance.setBuffer (resonance.data() + start);
                }
                stereo.filter.processStereo (l.data() + start, r.data() + start, length, p);
                // The reference filters channel 0 and then channel 1 of the same filter, which is
                // the order the stereo result must reproduce.
                apart.filter.process (expectedL.data() + start, length, 0, p);
                apart.filter.process (expectedR.data() + start, length, 1, p);
                start += length;
            }
            ASSERT_EQ (start, kLength);
            EXPECT_EQ (l, expectedL);
            EXPECT_EQ (r, expectedR);
        }
}

TEST (BiquadFilter, TwoFiltersSideBySideEachGiveWhatTheyGiveAlone)
{
    // The two start from different coefficients; a NaN resonance leaves each with its own, so that
    // only some calls find them agreeing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BiquadFilterParameters calls[] = { constants (3000.0f, nan), constants (800.0f, 2.0f), constants (3000.0f, nan),
                                             constants (120.0f, -3.0f) };
    for (int stages = 1; stages <= 3; ++stages)
    {
        SCOPED_TRACE (testing::Message() << stages << " stages");
        Filter a (BiquadType::lowpass, stages), b (BiquadType::lowpass, stages);
        Filter aloneA (BiquadType::lowpass, stages), aloneB (BiquadType::lowpass, stages);
        auto x = sine (440.0, 256), y = sine (5000.0, 256);
        // run works on a copy, so x stays the plain sine. The calls only leave a and aloneA with
        // 200 Hz coefficients and memory, and b and aloneB with 9 kHz ones.
        a.run (x, constants (200.0f, 0.0f));
        aloneA.run (x, constants (200.0f, 0.0f));
        b.run (y, constants (9000.0f, 6.0f));
        aloneB.run (y, constants (9000.0f, 6.0f));

        for (const auto& p : calls)
        {
            auto expectedX = x, expectedY = y;
            // Each filter has its own signal and parameters. Both share the same length, which
            // comes last.
            BiquadFilter::processSideBySide (a.filter, x.data(), p, b.filter, y.data(), p, x.size());
            aloneA.filter.process (expectedX.data(), expectedX.size(), 0, p);
            aloneB.filter.process (expectedY.data(), expectedY.size(), 0, p);
            ASSERT_EQ (x, expectedX);
            ASSERT_EQ (y, expectedY);
        }
    }
}

TEST (BiquadFilter, PrepareAtANewRateRedesignsWithUnchangedParameters)
{
    const auto p = constants (1000.0f, -3.0f);
    Filter f (BiquadType::lowpass);
    // One run at 48 kHz leaves 1 kHz coefficients designed for that rate.
    f.run (std::vector<float> (64, 0.0f), p);

    f.filter.prepare (1, 96000.0);
    // The parameters are the same, so only the new rate can make the coefficients differ.
    f.run (std::vector<float> (64, 0.0f), p);

    BiquadCoefficients at96k;
    at96k.sampleRate = 96000.0f;
    at96k.design (1000.0f, -3.0f, 0.0f, BiquadType::lowpass);
    EXPECT_EQ (f.filter.coefficients.sampleRate, 96000.0f);
    EXPECT_EQ (f.filter.coefficients.ff0, at96k.ff0);
    EXPECT_EQ (f.filter.coefficients.fb1, at96k.fb1);
}

TEST (BiquadFilter, OutOfRangeParametersNeverMakeItUnstable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        BiquadType type;
        float hz, resonanceDb, gainDb;
    };
    // Zero, negative, near-zero and past-Nyquist frequencies, NaN in each parameter, an extreme
    // resonance, and extreme shelf settings.
    const Case cases[] = {
        { BiquadType::lowpass, 0.0f, -3.0f, 0.0f },
        { BiquadType::lowpass, -500.0f, 24.0f, 0.0f },
        { BiquadType::highpass, 1.0e-9f, 24.0f, 0.0f },
        { BiquadType::lowpass, 30000.0f, 24.0f, 0.0f }, // past Nyquist
        { BiquadType::bandpass, 1.0e9f, 0.0f, 0.0f },
        { BiquadType::lowpass, nan, 0.0f, 0.0f },
        { BiquadType::peak, 1000.0f, nan, 0.0f },
        { BiquadType::peak, 1000.0f, 0.0f, nan },
        { BiquadType::lowpass, 10000.0f, 1000.0f, 0.0f }, // Q overflows: poles on the unit circle
        { BiquadType::highShelf, 0.001f, -48.0f, 0.0f },
        { BiquadType::lowShelf, 0.001f, 48.0f, 0.0f },
    };

    // Noise, then DC (which a pole at 1 would integrate), then a 10 kHz tone (which an undamped
    // resonator at 10 kHz would pile up).
    std::vector<float> input (48000);
    uint32_t state = 1;
    for (auto& x : input)
    {
        state = state * 1664525u + 1013904223u;
        // Dividing by 2^32 maps the 32-bit state to [0, 1); scaling and shifting gives noise in
        // [−1, 1).
        x = (float) state / 4294967296.0f * 2.0f - 1.0f;
    }
    input.insert (input.end(), 48000, 1.0f);
    const auto tone = sine (10000.0, 96000);
    input.insert (input.end(), tone.begin(), tone.end());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << (int) c.type << " at " << c.hz << " Hz, " << c.resonanceDb << " dB");
        Filter f (c.type);
        const auto out = f.run (input, constants (c.hz, c.resonanceDb, c.gainDb));
        float peak = 0.0f;
        for (float y : out)
        {
            ASSERT_TRUE (std::isfinite (y));
            peak = std::max (peak, std::fabs (y));
        }
        // Output must stay finite and below 300 in magnitude over all 192000 samples.
        EXPECT_LT (peak, 300.0f);
    }

    // At or below 0 Hz a lowpass is the lowest one it can be, not a pass-through; past Nyquist it is
    // the one at 0.49 of the rate.
    Filter low (BiquadType::lowpass);
    const auto lowOut = low.run (std::vector<float> (input.begin(), input.begin() + 48000), constants (-500.0f, -3.0f));
    // The first 4800 samples are skipped. After that, the output RMS must be under 5 % of the
    // noise's.
    EXPECT_LT (rms (lowOut.data() + 4800, 43200), 0.05 * rms (input.data() + 4800, 43200));

    Filter high (BiquadType::lowpass);
    // Eight samples are enough for a design. Its coefficients must equal those at 0.49 × 48000 =
    // 23520 Hz.
    high.run (std::vector<float> (8, 0.0f), constants (30000.0f, 0.0f));
    BiquadCoefficients edge;
    edge.sampleRate = 48000.0f;
    edge.design (0.49f * 48000.0f, 0.0f, 0.0f, BiquadType::lowpass);
    EXPECT_EQ (high.filter.coefficients.ff0, edge.ff0);
    EXPECT_EQ (high.filter.coefficients.fb2, edge.fb2);
}

TEST (BiquadFilter, ProcessingAllocatesNothingAndSkipsUnpreparedChannels)
{
    Filter f (BiquadType::lowpass, 2, 2);
    std::vector<float> hz (kMaxBlockSamples, 500.0f), resonance (kMaxBlockSamples, 0.0f);
    BiquadFilterParameters p = constants (0.0f, 0.0f);
    p.frequency.setBuffer (hz.data());
    p.resonance.setBuffer (resonance.data());
    auto x = sine (1000.0, kMaxBlockSamples);
    const auto untouched = x;

    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        // Both prepared channels and a reset happen inside the count.
        f.filter.process (x.data(), x.size(), 0, p);
        f.filter.process (x.data(), x.size(), 1, p);
        f.filter.reset();
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);

    auto y = untouched;
    // Only channels 0 and 1 are prepared, so processing channel 2 must leave its input untouched.
    f.filter.process (y.data(), y.size(), 2, p);
    EXPECT_EQ (y, untouched);
}

TEST (BiquadFilter, ClearSilencesTheMemoryThatResetKeepsWithoutAllocating)
{
    Filter f (BiquadType::lowpass, 2, 2);
    std::vector<float> impulse (16, 0.0f);
    impulse[0] = 1.0f;
    const auto p = constants (1000.0f, 6.0f);
    // An impulse on each channel leaves both memories ringing before clear.
    f.run (impulse, p, 0);
    f.run (impulse, p, 1);

    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        f.filter.clear();
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // After clear, zeros in must give exact zeros out on both channels.
        const auto after = f.run (std::vector<float> (64, 0.0f), p, channel);
        EXPECT_EQ (rms (after.data(), after.size()), 0.0) << "channel " << channel;
    }
}
