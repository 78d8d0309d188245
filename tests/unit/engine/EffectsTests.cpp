// The effect chain after the voices: delay (ping-pong, sync, mix), shimmer and reverb, and their
// on/off switches, driven with per-sample buffers the way the kernel hands them over.
#include "dsp/DSPMath.h"
#include "engine/EffectsStage.h"
#include "engine/ParameterBufferList.h"
#include "engine/TransportInfo.h"
#include "processor/BufferedParameters.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr size_t kBlock = 256;
constexpr float kPi = 3.14159265f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// 100 ms plus the four-point reader's 65 samples.
constexpr size_t kEchoSpacing = 4410 + 65;
constexpr size_t kBurstLength = 882;

using namespace ParameterIds;

// A 1 kHz tone under a Hann window, peak 1: the delay's wide-open loop filters pass it unchanged,
// so its echoes show the loop gains alone.
std::vector<float> burst (size_t frames)
{
    std::vector<float> x (frames, 0.0f);
    for (size_t i = 0; i < kBurstLength; ++i)
    {
        const float window = 0.5f - 0.5f * std::cos (2.0f * kPi * (float) i / (float) (kBurstLength - 1));
        x[i] = window * std::sin (2.0f * kPi * 1000.0f * (float) i / (float) kRate);
    }
    return x;
}

float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}

// The peak of the k-th echo of the burst (k = 0: the burst itself).
float echo (const std::vector<float>& x, size_t k)
{
    const size_t start = k * kEchoSpacing;
    return peak (x, start, start + kBurstLength + 100);
}

size_t firstAbove (const std::vector<float>& x, float level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs (x[i]) > level)
            return i;
    return x.size();
}

double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

class EffectChain : public ::testing::Test
{
protected:
    EffectChain() : list (std::vector<BufferedParameter> (kBufferedParameters.begin(), kBufferedParameters.end()))
    {
        set (DelayLowPass, 20000.0f);
        set (DelayHighPass, 20.0f);
        set (DelayStereo, 1.0f);
        set (DelayFreeTime, 100.0f);
        set (DelayFeedback, 0.5f);
        set (DelayMix, 100.0f);
        set (ReverbPreDelay, 10.0f);
        setLowCutHz (20.0f);
        set (ReverbLength, 2.0f);
        set (ReverbColor, 3000.0f);
        set (ReverbMix, 50.0f);
        set (ReverbRoomSize, 50.0f);
        set (ReverbModulationRate, 2.5f);
        set (ReverbModulationAmount, 30.0f);
        set (ReverbShimmerPitch, 0.0f);
        set (ReverbShimmerDelayTime, 200.0f);
        set (ReverbShimmerAmount, 0.0f);

        effects.prepare (2, kRate);
        effects.setParameter (DelaySyncMode, 0.0f);
        setTempo (120.0);
    }

    // A buffered parameter's value for every sample of the coming blocks.
    void set (int index, float value) { values[index] = value; }
    // The low cut ramps in note numbers, so its buffer carries them.
    void setLowCutHz (float hz) { set (ReverbLowCut, hzToNote (hz)); }

    void setTempo (double bpm)
    {
        TransportInfo transport;
        transport.bpm = bpm;
        effects.setTransport (transport);
    }

    void delayOnly()
    {
        effects.setParameter (DelayState, 1.0f);
        effects.setParameter (ReverbState, 0.0f);
    }

    void reverbOnly()
    {
        effects.setParameter (DelayState, 0.0f);
        effects.setParameter (ReverbState, 1.0f);
    }

    void registerBlock (size_t n)
    {
        list.setSubBlockLength (n);
        for (auto& [index, value] : values)
        {
            auto& buffer = storage[index];
            buffer.assign (kMaxBlockSamples, value);
            list.setShared ((size_t) index, buffer.data());
            list.clearCopied ((size_t) index);
        }
    }

    // process (offset, length) for each block of length frames, its buffers registered first.
    template <typename Process>
    void inBlocks (size_t length, size_t block, Process process)
    {
        for (size_t o = 0; o < length; o += block)
        {
            const auto n = std::min (block, length - o);
            registerBlock (n);
            process (o, n);
        }
    }

    // Both channels through the chain in blocks, as the poly synth runs it.
    void render (std::vector<float>& left, std::vector<float>& right, size_t block = kBlock)
    {
        inBlocks (left.size(), block, [&] (size_t o, size_t n) {
            effects.processDelay (left.data() + o, n, 0, list);
            effects.processDelay (right.data() + o, n, 1, list);
            effects.processReverb (left.data() + o, right.data() + o, n, list);
        });
    }

    std::vector<float> silence (double seconds) const { return std::vector<float> ((size_t) (seconds * kRate), 0.0f); }

