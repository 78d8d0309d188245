#include "dsp/ReverbNetwork.h"
#include "dsp/VectorOps.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr size_t kBlock = 512;

struct Settings
{
    float reverbTime = 2.0f;
    float colour = 3000.0f;
    float damping = 0.0f;
    float roomSize = 50.0f;
    float modulation = 0.0f; // ms-scale modulation signal, the same on all four lines
    bool modulate = false;   // pass modulation buffers at all
};

// Renders left and right through the network in calls of callLength samples, after one silent call
// that settles the feedback gain. A ShimmerReverb has its taps modulated before every call.
template <typename R>
void render (R& reverb, std::vector<float>& left, std::vector<float>& right, const Settings& s, size_t callLength = kBlock)
{
    const std::vector<float> time (kMaxBlockSamples, s.reverbTime);
    const std::vector<float> colour (kMaxBlockSamples, s.colour);
    const std::vector<float> damping (kMaxBlockSamples, s.damping);
    const std::vector<float> room (kMaxBlockSamples, s.roomSize);
    const std::vector<float> modulation (kMaxBlockSamples, s.modulation);
    const float* const modulations[] = { modulation.data(), modulation.data(), modulation.data(), modulation.data() };

    const auto call = [&] (float* l, float* r, size_t n) {
        if constexpr (std::is_same_v<R, ShimmerReverb>)
            reverb.modulateTaps (room.data(), s.modulate ? modulations : nullptr, n);
        reverb.process (l, r, n, time.data(), colour.data(), damping.data());
    };

    std::vector<float> silenceL (callLength, 0.0f), silenceR (callLength, 0.0f);
    call (silenceL.data(), silenceR.data(), callLength);
    for (size_t o = 0; o < left.size(); o += callLength)
        call (left.data() + o, right.empty() ? nullptr : right.data() + o, std::min (callLength, left.size() - o));
}

double sum (const std::vector<float>& x, size_t from, size_t to)
{
    double total = 0.0;
    for (size_t k = from; k < to; ++k)
        total += x[k];
    return total;
}

size_t firstNonZero (const std::vector<float>& x)
{
    for (size_t k = 0; k < x.size(); ++k)
        if (x[k] != 0.0f)
            return k;
    return x.size();
}
} // namespace

// Line 1 is the first to reach the right output, so its first arrival shows the feedback gain
// alone: lineScale x g, spread by the four-point read over the samples 3,125 to 3,128 (a delay of
// 3,061.97 samples plus 65, whose newest interpolation point lies one sample nearer).
TEST (Reverb, FeedbackGainFallsBySixtyDecibelsInTheReverbTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float reverbTime;
        double gain;
    };
    for (const auto& c : { Case { 2.0f, 0.37135 }, Case { 0.5f, 0.15213 }, Case { 16.0f, 0.48175 }, Case { 0.0f, 0.0 },
                           Case { -1.0f, 0.0 }, Case { nan, 0.0 } })
    {
        TandroDSP::Reverb reverb (600.0f);
        reverb.prepare (2, kRate);
        reverb.earlyReflectionsOn = false;

        std::vector<float> left (4096, 0.0f), right (4096, 0.0f);
        left[0] = 1.0f;
        Settings s;
        s.reverbTime = c.reverbTime;
        render (reverb, left, right, s);

        // The left output carries the input itself at once; the right output nothing before line 1.
        EXPECT_FLOAT_EQ (left[0], 0.259f);
        EXPECT_EQ (firstNonZero (right), c.gain > 0.0 ? 3125u : right.size()) << c.reverbTime << " s";
        EXPECT_NEAR (sum (right, 3100, 3200), 0.259 * c.gain, 1.0e-5) << c.reverbTime << " s";
    }
}

