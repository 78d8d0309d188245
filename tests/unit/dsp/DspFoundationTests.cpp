/*
 * Checks the basic DSP helpers against worked values. LinearRamp is rendered in fixed blocks,
 * rounds its targets, and takes a published target over only at the next update. The note/Hz
 * conversions are checked at their clamps, the table and vector helpers on out-of-range and
 * in-place inputs, and the globally seeded Random generator for its range and coin balance.
 */
#include "dsp/DSPMath.h"
#include "dsp/LinearRamp.h"
#include "dsp/Random.h"

#include <gtest/gtest.h>

#include <vector>

TEST (LinearRamp, TenSampleRampInBlocksOfFourHoldsEndAndStopsReportingOnceTheEndIsFilled)
{
    LinearRamp ramp (0.0f);
    ramp.setValue (10.0f, 10, false); // step -1: 0, 1, 2, ... 10

    std::vector<float> rendered;
    std::vector<bool> changes;
    for (int block = 0; block < 5; ++block)
    {
        bool changed = false;
        const float* out = ramp.render (4, changed);
        rendered.insert (rendered.end(), out, out + 4);
        changes.push_back (changed);
    }

    // Only the first four blocks are checked sample by sample. Sample i is expected at min(i, 10):
    // sample 7 reads 7, and sample 13 holds the end value 10.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ (rendered[(size_t) i], (float) std::min (i, 10)) << "sample " << i;

    // The third render finishes the ramp and the fourth fills the held end value once; only the
    // fifth finds the buffer already holding it.
    EXPECT_EQ (changes, (std::vector<bool> { true, true, true, true, false }));
}

TEST (LinearRamp, RoundsToIntegerAndJumpsWithoutRamp)
{
    LinearRamp ramp (0.0f);
    // A zero-length ramp with the flag set jumps. 2.6 is expected back as 3 in both target and
    // end, and every rendered sample is already 3.
    ramp.setValue (2.6f, 0, true);
    EXPECT_EQ (ramp.getTarget(), 3.0f);
    EXPECT_EQ (ramp.getEnd(), 3.0f);

    bool changed = false;
    const float* out = ramp.render (8, changed);
    EXPECT_TRUE (changed);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (out[i], 3.0f);
}

TEST (LinearRamp, PublishedTargetStartsOnlyAtNextUpdate)
{
    LinearRamp ramp (1.0f);
    ramp.requestTarget (5.0f);
    EXPECT_EQ (ramp.getEnd(), 1.0f) << "a published target must wait for the audio thread";

    // update(4) starts the published ramp from 1 to 5 over four samples in steps of 1, so the
    // block reads 1, 2, 3, 4 and reaches 5 only afterwards.
    ramp.update (4);
    EXPECT_EQ (ramp.getRemaining(), 4u);
    bool changed = false;
    const float* out = ramp.render (4, changed);
    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_FLOAT_EQ (out[1], 2.0f);
    EXPECT_FLOAT_EQ (out[3], 4.0f);

    // Without a new version an update leaves the state alone.
    ramp.setValue (9.0f, 100, false);
    // setValue left 100 samples to go. An update with no newly requested target must keep that
    // count rather than restart a four-sample ramp.
    ramp.update (4);
    EXPECT_EQ (ramp.getRemaining(), 100u);
}

TEST (NoteConversions, KnownValuesAndClamps)
{
    EXPECT_NEAR (noteToHz (69.0f), 440.0f, 0.01f);
    // -1500 is the low clamp and gives 0 Hz. Anything above 1499 is expected to give the same
    // frequency as 1499.
    EXPECT_EQ (noteToHz (-1500.0f), 0.0f);
    EXPECT_EQ (noteToHz (2000.0f), noteToHz (1499.0f));
    EXPECT_EQ (hzToNote (0.0f), -1500.0f);
    EXPECT_NEAR (hzToNote (440.0f), 69.0f, 1.0e-3f);
    EXPECT_NEAR (hzToNote (noteToHz (60.0f)), 60.0f, 1.0e-3f);
}

TEST (VectorHelpers, InterpolatedReadsClampAtTheTableEnds)
{
    const float table[] = { 1.0f, 3.0f, 7.0f };
    const float positions[] = { -0.5f, 0.5f, 1.25f, 2.0f, 9.0f };
    float out[5];
    // Positions are fractional table indices. 0.5 lies halfway between 1 and 3, giving 2, and 1.25
    // lies a quarter of the way from 3 to 7, giving 4. -0.5 and 9 read the first and last entries.
    readInterpolated (positions, table, 3, out, 5);
    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_FLOAT_EQ (out[1], 2.0f);
    EXPECT_FLOAT_EQ (out[2], 4.0f);
    EXPECT_FLOAT_EQ (out[3], 7.0f);
    EXPECT_FLOAT_EQ (out[4], 7.0f);

    const float in[] = { -2.0f, 0.5f, 3.0f };
    float sign[3];
    signAround (in, 0.5f, 2.0f, sign, 3);
    EXPECT_EQ (sign[0], -2.0f);
    EXPECT_EQ (sign[1], 0.5f);
    EXPECT_EQ (sign[2], 2.0f);

    float a[] = { 1.0f, 2.0f }, b[] = { 3.0f, 4.0f }, c[] = { 10.0f, 20.0f };
    multiplyAdd (a, b, c, c, 2); // in place on the addend
    // Each c[i] becomes a[i] * b[i] + c[i]: 1 * 3 + 10 = 13 and 2 * 4 + 20 = 28.
    EXPECT_EQ (c[0], 13.0f);
    EXPECT_EQ (c[1], 28.0f);
    scaleAdd (a, 2.0f, b, a, 2); // in place on the scaled input
    // a still holds 1 and 2, so a * 2 + b gives 1 * 2 + 3 = 5 and 2 * 2 + 4 = 8.
    EXPECT_EQ (a[0], 5.0f);
    EXPECT_EQ (a[1], 8.0f);
}

TEST (Random, UniformValuesStayInTheUnitRangeAndCoinsAreFair)
{
    // The fixed seed makes the 100,000 draws repeatable, so the bound and coin checks below are
    // deterministic.
    Random::seed (1234);
    float lo = 1.0f, hi = 0.0f;
    int heads = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const float r = Random::uniform01();
        lo = std::min (lo, r);
        hi = std::max (hi, r);
        heads += Random::coin() ? 1 : 0;
    }
    EXPECT_GE (lo, 0.0f);
    EXPECT_LE (hi, 1.0f);
    // Reaching within 0.01 of both ends shows the draws cover the whole unit range, not just stay
    // inside it.
    EXPECT_LT (lo, 0.01f);
    EXPECT_GT (hi, 0.99f);
    // x % 1000 > 500 is true for 499 of 1000 residues.
    EXPECT_NEAR (heads / 100000.0, 0.499, 0.01);
}