    ParameterBufferList list;
    Effects effects;
    std::map<int, float> values;
    std::map<int, std::vector<float>> storage;
};
} // namespace

// Width 1 gives each side one line: a burst on both inputs comes back on the left after one, three
// ... delay times and on the right after two, four ..., every bounce one feedback factor quieter.
// Width 0 gives both sides half of both lines, -1 swaps the sides; an input on the left alone
// never reaches the right.
TEST_F (EffectChain, PingPongEchoesAlternateBetweenTheSidesScaledByTheFeedback)
{
    const float fb = 0.5f;
    struct Case
    {
        float width;
        bool rightInput;
        std::vector<float> left, right; // echoes 1 to 4
    };
    const std::vector<Case> cases {
        { 1.0f, true, { 1.0f, 0.0f, fb * fb, 0.0f }, { 0.0f, fb, 0.0f, fb * fb * fb } },
        { 0.0f, true, { 0.5f, 0.5f * fb, 0.5f * fb * fb, 0.5f * fb * fb * fb }, { 0.5f, 0.5f * fb, 0.5f * fb * fb, 0.5f * fb * fb * fb } },
        { -1.0f, true, { 0.0f, fb, 0.0f, fb * fb * fb }, { 1.0f, 0.0f, fb * fb, 0.0f } },
        { 1.0f, false, { 1.0f, 0.0f, fb * fb, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width << (c.rightInput ? ", both inputs" : ", left input"));
        effects.prepare (2, kRate);
        delayOnly();
        set (DelayStereo, c.width);
        set (DelayFeedback, fb);

        auto left = burst (5 * kEchoSpacing);
        auto right = c.rightInput ? burst (left.size()) : std::vector<float> (left.size(), 0.0f);
        render (left, right);

        EXPECT_LT (echo (left, 0), 0.001f) << "mix 100: no dry signal";
        for (size_t k = 1; k <= 4; ++k)
        {
            EXPECT_NEAR (echo (left, k), c.left[k - 1], 0.01f) << "left echo " << k;
            EXPECT_NEAR (echo (right, k), c.right[k - 1], 0.01f) << "right echo " << k;
        }
    }
}

TEST_F (EffectChain, WithoutPingPongEverySideEchoesItselfAtEveryDelayTime)
{
    delayOnly();
    effects.setParameter (DelayPingPong, 0.0f);
    set (DelayFeedback, 0.6f);

    auto left = burst (5 * kEchoSpacing);
    auto right = silence ((double) left.size() / kRate);
    render (left, right);

    for (size_t k = 1; k <= 4; ++k)
        EXPECT_NEAR (echo (left, k), std::pow (0.6f, (float) (k - 1)), 0.01f) << "echo " << k;
    EXPECT_EQ (peak (right, 0, right.size()), 0.0f);
}

TEST_F (EffectChain, PingPongWithoutFeedbackGivesOneEchoFromTheFirstLine)
{
    delayOnly();
    set (DelayFeedback, 0.0f);

    auto left = burst (5 * kEchoSpacing);
    auto right = burst (left.size());
    render (left, right);

    EXPECT_NEAR (echo (left, 1), 1.0f, 0.01f);
    EXPECT_LT (peak (left, 2 * kEchoSpacing, left.size()), 1.0e-5f) << "only the loop filters' decay";
    EXPECT_EQ (peak (right, 0, right.size()), 0.0f) << "the second line receives silence";
}

// Both sides through the delay in one call, their loop filters side by side, give exactly what the
// two sides one after the other give, with and without ping-pong, in blocks that split the delay's
// chunks.
TEST_F (EffectChain, StereoDelayGivesEachSideWhatProcessingItAloneGives)
{
    for (const bool pingPong : { true, false })
    {
        SCOPED_TRACE (pingPong ? "ping-pong" : "no ping-pong");
        set (DelayLowPass, 3000.0f);
        set (DelayHighPass, 300.0f);
        set (DelayStereo, 0.3f);
        set (DelayFeedback, 0.7f);
        set (DelayMix, 60.0f);

        Effects stereo;
        stereo.prepare (2, kRate);
        stereo.setTransport (TransportInfo {});
        for (auto* e : { &effects, &stereo })
        {
            e->prepare (2, kRate);
            e->setParameter (DelaySyncMode, 0.0f);
            e->setParameter (DelayState, 1.0f);
            e->setParameter (ReverbState, 0.0f);
            e->setParameter (DelayPingPong, pingPong ? 1.0f : 0.0f);
        }

        auto left = burst (3 * kEchoSpacing);
        std::vector<float> right (left.size(), 0.0f);
        for (size_t i = 0; i < right.size(); ++i)
            right[i] = 0.5f * left[(i * 7) % left.size()];
        auto stereoLeft = left, stereoRight = right;

        inBlocks (left.size(), 100, [&] (size_t o, size_t n) {
            effects.processDelay (left.data() + o, n, 0, list);
            effects.processDelay (right.data() + o, n, 1, list);
            stereo.processDelayStereo (stereoLeft.data() + o, stereoRight.data() + o, n, list);
        });
        EXPECT_GT (echo (left, 1), 0.1f) << "the echoes come through";
        EXPECT_TRUE (stereoLeft == left);
        EXPECT_TRUE (stereoRight == right);
    }
}

// The synced time is syncTime bars of four beats: a quarter bar at 120 bpm is 500 ms, plus the
// reader's 65 samples. A tempo that is not positive counts as 120 bpm, and a time that is not
// finite as the shortest delay (129 samples).
TEST_F (EffectChain, SyncedDelayTimeFollowsTheTempo)
{
    struct Case
    {
        double bpm;
        float syncTime;
        bool synced;
        float freeTimeMs;
        size_t echoAt;
    };
    const std::vector<Case> cases {
        { 120.0, 0.25f, true, 100.0f, 22050 + 65 },
        { 240.0, 0.25f, true, 100.0f, 11025 + 65 },
        { 90.0, 0.1875f, true, 100.0f, 22050 + 65 },
        { 0.0, 0.25f, true, 100.0f, 22050 + 65 },
        { -60.0, 0.25f, true, 100.0f, 22050 + 65 },
        { (double) kNaN, 0.25f, true, 100.0f, 22050 + 65 },
        { 120.0, kNaN, true, 100.0f, 129 },
        { 120.0, kInfinity, true, 100.0f, 129 },
        { 0.0, 0.25f, false, 250.0f, 11025 + 65 },
        { 120.0, 0.25f, false, kNaN, 129 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " bpm, sync time " << c.syncTime << (c.synced ? " synced" : " free"));
        effects.prepare (2, kRate);
        delayOnly();
        effects.setParameter (DelaySyncMode, c.synced ? 1.0f : 0.0f);
        effects.setParameter (DelaySyncTime, c.syncTime);
        setTempo (c.bpm);
        set (DelayFreeTime, c.freeTimeMs);
        set (DelayFeedback, 0.0f);

        auto left = silence (0.7);
        auto right = silence (0.7);
        left[0] = 1.0f;
        render (left, right);

        const auto at = firstAbove (left, 0.1f);
        EXPECT_NEAR ((double) at, (double) c.echoAt, 1.0);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); }));
    }
}