// The room size scales every line (and with it the feedback gain, which follows line 3's delay);
// the modulation adds up to 1.25 ms per line and never turns a delay negative. With linear reads,
// line 1 reaches the right output at its scaled delay plus 64 samples.
TEST (ShimmerReverb, RoomSizeAndModulationMoveTheLinesWithinTheirRings)
{
    struct Case
    {
        float roomSize;
        bool modulate;
        float modulation;
        size_t arrival;
        double gain;
    };
    const Case cases[] = {
        { 0.0f, false, 0.0f, 1910 + 64, 0.41528 },
        { 50.0f, false, 0.0f, 6688 + 64, 0.26108 },
        { 100.0f, false, 0.0f, 11465 + 64, 0.16414 },
        { 100.0f, true, 1.0f, 11520 + 64, 0.16414 }, // the longest delay there is: 323.8 ms
        { 50.0f, true, -1.0f, 6633 + 64, 0.26108 },
    };

    for (const auto& c : cases)
    {
        ShimmerReverb reverb (600.0f);
        reverb.prepare (2, kRate);
        reverb.earlyReflectionsOn = false;
        reverb.lineScale = 0.58f;

        std::vector<float> left (12288, 0.0f), right (12288, 0.0f);
        left[0] = 1.0f;
        Settings s;
        s.roomSize = c.roomSize;
        s.modulate = c.modulate;
        s.modulation = c.modulation;
        render (reverb, left, right, s);

        EXPECT_EQ (firstNonZero (right), c.arrival) << "room " << c.roomSize << ", modulation " << c.modulation;
        EXPECT_NEAR (sum (right, c.arrival, c.arrival + 2), 0.58 * c.gain, 1.0e-5)
            << "room " << c.roomSize << ", modulation " << c.modulation;
    }
}

TEST (ShimmerReverb, MinimumDelayHoldsBackEveryLineAndEveryReflection)
{
    ShimmerReverb reverb (600.0f);
    reverb.prepare (2, kRate);
    reverb.setMinimumDelay (3000.0f);

    std::vector<float> left (8192, 0.0f), right (8192, 0.0f);
    left[0] = 1.0f;
    Settings s;
    s.roomSize = 0.0f; // every line and reflection shorter than 3,000 samples
    render (reverb, left, right, s);

    // Linear reads: 3,000 + 64 samples for everything.
    EXPECT_EQ (vec::maxAbs (left.data() + 1, 3063), 0.0f);
    EXPECT_EQ (firstNonZero (right), 3064u);
}

// Lines shorter than the call (line 0 is 1,614 samples at room size 0) must still see every sample
// that is due, so one long call renders exactly what many short calls render.
TEST (ShimmerReverb, LongCallsKeepTheLoopDelaysOfShortOnes)
{
    std::vector<float> outputs[2][2];
    const size_t callLengths[] = { 4096, 64 };
    for (size_t run = 0; run < 2; ++run)
    {
        ShimmerReverb reverb (600.0f);
        reverb.prepare (2, kRate);
        std::vector<float> left (4096 * 3, 0.0f), right (4096 * 3, 0.0f);
        left[0] = 1.0f;
        right[700] = -0.5f;
        Settings s;
        s.roomSize = 0.0f;
        s.damping = 70.0f;
        render (reverb, left, right, s, callLengths[run]);
        outputs[run][0] = left;
        outputs[run][1] = right;
    }

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t k = 0; k < outputs[0][ch].size(); ++k)
            ASSERT_FLOAT_EQ (outputs[0][ch][k], outputs[1][ch][k]) << "channel " << ch << ", sample " << k;
}

// Left alone, the cascade spreads the input over reflections at sums of the early lines' delays
// before the first line pass (line 0 after 2,651 samples): the first two land after 7.645 ms and
// 16.364 ms plus the 65-sample latency each.
TEST (Reverb, EarlyReflectionsArriveBeforeTheFirstLinePass)
{
    for (bool early : { false, true })
    {
        TandroDSP::Reverb reverb (600.0f);
        reverb.prepare (2, kRate);
        reverb.earlyReflectionsOn = early;

        std::vector<float> left (4096, 0.0f), right (4096, 0.0f);
        left[0] = 1.0f;
        render (reverb, left, right, Settings {});

        const double atLine2 = sum (left, 395, 410);  // 7.645 ms: 337 + 65
        const double atLine1 = sum (left, 780, 795);   // 16.364 ms: 722 + 65
        if (early)
        {
            EXPECT_NEAR (atLine2, 0.259, 1.0e-4);
            EXPECT_NEAR (atLine1, 0.259, 1.0e-4);
        }
        else
        {
            EXPECT_EQ (atLine2, 0.0);
            EXPECT_EQ (atLine1, 0.0);
        }
    }
}

