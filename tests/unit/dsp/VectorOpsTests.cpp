// Vector module operations that are more than a plain loop over a standard function.
#include "dsp/DSPMath.h"
#include "dsp/Lfo.h"
#include "dsp/VectorOps.h"
#include "dsp/Waveshaper.h"
#include "engine/ModulationConnection.h"
#include "engine/Sampler.h"
#include "engine/VolumeAndPanStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Counts the representable floats between a and b, so 0 means the same value and 1 means
// neighbours. Negative patterns are folded to minus their magnitude, so -0.0f (pattern INT32_MIN)
// maps to 0 like +0.0f, and the smallest negative and positive denormals come out at -1 and 1, two
// steps apart.
int64_t ulpDistance (float a, float b)
{
    int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof (ia));
    std::memcpy (&ib, &b, sizeof (ib));
    // Map the sign-magnitude bit patterns onto one ordered integer line.
    const int64_t la = ia < 0 ? (int64_t) INT32_MIN - ia : ia;
    const int64_t lb = ib < 0 ? (int64_t) INT32_MIN - ib : ib;
    // Both mapped values fit in int32, so their difference always fits in the int64 and llabs
    // cannot overflow.
    return std::llabs (la - lb);
}
} // namespace

// The reference is tanh computed in double and rounded once to float, so one ulp allows only the
// final rounding step to differ.
TEST (VectorOps, TanhIsWithinOneUlpEverywhere)
{
    // Every 997th float from 1e-30 to 30, both signs, in buffers as the blocks use them.
    std::vector<float> x;
    // For positive floats the integer order of the bit patterns matches the value order, so
    // stepping the integer by a fixed stride samples every binade about equally, tiny values as
    // densely as large ones.
    int32_t first, last;
    const float from = 1.0e-30f, to = 30.0f;
    std::memcpy (&first, &from, sizeof (first));
    std::memcpy (&last, &to, sizeof (last));
    // The bound is exclusive, so 30 itself is not checked; each value is also pushed negated to
    // cover odd symmetry.
    for (int32_t bits = first; bits < last; bits += 997)
    {
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        x.push_back (v);
        x.push_back (-v);
    }
    std::vector<float> y (x.size());
    vec::tanh (x.data(), y.data(), x.size());

    int64_t worst = 0;
    for (size_t i = 0; i < x.size(); ++i)
        worst = std::max (worst, ulpDistance (y[i], (float) std::tanh ((double) x[i])));
    EXPECT_LE (worst, 1);

    // 1.0e30f lies far past the point where tanh rounds to exactly 1 in float, so it must saturate
    // like the infinities; -0 must keep its sign and NaN must stay NaN.
    const float specials[] = { 0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 1.0e30f };
    float out[6];
    vec::tanh (specials, out, 6);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_TRUE (std::signbit (out[1]));
    EXPECT_EQ (out[2], 1.0f);
    EXPECT_EQ (out[3], -1.0f);
    EXPECT_TRUE (std::isnan (out[4]));
    EXPECT_EQ (out[5], 1.0f);
}

TEST (VectorOps, BlockNoteConversionsMatchTheScalarOnes)
{
    // The range runs from far below to far above the audible range, so the round trip is checked
    // where the exponent is extreme.
    const float notes[] = { -100.0f, 0.0f, 22.0f, 60.0f, 69.0f, 135.0f };
    float hz[6], back[6];
    notesToHz (notes, hz, 6);
    hzToNotes (hz, back, 6);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ (hz[i], noteToHz (notes[i]));
        EXPECT_NEAR (back[i], notes[i], 1e-3f);
    }

    // Zero and negative frequencies have no logarithm, so hzToNotes must give the floor -1500 for
    // them rather than -inf or NaN.
    const float nonPositive[] = { 0.0f, -5.0f };
    float lowest[2];
    hzToNotes (nonPositive, lowest, 2);
    EXPECT_EQ (lowest[0], -1500.0f);
    EXPECT_EQ (lowest[1], -1500.0f);
}

// Halves round away from zero, so -2.5 gives -3, not the -2 that round-half-to-even would give,
// while 1.49 still drops to 1.
TEST (VectorOps, RoundingGoesAwayFromZeroAndEqualityScansTheWholeBuffer)
{
    const float halves[] = { 0.5f, -0.5f, 1.49f, -2.5f };
    float rounded[4];
    vec::round (halves, rounded, 4);
    EXPECT_EQ (rounded[0], 1.0f);
    EXPECT_EQ (rounded[1], -1.0f);
    EXPECT_EQ (rounded[2], 1.0f);
    EXPECT_EQ (rounded[3], -3.0f);

    float x[64] {};
    EXPECT_TRUE (vec::equalsThroughout (x, 64, 0.0f));
    // Only the last of the 64 slots differs, and only by 1e-20, so the scan must reach the end and
    // compare exactly; with a length of 0 any value counts as equal throughout.
    x[63] = 1.0e-20f;
    EXPECT_FALSE (vec::equalsThroughout (x, 64, 0.0f));
    EXPECT_TRUE (vec::equalsThroughout (x, 0, 3.0f));
}