// Both mixes cross-fade with a power curve: full dry up to 50 %, full wet from 50 %, each side
// falling as (2 - 2 mix)^1.5 or rising as (2 mix)^1.5 beyond.
TEST_F (EffectChain, DelayMixKeepsBothSidesFullAtTheMiddle)
{
    struct Case
    {
        float mix;
        float dry, wet;
    };
    const float half = std::pow (0.5f, 1.5f);
    for (const auto& c : { Case { 0.0f, 1.0f, 0.0f }, Case { 25.0f, 1.0f, half }, Case { 50.0f, 1.0f, 1.0f },
                           Case { 75.0f, half, 1.0f }, Case { 100.0f, 0.0f, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "mix " << c.mix);
        effects.prepare (2, kRate);
        delayOnly();
        effects.setParameter (DelayPingPong, 0.0f);
        set (DelayFeedback, 0.0f);
        set (DelayMix, c.mix);

        auto left = burst (3 * kEchoSpacing);
        auto right = burst (left.size());
        const auto input = left;
        render (left, right);

        EXPECT_NEAR (echo (left, 0), c.dry, 0.005f);
        EXPECT_NEAR (echo (left, 1), c.wet, 0.01f);
        if (c.mix == 0.0f)
        {
            EXPECT_EQ (left, input) << "mix 0 is the dry signal exactly";
        }
    }
}

// The reverb's wet signal starts after the pre-delay (10 ms plus 65 samples), so the first 500
// samples show the dry gain alone.
TEST_F (EffectChain, ReverbMixKeepsBothSidesFullAtTheMiddle)
{
    for (const auto& [mix, dry] : { std::pair { 0.0f, 1.0f }, std::pair { 50.0f, 1.0f }, std::pair { 100.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "mix " << mix);
        effects.prepare (2, kRate);
        reverbOnly();
        set (ReverbMix, mix);

        auto left = burst (22050);
        auto right = burst (left.size());
        const auto input = left;
        render (left, right);

        for (size_t i = 0; i < 500; ++i)
            ASSERT_NEAR (left[i], dry * input[i], 1.0e-6f) << "sample " << i;
        const float tail = peak (left, 2 * kBurstLength, left.size());
        if (mix == 0.0f)
        {
            EXPECT_EQ (left, input);
        }
        else
        {
            EXPECT_GT (tail, 0.01f) << "the reverb rings on";
        }
    }
}

TEST_F (EffectChain, SwitchedOffSectionsPassTheSignalUnchanged)
{
    // Both sections start off until their state parameters arrive.
    auto left = burst (kEchoSpacing * 3);
    auto right = burst (left.size());
    const auto input = left;
    render (left, right);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, input);

    effects.setParameter (DelayState, 0.4f); // rounds to off
    effects.setParameter (ReverbState, 0.0f);
    render (left, right);
    EXPECT_EQ (left, input);
}

// A section switched off and on again starts from silence: its lines, filters and (for the reverb)
// the shimmer's loop are cleared while it is off.
TEST_F (EffectChain, NoOldTailAfterASectionIsSwitchedOffAndOn)
{
    struct Case
    {
        const char* name;
        int state;
    };
    for (const auto& c : { Case { "delay", DelayState }, Case { "reverb and shimmer", ReverbState } })
    {
        for (const bool cycle : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.name << (cycle ? ", switched off and on" : ", left on"));
            effects.prepare (2, kRate);
            effects.setParameter (DelayState, c.state == DelayState ? 1.0f : 0.0f);
            effects.setParameter (ReverbState, c.state == ReverbState ? 1.0f : 0.0f);
            set (DelayFeedback, 0.9f);
            set (ReverbLength, 16.0f);
            set (ReverbMix, 100.0f);
            set (ReverbShimmerPitch, 12.0f);
            set (ReverbShimmerAmount, 100.0f);

            auto left = burst (44100);
            auto right = burst (left.size());
            render (left, right);

            if (cycle)
            {
                effects.setParameter (c.state, 0.0f);
                auto l = silence (0.01);
                auto r = silence (0.01);
                render (l, r);
                effects.setParameter (c.state, 1.0f);
            }

            auto tailLeft = silence (1.0);
            auto tailRight = silence (1.0);
            render (tailLeft, tailRight);
            const float level = std::max (peak (tailLeft, 0, tailLeft.size()), peak (tailRight, 0, tailRight.size()));
            if (cycle)
            {
                EXPECT_EQ (level, 0.0f);
            }
            else
            {
                EXPECT_GT (level, 0.01f);
            }
        }
    }
}

