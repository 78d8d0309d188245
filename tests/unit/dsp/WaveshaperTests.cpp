/*
 * Tests Waveshaper by driving a one-channel instance one sample at a time through a small wrapper
 * and checking each curve, chosen by its type number, against known values. Amount and offset are
 * supplied either as constants or as per-sample buffers, and the buffered path must match a fresh
 * constant-parameter shaper sample by sample. Further tests check that the rational curve stays
 * finite where its denominator could vanish, that the harmonic add-on reads buffers or constants
 * and is skipped by the hard clip, and that the DC blocker removes an offset without allocating.
 */
#include "dsp/Waveshaper.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// The offset is a percentage of full scale: 50 adds 0.5 and -20 takes 0.2 off, as the first curve
// cases show.
WaveshaperParameters withAmount (float amount, float offsetPercent = 0.0f)
{
    WaveshaperParameters p;
    p.amount.setConstant (amount);
    p.offset.setConstant (offsetPercent);
    return p;
}

// Wraps a Waveshaper prepared for one channel at 48 kHz; shape runs a single sample through
// process in place and returns it.
struct Shaper
{
    explicit Shaper (int type)
    {
        shaper.type = type;
        shaper.prepare (1, kRate);
    }

    float shape (float x, const WaveshaperParameters& p)
    {
        shaper.process (&x, 1, 0, p);
        return x;
    }

    Waveshaper shaper;
};
} // namespace

TEST (Waveshaper, CurveValues)
{
    struct Case
    {
        int type;
        float amount, offsetPercent, in, out;
    };
    // Type 1 is the same soft clip as in the vector tests: 1.5 x 0.5 x (1 - 0.25 / 3) = 0.6875.
    // Type 4's values follow sin(pi x / 2), so 2 folds to 0 and 3 to -1.
    const Case cases[] = {
        { 0, 0.0f, 50.0f, 0.6f, 1.0f }, // 0.6 + 0.5, clamped
        { 0, 0.0f, 0.0f, -1.5f, -1.0f },
        { 0, 0.0f, -20.0f, 0.5f, 0.3f },
        { 1, 0.0f, 0.0f, 1.0f, 1.0f },
        { 1, 0.0f, 0.0f, 2.0f, 1.0f }, // clamped before the cubic
        { 1, 0.0f, 0.0f, 0.5f, 0.6875f },
        { 2, 0.0f, 0.0f, 1.0f, 1.0f },       // tanh(0.5 x) / tanh(0.5)
        { 2, 0.0f, 0.0f, 0.5f, 0.5299926f },
        { 2, 1.0f, 0.0f, 0.1f, 0.7818064f }, // g = 10.5
        { 3, 0.0f, 0.0f, 1.0f, 0.3934693f },
        { 3, 0.0f, 0.0f, -1.0f, -0.3934693f },
        { 3, 1.0f, 0.0f, 0.2f, 0.8775436f },
        { 4, 0.0f, 0.0f, 1.0f, 1.0f },
        { 4, 0.0f, 0.0f, 0.5f, 0.7071068f },
        { 4, 0.0f, 0.0f, 2.0f, 0.0f },  // folded back
        { 4, 0.0f, 0.0f, 3.0f, -1.0f },
        { 5, 0.0f, 0.0f, 0.5f, -0.5f }, // Chebyshev T2..T5
        { 5, 0.0f, 0.0f, 2.0f, 1.0f },  // clamped
        { 6, 0.0f, 0.0f, 0.5f, -1.0f },
        { 6, 0.0f, 0.0f, 0.25f, -0.6875f },
        { 7, 0.0f, 0.0f, 0.5f, -0.5f },
        { 7, 0.0f, 0.0f, 1.0f, 1.0f },
        { 8, 0.0f, 0.0f, 0.5f, 0.5f },
        { 8, 0.0f, 0.0f, 0.3f, 0.99888f },
        { 9, 0.0f, 0.0f, 3.0f, 3.0f }, // amount 0: unchanged
        { 9, 1.0f, 0.0f, 0.5f, 0.99f },
        { 9, 0.5f, 0.0f, 1.0f, 1.0f },
        { 9, 0.5f, 0.0f, 0.3f, 0.5559701f },
        { 10, 1.0f, 0.0f, 0.0625f, 0.5f }, // |x|^0.25
        { 10, 1.0f, 0.0f, -0.0625f, -0.5f },
        { 10, 1.0f, 0.0f, 0.0f, 0.0f },
        { 10, 0.0f, 0.0f, 0.3f, 0.3f },
        { 11, 0.0f, 0.0f, 1.0f, 1.0f }, // atan(x) / atan(1)
        { 11, 0.0f, 0.0f, 0.5f, 0.5903345f },
        { 11, 1.0f, 0.0f, 1.0f / 6.0f, 0.9173355f },
        { 11, 0.5f, 0.0f, -0.4f, -0.6628415f },
        { 12, 1.0f, 10.0f, 0.7f, 0.8f }, // no such curve: only the offset
    };

    for (const auto& c : cases)
    {
        // A fresh shaper for every case, so no state from one case can reach the next.
        Shaper s (c.type);
        EXPECT_NEAR (s.shape (c.in, withAmount (c.amount, c.offsetPercent)), c.out, 2.0e-6f)
            << "type " << c.type << " amount " << c.amount << " offset " << c.offsetPercent << " x " << c.in;
    }
}

