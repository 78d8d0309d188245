/*
 * Tests an ADSR envelope by rendering per-sample gate, peak and retrigger signals through process
 * in blocks of 512 at 48 kHz, where 1 ms is 48 samples. The fixture prepares one channel and turns
 * off squared output so levels can be read directly. Cases that reuse the fixture call reset and
 * setTimes first. Later tests set the stage directly, pass null signal pointers while counting
 * allocations, check a kept output, and compare processSideBySide with envelopes run one at a
 * time.
 */
#include "dsp/ADSR.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// At this rate 10 ms is 480 samples, 100 ms is 4800 and 250 ms is 12000, which are the sample
// counts the cases expect.
constexpr double kRate = 48000.0;
constexpr size_t kBlock = 512;

// Per-sample input signals of a whole run, rendered in blocks of kBlock samples.
struct Signals
{
    // The gate starts fully off, the retrigger has no pulses, and the peak holds peakLevel
    // throughout.
    explicit Signals (size_t length, float peakLevel = 1.0f) : gate (length, 0.0f), peak (length, peakLevel), retrigger (length, 0.0f) {}

    // Half-open range [from, to), so setGate (0, 10, 1) keeps the gate on for samples 0 to 9.
    void setGate (size_t from, size_t to, float value) { std::fill (gate.begin() + (long) from, gate.begin() + (long) to, value); }
    void setPeak (size_t from, float value) { std::fill (peak.begin() + (long) from, peak.end(), value); }

    std::vector<float> gate, peak, retrigger;
};

class ADSRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        envelope.prepare (1, kRate);
        envelope.squareOutput = false; // the tests read the level itself
        // The defaults are 10 ms attack, 100 ms decay, sustain 0.5 and 100 ms release. Cases
        // needing other times call setTimes again.
        setTimes (10.0f, 100.0f, 0.5f, 100.0f);
    }

    void setTimes (float attackMs, float decayMs, float sustain, float releaseMs)
    {
        parameters.attack.setConstant (attackMs);
        parameters.decay.setConstant (decayMs);
        parameters.sustain.setConstant (sustain);
        parameters.release.setConstant (releaseMs);
    }

    // The same parameters go to every block, so a parameter set to a buffer would not move forward
    // with the blocks. The moving-sustain test therefore runs its own loop.
    std::vector<float> render (const Signals& s)
    {
        std::vector<float> out (s.gate.size());
        for (size_t start = 0; start < out.size(); start += kBlock)
        {
            const size_t n = std::min (kBlock, out.size() - start);
            envelope.process (out.data() + start, n, s.gate.data() + start, s.peak.data() + start, s.retrigger.data() + start,
                              parameters);
        }
        return out;
    }

    TandroDSP::ADSR envelope;
    ADSRParameters parameters;
};

// Index of the first sample at or after `from` whose level is within `tolerance` of `level`.
size_t firstReaching (const std::vector<float>& out, float level, size_t from = 0, float tolerance = 1.0e-4f)
{
    // If the level is never reached, the result is out.size(). The expectation then fails on a
    // clearly wrong index instead of reading past the end.
    for (size_t i = from; i < out.size(); ++i)
        if (std::fabs (out[i] - level) <= tolerance)
            return i;
    return out.size();
}
} // namespace