TEST_F (EffectChain, ShimmerAtAmountZeroLeavesTheReverbInputAlone)
{
    const auto renderWithPitch = [this] (float amount, float pitch) {
        effects.prepare (2, kRate);
        reverbOnly();
        set (ReverbMix, 100.0f);
        set (ReverbModulationAmount, 0.0f);
        set (ReverbShimmerAmount, amount);
        set (ReverbShimmerPitch, pitch);
        auto left = burst (44100);
        auto right = burst (left.size());
        render (left, right);
        return left;
    };

    EXPECT_EQ (renderWithPitch (0.0f, 0.0f), renderWithPitch (0.0f, 12.0f));
    EXPECT_NE (renderWithPitch (50.0f, 0.0f), renderWithPitch (50.0f, 12.0f)) << "blended in, the shimmer is heard";
}

// The low cut's buffer carries note numbers (it ramps in pitch); a cut at 4,000 Hz must take a
// 100 Hz tone down by far more than the few dB a cut at note 107 "Hz" would.
TEST_F (EffectChain, ReverbLowCutFiltersAtItsFrequencyInHertz)
{
    const auto wetLevel = [this] (float lowCutHz) {
        effects.prepare (2, kRate);
        reverbOnly();
        set (ReverbMix, 100.0f);
        set (ReverbModulationAmount, 0.0f);
        setLowCutHz (lowCutHz);
        std::vector<float> left (44100), right (44100);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.5f * std::sin (2.0f * kPi * 100.0f * (float) i / (float) kRate);
        render (left, right);
        return rms (left, 22050, 44100);
    };

    const double open = wetLevel (20.0f);
    const double cut = wetLevel (4000.0f);
    EXPECT_GT (open, 0.01);
    EXPECT_LT (20.0 * std::log10 (cut / open), -40.0);
}

TEST_F (EffectChain, ProcessingAndSwitchingAllocateNothing)
{
    effects.setParameter (DelayState, 1.0f);
    effects.setParameter (ReverbState, 1.0f);
    set (ReverbShimmerPitch, 7.0f);
    set (ReverbShimmerAmount, 60.0f);
    auto left = burst (8192);
    auto right = burst (left.size());
    render (left, right);

    ScopedAllocationCount allocations;
    render (left, right, 512);
    effects.setParameter (DelayState, 0.0f);
    effects.setParameter (ReverbState, 0.0f);
    render (left, right, 512);
    effects.setParameter (DelayState, 1.0f);
    effects.setParameter (ReverbState, 1.0f);
    render (left, right, 4096);
    EXPECT_EQ (allocations.count(), 0u);
}