// Each one-pass routine is compared bit for bit with the chain of separate vec calls, so it must
// round in the same order as those steps; NaN results only need to stay NaN.
TEST (VectorOps, OnePassOperationsGiveWhatTheirStepsGive)
{
    // Values across and beyond the clamps, signed zeros and a NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> x = { -3.0f, -1.0f, -0.7f, -0.0f, 0.0f, 1.0e-20f, 0.3f, 0.999f, 1.0f, 2.5f, nan };
    const size_t n = x.size();
    // memcmp compares bits, so unlike == it tells -0 from +0 and would treat identical NaNs as
    // equal.
    auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };

    // The soft clip as its separate steps.
    std::vector<float> steps (n), squared (n), oneStep (n);
    // The chain computes 1.5 x (1 - x^2 / 3) on x clamped to [-1, 1]: at x = 1 that is 1.5 x 2/3 =
    // 1, and at 0.3 it is 0.45 x 0.97 = 0.4365.
    vec::clamp (x.data(), steps.data(), n, -1.0f, 1.0f);
    vec::sqr (steps.data(), squared.data(), n);
    vec::mulC (squared.data(), -1.0f / 3.0f, squared.data(), n);
    vec::addC (squared.data(), 1.0f, squared.data(), n);
    vec::mul (steps.data(), squared.data(), steps.data(), n);
    vec::mulC (steps.data(), 1.5f, steps.data(), n);
    WaveshaperCurves::softClip (x.data(), oneStep.data(), n);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE (same (oneStep[i], steps[i]) || (std::isnan (oneStep[i]) && std::isnan (steps[i]))) << "soft clip of " << x[i];

    // The pan law: 1 - pan and 1 + pan, held in [0, 1], times the signal.
    const std::vector<float> signal (n, 0.75f);
    for (const float slope : { -1.0f, 1.0f })
    {
        std::vector<float> gain (n), expected (n), out (n);
        // Slope -1 builds 1 - pan, slope +1 builds 1 + pan; for pan -0.7 that is 1.7, clamped to
        // 1, and 0.3 respectively.
        if (slope < 0.0f)
            vec::subCRev (1.0f, x.data(), gain.data(), n);
        else
            vec::addC (x.data(), 1.0f, gain.data(), n);
        vec::clamp (gain.data(), gain.data(), n, 0.0f, 1.0f);
        vec::mul (signal.data(), gain.data(), expected.data(), n);
        PanLaw::mulClampedLine (signal.data(), x.data(), 1.0f, slope, 0.0f, 1.0f, out.data(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE (same (out[i], expected[i]) || (std::isnan (out[i]) && std::isnan (expected[i]))) << "pan " << x[i] << " slope " << slope;
    }

    // A product added into a buffer: the product, then scaled, then added.
    {
        std::vector<float> product (n), expected (n, 0.37f), out (n, 0.37f);
        vec::mul (x.data(), signal.data(), product.data(), n);
        // The expected path starts every slot at 0.37 and adds the product times 1.7: for x = 1
        // that is 0.75 x 1.7 + 0.37 = 1.645.
        scaleAdd (product.data(), 1.7f, expected.data(), expected.data(), n);
        ModulationDepth::addProduct (x.data(), signal.data(), 1.7f, out.data(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE (same (out[i], expected[i]) || (std::isnan (out[i]) && std::isnan (expected[i]))) << "product of " << x[i];

        // And held in a range.
        vec::clamp (expected.data(), expected.data(), n, -2.0f, 1.5f);
        // addProduct has just accumulated into out, so it is refilled with 0.37 before the clamped
        // variant accumulates; the x = 1 slot must then come out at 1.5, the 1.645 from above held
        // to the range.
        std::fill (out.begin(), out.end(), 0.37f);
        ModulationDepth::addProductClamped (x.data(), signal.data(), 1.7f, -2.0f, 1.5f, out.data(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE (same (out[i], expected[i]) || (std::isnan (out[i]) && std::isnan (expected[i]))) << "held product of " << x[i];
    }

    // Equality: a difference anywhere, a NaN, and bit-identity telling -0 from 0.
    std::vector<float> zeros (67, 0.0f);
    EXPECT_TRUE (vec::equalsThroughout (zeros.data(), zeros.size(), 0.0f));
    EXPECT_TRUE (vec::equalsThroughout (zeros.data(), 0, 1.0f));
    // Changes at the first, second and last of 67 slots; NaN is unequal to 0 under ==, so
    // equalsThroughout must report false for it, and identical must see it as a different bit
    // pattern.
    for (const size_t at : { (size_t) 0, (size_t) 1, (size_t) 66 })
        for (const float value : { 1.0e-30f, nan })
        {
            auto changed = zeros;
            changed[at] = value;
            EXPECT_FALSE (vec::equalsThroughout (changed.data(), changed.size(), 0.0f)) << "at " << at;
            EXPECT_FALSE (vec::identical (changed.data(), zeros.data(), zeros.size())) << "at " << at;
        }
    auto negativeZero = zeros;
    // -0 equals 0 numerically, so equalsThroughout passes, while identical compares bit patterns
    // and fails; comparing x with itself, NaN included, must then succeed.
    negativeZero[5] = -0.0f;
    EXPECT_TRUE (vec::equalsThroughout (negativeZero.data(), negativeZero.size(), 0.0f));
    EXPECT_FALSE (vec::identical (negativeZero.data(), zeros.data(), zeros.size()));
    EXPECT_TRUE (vec::identical (x.data(), x.data(), n));
}

// The fraction is x - trunc(x), so it keeps the sign of x; beyond 2^23 every float is whole and
// the fraction must be exactly 0.
TEST (VectorOps, VectorisedFractionsGiveWhatRampAndFracGive)
{
    // Phases as the LFO makes them, negative ones, ones crossing zero, and values beyond 2^23,
    // where a float has no fraction left.
    const std::pair<float, float> ramps[] = { { 0.0f, 1.0e-4f }, { 0.99f, 0.0031f }, { -0.5f, 0.0002f }, { -3.7f, 0.37f },
                                              { 8.0e6f, 1.3f },  { -2.0e7f, 1.0e3f }, { 0.25f, 0.0f } };
    constexpr size_t n = 4096;
    std::vector<float> expected (n), out (n);
    for (const auto& [offset, slope] : ramps)
    {
        vec::ramp (expected.data(), n, offset, slope);
        // trunc rather than floor: -3.7 gives -0.7, not 0.3.
        for (auto& x : expected)
            x -= std::trunc (x);
        LfoPhases::rampFraction (out.data(), n, offset, slope);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (std::memcmp (&out[i], &expected[i], sizeof (float)), 0)
                << "offset " << offset << " slope " << slope << " at " << i << ": " << out[i] << " against " << expected[i];

        // The same expectation must hold when the ramp is written first and vec::frac then runs in
        // place over it.
        vec::ramp (out.data(), n, offset, slope);
        vec::frac (out.data(), out.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ (std::memcmp (&out[i], &expected[i], sizeof (float)), 0) << "offset " << offset << " slope " << slope << " at " << i;
    }

    // Signed zeros, infinities and NaN.
    const float special[] = { -0.0f, 0.0f, -0.5f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() };
    float plain[6], vectorised[6];
    for (size_t i = 0; i < 6; ++i)
        plain[i] = special[i] - std::trunc (special[i]);
    vec::frac (special, vectorised, 6);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE (std::memcmp (&plain[i], &vectorised[i], sizeof (float)) == 0 || (std::isnan (plain[i]) && std::isnan (vectorised[i])))
            << special[i];
}

// NaN, negative values and both zeros must give whole 0 and fraction 0; 1,000,000.25 is exact in
// float, whose spacing there is 1/16, so its fraction must come back as exactly 0.25.
TEST (VectorOps, SplitPositionsReadsNaNAndNegativesAsZero)
{
    const float positions[] = { std::numeric_limits<float>::quiet_NaN(), -1.0f, -0.0f, 0.0f, 0.5f, 3.75f, 1000000.25f, 2.0f };
    const int32_t wholes[] = { 0, 0, 0, 0, 0, 3, 1000000, 2 };
    const float fractions[] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.25f, 0.0f };
    int32_t whole[8];
    float fraction[8];
    SamplerPositions::splitPositions (positions, whole, fraction, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (whole[i], wholes[i]) << i;
        EXPECT_EQ (fraction[i], fractions[i]) << i;
    }
}

TEST (VectorOps, CosBoundedIsWithinOneUlpOverACycleAndTwoFarOut)
{
    // Sweeps the bit patterns from `from` up to `to` at the given stride, both signs, and returns
    // the largest ulp distance from cos computed in double and rounded to float.
    auto worstUlps = [] (float from, float to, int32_t stride) {
        std::vector<float> x;
        int32_t first, last;
        std::memcpy (&first, &from, sizeof (first));
        std::memcpy (&last, &to, sizeof (last));
        for (int32_t bits = first; bits < last; bits += stride)
        {
            float v;
            std::memcpy (&v, &bits, sizeof (v));
            x.push_back (v);
            x.push_back (-v);
        }
        std::vector<float> y (x.size());
        vec::cosBounded (x.data(), y.data(), x.size());
        int64_t worst = 0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, ulpDistance (y[i], (float) std::cos ((double) x[i])));
        return worst;
    };
    // 6.2831855f is the float just above 2 pi: over the first cycle one ulp is allowed, and out to
    // 1e6 two ulps, with sparser sampling there.
    EXPECT_LE (worstUlps (1.0e-30f, 6.2831855f, 97), 1);
    EXPECT_LE (worstUlps (6.2831855f, 1.0e6f, 9973), 2);

    const float inf = std::numeric_limits<float>::infinity();
    // Only the zeros have a defined result (1); NaN, the infinities and 2e6, beyond the range the
    // bounded cosine accepts, must all give NaN.
    const float specials[] = { 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 2.0e6f };
    float out[6];
    vec::cosBounded (specials, out, 6);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], 1.0f);
    for (size_t i = 2; i < 6; ++i)
        EXPECT_TRUE (std::isnan (out[i])) << specials[i];
}