TEST_F (ADSRTest, AttackRisesLinearlyToThePeakInTheAttackTime)
{
    struct Case
    {
        float attackMs, peak;
        size_t samplesToPeak;
    };
    // A linear attack of attackMs takes attackMs × 48 samples whatever the peak. For example, 1 ms
    // reaches 0.5 after 48 samples.
    const Case cases[] = {
        { 10.0f, 1.0f, 480 },
        { 1.0f, 0.5f, 48 },
        { 0.0f, 1.0f, 1 },     // exactly 0: one sample
        { 0.001f, 1.0f, 1 },   // held at 0.01 ms, under a sample
        { 250.0f, 0.8f, 12000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "attack " << c.attackMs << " ms, peak " << c.peak);
        envelope.reset();
        setTimes (c.attackMs, 100.0f, 1.0f, 100.0f);
        Signals s (15000, c.peak);
        s.setGate (0, 15000, 1.0f);
        const auto out = render (s);

        EXPECT_EQ (out[0], 0.0f) << "the first sample outputs the level before the attack";
        // Single-precision steps may take one sample more over a long attack.
        EXPECT_NEAR ((double) firstReaching (out, c.peak), (double) c.samplesToPeak, c.samplesToPeak > 1000 ? 1.0 : 0.0);
        // Halfway through a linear rise the level is half the peak. For a 480-sample attack,
        // out[240] is about 0.5 × peak, within 0.2 % of the peak.
        if (c.samplesToPeak > 1)
        {
            EXPECT_NEAR (out[c.samplesToPeak / 2], c.peak * 0.5f, c.peak * 2.0e-3f) << "linear rise";
        }
        // The rise must never overshoot the peak.
        EXPECT_LE (*std::max_element (out.begin(), out.end()), c.peak);
    }
}

TEST_F (ADSRTest, DecaySettlesExponentiallyOnTheSustainWithTheDecayTimeAsTimeConstant)
{
    // With a zero attack the peak is reached on sample 1. The 100 ms decay then has a time
    // constant of 4800 samples towards a sustain of 0.25.
    setTimes (0.0f, 100.0f, 0.25f, 100.0f);
    Signals s (48000);
    s.setGate (0, 48000, 1.0f);
    const auto out = render (s);

    // The attack ends after one sample; the decay begins at sample 1 from the peak.
    ASSERT_EQ (out[1], 1.0f);
    // This is the fraction of the 0.75 span from peak 1 to sustain 0.25 still left one time
    // constant in. An exponential leaves e^−1 ≈ 0.368 of it.
    const float remaining = (out[1 + 4800] - 0.25f) / 0.75f;
    EXPECT_NEAR (remaining, std::exp (-1.0f), 0.005f);
    // Single-precision steps stop moving once they are below half a unit of the level.
    EXPECT_NEAR (out.back(), 0.25f, 1.0e-4f);
}

TEST_F (ADSRTest, DecayFollowsASustainOrPeakThatMovesWithinABlock)
{
    // Settled at 0.5, the sustain steps to 0.8 in mid-block, then the peak drops to 0.5 in
    // mid-block: the level glides up to 0.8, then down to 0.4, each with the decay time as its
    // time constant and never past its target.
    setTimes (0.0f, 100.0f, 0.5f, 100.0f);
    const size_t length = 6 * 48000;
    Signals s (length);
    s.setGate (0, length, 1.0f);
    std::vector<float> sustain (length, 0.5f);
    // Neither change falls on a block boundary: 96100 is 356 samples into a block, and 192300 is
    // 300 samples into one.
    const size_t up = 2 * 48000 + 100, down = 4 * 48000 + 300;
    std::fill (sustain.begin() + (long) up, sustain.end(), 0.8f);
    // The settled level is sustain × peak, so when the peak drops to 0.5 the target becomes 0.8 ×
    // 0.5 = 0.4.
    s.setPeak (down, 0.5f);

    std::vector<float> out (length);
    for (size_t start = 0; start < length; start += kBlock)
    {
        // The sustain buffer is moved forward by hand each block, since render would pass the same
        // pointer to every block.
        parameters.sustain.setBuffer (sustain.data() + start);
        envelope.process (out.data() + start, std::min (kBlock, length - start), s.gate.data() + start, s.peak.data() + start, s.retrigger.data() + start,
                          parameters);
    }

    // Single-precision steps stop a little short of the target.
    EXPECT_NEAR (out[up], 0.5f, 2.0e-4f);
    // One time constant after the step, the level has covered 1 − e^−1 of the way from 0.5 to 0.8.
    EXPECT_NEAR ((out[up + 1 + 4800] - 0.8f) / (0.5f - 0.8f), std::exp (-1.0f), 0.005f);
    // Between the two changes the level must never pass 0.8, and from the peak drop onward it must
    // never go below 0.4.
    EXPECT_LE (*std::max_element (out.begin() + (long) up, out.begin() + (long) down + 1), 0.8f);
    EXPECT_NEAR (out[down], 0.8f, 2.0e-4f);
    EXPECT_NEAR ((out[down + 1 + 4800] - 0.4f) / (0.8f - 0.4f), std::exp (-1.0f), 0.005f);
    EXPECT_GE (*std::min_element (out.begin() + (long) down, out.end()), 0.4f);
    EXPECT_NEAR (out.back(), 0.4f, 2.0e-4f);
}