TEST (Reverb, MonoNetworkWritesOnlyTheLeftBuffer)
{
    TandroDSP::Reverb reverb (600.0f);
    reverb.prepare (1, kRate);
    reverb.earlyReflectionsOn = false;
    EXPECT_TRUE (reverb.mono);

    std::vector<float> left (8192, 0.0f), right (8192, 7.0f);
    left[0] = 1.0f;
    render (reverb, left, right, Settings {});

    for (float x : right)
        ASSERT_EQ (x, 7.0f);
    // Both network inputs carry the left signal, so lines 0 and 2 take it twice and lines 1 and 3
    // not at all: line 0 returns 2 x g to the left output after 2,651 samples.
    EXPECT_FLOAT_EQ (left[0], 0.259f);
    EXPECT_NEAR (sum (left, 2600, 2700), 0.259 * 2.0 * 0.37135, 1.0e-5);
}

TEST (Reverb, ResetSilencesLinesDampingFiltersAndEarlyReflections)
{
    ShimmerReverb reverb (600.0f);
    reverb.prepare (2, kRate);
    std::vector<float> left (8192), right (8192);
    for (size_t k = 0; k < left.size(); ++k)
    {
        left[k] = (float) std::sin (0.05 * (double) k);
        right[k] = (float) std::cos (0.031 * (double) k);
    }
    Settings s;
    s.damping = 70.0f;
    s.modulate = true;
    s.modulation = 0.5f;
    render (reverb, left, right, s);

    reverb.reset();
    std::vector<float> silenceL (8192, 0.0f), silenceR (8192, 0.0f);
    render (reverb, silenceL, silenceR, s);
    for (size_t k = 0; k < silenceL.size(); ++k)
    {
        ASSERT_EQ (silenceL[k], 0.0f) << "sample " << k;
        ASSERT_EQ (silenceR[k], 0.0f) << "sample " << k;
    }
}

TEST (ShimmerReverb, ProcessingModulatingAndResettingAllocateNothing)
{
    ShimmerReverb reverb (600.0f);
    reverb.prepare (2, kRate);
    std::vector<float> left (kMaxBlockSamples, 0.1f), right (kMaxBlockSamples, -0.1f);
    const std::vector<float> time (kMaxBlockSamples, 2.0f), colour (kMaxBlockSamples, 3000.0f),
        damping (kMaxBlockSamples, 70.0f), room (kMaxBlockSamples, 50.0f), modulation (kMaxBlockSamples, 0.3f);
    const float* const modulations[] = { modulation.data(), modulation.data(), modulation.data(), modulation.data() };

    ScopedAllocationCount count;
    for (int call = 0; call < 3; ++call)
    {
        reverb.modulateTaps (room.data(), modulations, kMaxBlockSamples);
        reverb.process (left.data(), right.data(), kMaxBlockSamples, time.data(), colour.data(), damping.data());
    }
    reverb.reset();
    EXPECT_EQ (count.count(), 0u);
}

TEST (ShimmerReverb, ANegativePolarityGivesTheDelaysOfTheNegatedModulation)
{
    const size_t n = kMaxBlockSamples;
    std::vector<float> room (n), up (n), down (n);
    for (size_t i = 0; i < n; ++i)
    {
        room[i] = 40.0f + 0.1f * (float) i;
        up[i] = 0.7f * std::sin (0.05f * (float) i);
        down[i] = -up[i];
    }
    ShimmerReverb negated (600.0f), flipped (600.0f);
    for (auto* reverb : { &negated, &flipped })
        reverb->prepare (2, kRate);
    flipped.modulationPolarity = { 1.0f, -1.0f, 1.0f, -1.0f };
    const float* const negatedSignals[] = { up.data(), down.data(), up.data(), down.data() };
    const float* const plainSignals[] = { up.data(), up.data(), up.data(), up.data() };
    negated.modulateTaps (room.data(), negatedSignals, n);
    flipped.modulateTaps (room.data(), plainSignals, n);

    for (size_t k = 0; k < ShimmerReverb::lineCount; ++k)
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ (flipped.taps[k].delayTimes[i], negated.taps[k].delayTimes[i]) << "line " << k << ", sample " << i;
            ASSERT_EQ (flipped.earlyReflections.taps[k].delayTimes[i], negated.earlyReflections.taps[k].delayTimes[i])
                << "reflection " << k << ", sample " << i;
        }
}