// Each buffered sample must equal what a fresh shaper gives with that sample's amount and offset
// as constants, for the types whose output depends on the amount.
TEST (Waveshaper, BufferedAmountAndOffsetApplyPerSample)
{
    const std::vector<float> amounts { 0.0f, 0.25f, 0.5f, 1.0f };
    const std::vector<float> offsets { 0.0f, 10.0f, -30.0f, 5.0f };
    for (int type : { 2, 3, 9, 10, 11 })
    {
        Shaper buffered (type);
        std::vector<float> x (4, 0.4f);
        WaveshaperParameters p;
        p.amount.setBuffer (amounts.data());
        p.offset.setBuffer (offsets.data());
        buffered.shaper.process (x.data(), x.size(), 0, p);

        for (size_t i = 0; i < x.size(); ++i)
        {
            Shaper single (type);
            EXPECT_FLOAT_EQ (x[i], single.shape (0.4f, withAmount (amounts[i], offsets[i]))) << "type " << type << " sample " << i;
        }
    }
}

// Each case must give a finite output no larger in magnitude than 1 or the input, whichever is
// greater, including where the denominator reaches zero.
TEST (Waveshaper, RationalCurveNeverDividesByZero)
{
    // With the positive coefficient at full amount the denominator 1 + a - 2a|x| reaches 0 at
    // |x| = 1.98 / 1.96; out-of-range amounts push it through 0 for the negative coefficient too.
    struct Case
    {
        bool positiveCurve;
        float amount, in;
    };
    const Case cases[] = {
        { true, 1.0f, 1.98f / 1.96f }, { true, 1.0f, -1.98f / 1.96f }, { true, 1.0f, 1.5f },
        { true, 0.5f, 1.49f / 0.98f }, { false, 3.0f, 0.0f },           { false, -2.0f, 5.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "positive " << c.positiveCurve << " amount " << c.amount << " x " << c.in);
        Shaper s (9);
        // positiveCurve selects which coefficient sign the rational curve uses.
        s.shaper.positiveCurve = c.positiveCurve;
        const float y = s.shape (c.in, withAmount (c.amount));
        ASSERT_TRUE (std::isfinite (y));
        EXPECT_LE (std::fabs (y), std::max (1.0f, std::fabs (c.in)));
    }

    // Within +-1 the positive curve is untouched: it reaches +-1 there and carries on as the identity.
    Shaper positive (9);
    positive.shaper.positiveCurve = true;
    // At full amount 0.5 is pushed down to 0.01, while 1 and 1.5 come out unchanged.
    EXPECT_NEAR (positive.shape (0.5f, withAmount (1.0f)), 0.01f, 1.0e-6f);
    EXPECT_NEAR (positive.shape (1.0f, withAmount (1.0f)), 1.0f, 1.0e-5f);
    EXPECT_NEAR (positive.shape (1.5f, withAmount (1.0f)), 1.5f, 1.0e-5f);
}

TEST (Waveshaper, HarmonicAddOnReadsBuffersOrConstantsAndSkipsTheHardClip)
{
    // soft(0.5) = 0.6875, plus 0.3 sin(5 pi 0.6875 (5 x 0.1 + 0.1)).
    const float shaped = 0.6875f + 0.3f * std::sin (5.0f * 3.14159265f * 0.6875f * 0.6f);
    const std::vector<float> level (1, 1.0f), frequency (1, 0.1f);

    struct Case
    {
        int type;
        bool buffers;
        float levelValue;
        float expected;
    };
    // With buffers the constant level is not used; the buffered level of 1 adds the full harmonic
    // term.
    const Case cases[] = {
        { 1, true, 0.0f, shaped },
        { 1, false, 1.0f, shaped },   // constants, no buffers to read
        { 1, false, 0.0f, 0.6875f }, // level 0: nothing added
        { 0, true, 0.0f, 0.5f },     // the hard clip has no add-on
    };
    for (const auto& c : cases)
    {
        Shaper s (c.type);
        s.shaper.addHarmonics = true;
        WaveshaperParameters p = withAmount (0.0f);
        // Buffers are set in one branch and constants in the other, so each case reads its
        // parameters from a single kind of source.
        if (c.buffers)
        {
            p.harmonicLevel.setBuffer (level.data());
            p.harmonicFrequency.setBuffer (frequency.data());
        }
        else
        {
            p.harmonicLevel.setConstant (c.levelValue);
            p.harmonicFrequency.setConstant (0.1f);
        }
        EXPECT_NEAR (s.shape (0.5f, p), c.expected, 1.0e-5f) << "type " << c.type << " buffers " << c.buffers;
    }
}

// The amount stays at 0 throughout, so the 30 % offset supplies all of the DC the blocker has to
// remove.
TEST (Waveshaper, DcBlockerRemovesTheOffsetAndAllocatesNothing)
{
    Waveshaper shaper;
    shaper.type = 4;
    shaper.dcBlock = true;
    shaper.prepare (2, kRate);

    // A sine lifted by a 30 % offset: the fold keeps the lift as DC, which the blocker takes out. At
    // 1,125 Hz a block holds exactly 96 cycles, so its mean is the DC alone.
    std::vector<float> x (kMaxBlockSamples);
    const auto p = withAmount (0.0f, 30.0f);
    double mean = 0.0;
    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        // 24 blocks give the blocker time to settle, and only the last block's samples are
        // averaged.
        for (int block = 0; block < 24; ++block)
        {
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = 0.5f * (float) std::sin (6.283185307 * 1125.0 * (double) (block * (int) x.size() + (int) i) / kRate);
            shaper.process (x.data(), x.size(), 1, p);
        }
        allocations = count.count();
    }
    for (float y : x)
        mean += y;
    mean /= (double) x.size();

    EXPECT_EQ (allocations, 0u);
    EXPECT_NEAR (mean, 0.0, 1.0e-3);
    // A peak above 0.4 shows the blocker removed only the offset while the 0.5 sine still passes.
    EXPECT_GT (*std::max_element (x.begin(), x.end()), 0.4f) << "the tone itself passes";
}