TEST_F (ADSRTest, ReleaseFallsLinearlyToZeroInTheReleaseTimeFromAnyLevel)
{
    struct Case
    {
        float sustain, releaseMs;
        size_t samplesToZero;
    };
    const Case cases[] = {
        { 0.6f, 100.0f, 4800 },
        { 0.3f, 100.0f, 4800 },
        { 1.0f, 10.0f, 480 },
        { 0.6f, 0.0f, 1 },
    };
    // The gate is on for samples 0 to 9 only. Zero attack and decay put the level on the sustain
    // before sample 10.
    constexpr size_t noteOff = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "sustain " << c.sustain << ", release " << c.releaseMs << " ms");
        envelope.reset();
        setTimes (0.0f, 0.0f, c.sustain, c.releaseMs);
        Signals s (6000);
        s.setGate (0, noteOff, 1.0f);
        const auto out = render (s);

        ASSERT_FLOAT_EQ (out[noteOff], c.sustain) << "sustain reached before the note-off";
        // A tolerance of 0 asks for exactly 0. Subtracting noteOff counts samples from the
        // note-off.
        const size_t zeroAt = firstReaching (out, 0.0f, noteOff, 0.0f) - noteOff;
        EXPECT_NEAR ((double) zeroAt, (double) c.samplesToZero, 1.0);
        // The release time is fixed, not the rate: 0.6 and 0.3 both take 4800 samples at 100 ms.
        // Halfway there the level is half of where it started.
        if (c.samplesToZero > 1)
        {
            EXPECT_NEAR (out[noteOff + c.samplesToZero / 2], c.sustain * 0.5f, 1.0e-3f) << "straight line";
        }
        EXPECT_EQ (out.back(), 0.0f);
    }
}

TEST_F (ADSRTest, OnlyAGateOfExactlyOneAfterZeroTriggers)
{
    Signals s (400);
    s.setGate (0, 100, 0.5f);  // not a trigger
    s.setGate (100, 200, 1.0f); // from 0.5: the gate was already on, still no trigger
    s.setGate (300, 400, 1.0f); // from 0: a trigger
    const auto out = render (s);

    // Samples 0 to 300 must all be 0. Gate values of 0.5, or a rise from 0.5 to 1, must not start
    // an attack.
    EXPECT_EQ (*std::max_element (out.begin(), out.begin() + 301), 0.0f);
    // The trigger at 300 outputs the level before the attack, 0. The attack of 10 ms to peak 1
    // then climbs 1/480 per sample, so sample 302 is 2/480.
    EXPECT_NEAR (out[302], 2.0f / 480.0f, 1.0e-6f);
}

TEST_F (ADSRTest, RetriggerWithoutRestartFromLevelFadesToZeroThenAttacksFromZero)
{
    envelope.restartFromLevel = false;
    envelope.retriggerEnabled = true;
    // Zero decay and sustain 1 hold the level at the peak of 0.5 when the retrigger comes.
    setTimes (10.0f, 0.0f, 1.0f, 100.0f);
    Signals s (2000, 0.5f);
    s.setGate (0, 2000, 1.0f);
    constexpr size_t retrigger = 1000;
    s.retrigger[retrigger] = 1.0f;
    const auto out = render (s);

    ASSERT_FLOAT_EQ (out[retrigger], 0.5f);
    EXPECT_FLOAT_EQ (out[retrigger + 1], 0.5f - 0.5f / 128.0f) << "falls by peak / 128 per sample";
    // The fade takes 128 samples from any peak. Here it falls by 0.5/128 per sample, so it is
    // halfway at +64 and at 0 by +128.
    EXPECT_FLOAT_EQ (out[retrigger + 64], 0.25f);
    EXPECT_EQ (out[retrigger + 128], 0.0f);
    EXPECT_EQ (out[retrigger + 129], 0.0f) << "one sample of 0 after the fade, then the attack's first";
    // The new attack starts from 0 with a 0.5 peak and 10 ms, so its first step is 0.5/480.
    EXPECT_FLOAT_EQ (out[retrigger + 130], 0.5f / 480.0f);
}

TEST_F (ADSRTest, RetriggerFromLevelBelowANewLowerPeakGoesStraightToTheDecay)
{
    // Unlike the previous test, restartFromLevel is not set to false here.
    envelope.retriggerEnabled = true;
    // Before the retrigger the level settles at sustain × peak = 0.8. After it, the new target is
    // 0.8 × 0.4 = 0.32, below the current level.
    setTimes (10.0f, 5.0f, 0.8f, 100.0f);
    Signals s (20000);
    s.setGate (0, 20000, 1.0f);
    constexpr size_t retrigger = 10000;
    s.retrigger[retrigger] = 1.0f;
    s.setPeak (retrigger, 0.4f);
    const auto out = render (s);

    ASSERT_NEAR (out[retrigger], 0.8f, 1.0e-5f);
    // Every sample after the retrigger must be no higher than the one before, so no attack starts.
    for (size_t i = retrigger + 1; i < out.size(); ++i)
        ASSERT_LE (out[i], out[i - 1]) << "no new attack at sample " << i;
    EXPECT_NEAR (out.back(), 0.8f * 0.4f, 1.0e-4f);
}

TEST_F (ADSRTest, ForcedFadeOutIgnoresNoteOffAndEndsOnlyWithATrigger)
{
    setTimes (0.0f, 0.0f, 1.0f, 100.0f);
    Signals s (1000);
    // The gate goes off at 500 and comes back at 600. The return from 0 to 1 is a new trigger.
    s.setGate (0, 500, 1.0f);
    s.setGate (600, 1000, 1.0f);

    std::vector<float> out (1000);
    const auto renderRange = [&] (size_t from, size_t to) {
        envelope.process (out.data() + from, to - from, s.gate.data() + from, s.peak.data() + from, s.retrigger.data() + from,
                          parameters);
    };
    renderRange (0, 100);
    ASSERT_EQ (out[99], 1.0f);

    // The stage is set directly because this test does not drive a forced fade through a signal.
    envelope.stage = TandroDSP::ADSR::forcedFadeStage;
    renderRange (100, 600);
    // Sample 164 is 64 samples into a fade from peak 1 at 1/128 per sample. Sample 228 is where it
    // reaches 0.
    EXPECT_FLOAT_EQ (out[164], 0.5f) << "falls by peak / 128 per sample with the gate still on";
    EXPECT_EQ (out[228], 0.0f);
    EXPECT_EQ (*std::max_element (out.begin() + 228, out.begin() + 600), 0.0f);
    EXPECT_EQ (envelope.stage, TandroDSP::ADSR::forcedFadeStage) << "the note-off at 500 must not move it to release";

    renderRange (600, 1000);
    EXPECT_EQ (out.back(), 1.0f) << "a new note starts the envelope again";
}

TEST_F (ADSRTest, AttackTimeIsLatchedWhileIdleUnlessFollowedFromItsBuffer)
{
    struct Case
    {
        bool attackFromBuffer;
        // Both slopes come from a peak of 1: 10 ms is 480 samples, so 1/480 per sample, and 100 ms
        // is 4800, so 1/4800.
        float slopeAfterChange;
    };
    const Case cases[] = {
        { false, 1.0f / 480.0f }, // the running attack keeps its 10 ms slope
        { true, 1.0f / 4800.0f }, // follows the buffer to 100 ms at once
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "attackFromBuffer " << c.attackFromBuffer);
        envelope.reset();
        envelope.attackFromBuffer = c.attackFromBuffer;
        Signals s (200);
        s.setGate (0, 200, 1.0f);
        std::vector<float> attack (200, 10.0f);
        std::vector<float> out (200);

        parameters.attack.setBuffer (attack.data());
        envelope.process (out.data(), 100, s.gate.data(), s.peak.data(), s.retrigger.data(), parameters);
        // The change lands at sample 100, while the 480-sample attack is still running. Sample 150
        // is therefore still inside the attack in both cases.
        std::fill (attack.begin(), attack.end(), 100.0f);
        parameters.attack.setBuffer (attack.data() + 100);
        envelope.process (out.data() + 100, 100, s.gate.data() + 100, s.peak.data() + 100, s.retrigger.data() + 100, parameters);

        EXPECT_NEAR (out[150] - out[149], c.slopeAfterChange, 1.0e-6f);
    }
}

TEST_F (ADSRTest, OutputIsTheSquaredLevelByDefault)
{
    envelope.squareOutput = true;
    Signals s (480);
    s.setGate (0, 480, 1.0f);
    const auto out = render (s);
    // Sample 240 is halfway through the default 10 ms attack, so the level is 0.5 and its square
    // is 0.25.
    EXPECT_NEAR (out[240], 0.25f, 1.0e-5f);
}

TEST_F (ADSRTest, MissingSignalsReadAsZeroAndProcessingAllocatesNothing)
{
    std::vector<float> gate (kMaxBlockSamples, 1.0f), out (kMaxBlockSamples);
    std::vector<float> times (kMaxBlockSamples, 5.0f);
    // Only decay and release read buffers here; attack and sustain stay constant.
    parameters.decay.setBuffer (times.data());
    parameters.release.setBuffer (times.data());

    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        // The first call has no peak and the second has no gate; both also pass no retrigger.
        envelope.process (out.data(), kMaxBlockSamples, gate.data(), nullptr, nullptr, parameters);
        envelope.process (out.data(), kMaxBlockSamples, nullptr, gate.data(), nullptr, parameters);
        // The count is read before the ScopedAllocationCount is destroyed at the end of the block.
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f) << "no peak, then no gate: silence";
}

TEST_F (ADSRTest, AKeptOutputAtAHeldLevelIsWrittenWhereverItIsNotAlreadyHeld)
{
    envelope.keepsOutput = true;
    // A 1 ms decay settles well within the 4800 samples on the 0.5 sustain.
    setTimes (0.0f, 1.0f, 0.5f, 100.0f);
    Signals s (4800);
    s.setGate (0, 4800, 1.0f);
    const float held = render (s).back();
    ASSERT_NEAR (held, 0.5f, 1.0e-5f) << "settled on the sustain level";

    const std::vector<float> gate (256, 1.0f), peak (256, 1.0f);
    // −1 marks samples that have not been written, since a held level of 0.5 could never produce
    // it.
    std::vector<float> a (256, -1.0f), b (256, -1.0f);
    auto run = [&] (std::vector<float>& out, size_t n) { envelope.process (out.data(), n, gate.data(), peak.data(), nullptr, parameters); };
    run (a, 64);
    run (b, 64);
    std::fill (a.begin() + 64, a.end(), -1.0f);
    // After a's first 64 samples were written, its tail is reset to −1. The longer call must then
    // fill all 256 samples with the held level.
    run (a, 256);
    EXPECT_TRUE (std::all_of (a.begin(), a.end(), [held] (float x) { return x == held; })) << "a longer block fills the rest";
    EXPECT_TRUE (std::all_of (b.begin(), b.begin() + 64, [held] (float x) { return x == held; })) << "another buffer is filled";
}

TEST (ADSRSideBySide, EnvelopesProcessedSideBySideGiveWhatEachGivesAlone)
{
    // More envelopes than run at once, in every stage: decays towards different targets at
    // different rates, a sustain that moves, a release, a retrigger and squared and plain output.
    constexpr size_t count = 11, block = 256, blocks = 24;
    std::vector<float> moving (block);
    // The sustain ramps from 0.3 to 0.555 within each block, so voice 5 tracks a moving target.
    for (size_t i = 0; i < block; ++i)
        moving[i] = 0.3f + 0.001f * (float) i;

    struct Voice
    {
        TandroDSP::ADSR alone, beside;
        ADSRParameters parameters;
        std::vector<float> gate = std::vector<float> (block), peak = std::vector<float> (block), retrigger = std::vector<float> (block);
        std::vector<float> outAlone = std::vector<float> (block), outBeside = std::vector<float> (block);
    };
    std::vector<Voice> voices (count);
    for (size_t k = 0; k < count; ++k)
    {
        auto& v = voices[k];
        // Both copies of a voice get the same settings, so any difference can only come from
        // processing side by side.
        for (auto* e : { &v.alone, &v.beside })
        {
            e->prepare (1, kRate);
            // Even-numbered voices square their output. Only voice 4 retriggers.
            e->squareOutput = k % 2 == 0;
            e->retriggerEnabled = k == 4;
        }
        // Attack runs from 1 to 11 ms, decay from 20 to 320 ms and sustain from 0.05 to 0.85,
        // except voice 5, which follows the moving sustain.
        v.parameters.attack.setConstant (1.0f + (float) k);
        v.parameters.decay.setConstant (20.0f + 30.0f * (float) k);
        if (k == 5)
            v.parameters.sustain.setBuffer (moving.data());
        else
            v.parameters.sustain.setConstant (0.05f + 0.08f * (float) k);
        v.parameters.release.setConstant (50.0f);
        // Voices 0, 3, 6 and 9 declare a gate and peak that are not steady; the others declare
        // them steady.
        v.parameters.steadyGate = v.parameters.steadyPeak = k % 3 != 0;
        std::fill (v.peak.begin(), v.peak.end(), 0.3f + 0.06f * (float) k);
    }

    for (size_t b = 0; b < blocks; ++b)
    {
        std::vector<TandroDSP::ADSR::Block> side;
        for (size_t k = 0; k < count; ++k)
        {
            auto& v = voices[k];
            // Voice 3's gate closes from block 10 on, so it goes into release.
            std::fill (v.gate.begin(), v.gate.end(), k == 3 && b >= 10 ? 0.0f : 1.0f);
            std::fill (v.retrigger.begin(), v.retrigger.end(), 0.0f);
            // Voice 4 gets one retrigger, at sample 100 of block 12.
            if (k == 4 && b == 12)
                v.retrigger[100] = 1.0f;
            v.alone.process (v.outAlone.data(), block, v.gate.data(), v.peak.data(), v.retrigger.data(), v.parameters);
            // The fields are in order: the envelope, its output, gate, peak, retrigger, and the
            // parameters.
            side.push_back ({ &v.beside, v.outBeside.data(), v.gate.data(), v.peak.data(), v.retrigger.data(), &v.parameters });
        }
        TandroDSP::ADSR::processSideBySide (side.data(), side.size(), block);
        for (size_t k = 0; k < count; ++k)
        {
            // Output, level and stage must all be bit-identical after every block, not just close.
            ASSERT_EQ (voices[k].outBeside, voices[k].outAlone) << "envelope " << k << ", block " << b;
            ASSERT_EQ (voices[k].beside.level, voices[k].alone.level);
            ASSERT_EQ (voices[k].beside.stage, voices[k].alone.stage);
        }
    }
}
