/*
 * Checks Lfo in its free-running, host-synced and triggered modes. The tests cover start phase,
 * rate clamps, waveform values at each quarter cycle, stereo offset direction, random hold timing,
 * trigger restarts, depth, square smoothing, allocation-free rendering, and smoothing two Lfos
 * side by side. LfoRun prepares one Lfo, seeds Random and renders all its channels in sub-blocks.
 * Before each sub-block it sets ppqPosition from startBeats, the tempo and barBeats, so synced
 * cases see the host position move with the samples. The helpers below read timing and hold counts
 * off the rendered samples.
 */
#include "dsp/Lfo.h"
#include "dsp/Random.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr size_t kBlock = 480;

// Renders `length` samples of every prepared channel in sub-blocks, channel 0 first, the way the
// owners do. In synced mode the host position advances with the samples, starting at startBeats.
struct LfoRun
{
    // Seeding in every LfoRun makes the random waveform give the same values in each test.
    explicit LfoRun (int channels = 1, double sampleRate = kRate)
    {
        Random::seed (99);
        lfo.prepare (channels, sampleRate);
    }

    std::vector<std::vector<float>> run (size_t length, double startBeats = 0.0, size_t block = kBlock)
    {
        std::vector<std::vector<float>> out ((size_t) lfo.numChannels, std::vector<float> (length));
        // At 120 bpm and 48 kHz this is 1 / 24,000 beats per sample.
        const double beatsPerSample = lfo.tempo / (60.0 * lfo.sampleRate);
        for (size_t start = 0; start < length; start += block)
        {
            const size_t n = std::min (block, length - start);
            // The position is computed afresh from the sample count for each sub-block instead of
            // being accumulated, so rounding does not build up over long runs.
            lfo.ppqPosition = startBeats + (double) start * beatsPerSample + lfo.barBeats;
            for (size_t c = 0; c < out.size(); ++c)
                lfo.render (out[c].data() + start, n, c, parameters, trigger.empty() ? nullptr : trigger.data() + start);
        }
        return out;
    }

    void setRate (float hz)
    {
        // The rate is a full kMaxBlockSamples buffer, so any sub-block length reads the same
        // value. parameters keeps only the pointer, so the vector must stay alive while rendering.
        rate.assign (kMaxBlockSamples, hz);
        parameters.rate = rate.data();
    }

    Lfo lfo;
    LfoParameters parameters;
    std::vector<float> rate, trigger;
};

// Returns the first index where the signal goes from negative to zero or above, or x.size() when
// none is found. Clamping from to 1 keeps i - 1 in range.
size_t risingCrossing (const std::vector<float>& x, size_t from = 1)
{
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            return i;
    return x.size();
}

size_t fallingCrossing (const std::vector<float>& x, size_t from = 1)
{
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        if (x[i - 1] > 0.0f && x[i] <= 0.0f)
            return i;
    return x.size();
}

// Counts sample-to-sample value changes, so N held random values show up as N - 1 changes.
size_t changes (const std::vector<float>& x)
{
    size_t count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        count += x[i] != x[i - 1] ? 1 : 0;
    return count;
}
} // namespace

TEST (Lfo, FreeRunningSineStartsAtMinusOneAndCrossesZeroAQuarterPeriodLater)
{
    struct Case
    {
        float rateHz; // negative: no rate buffer
        size_t crossing;
        double tolerance;
    };
    // A free sine starts at -1 and crosses zero a quarter cycle in. At 1 Hz that is 48,000 / 4 =
    // 12,000 samples, and at 80 Hz it is 600 / 4 = 150. At the 0.01 Hz floor it is 4,800,000 / 4 =
    // 1,200,000.
    const Case cases[] = {
        { 1.0f, 12000, 1.0 },
        { 80.0f, 150, 1.0 },
        { 200.0f, 150, 1.0 },         // held at 80 Hz
        { 0.0f, 1200000, 120.0 },     // held at 0.01 Hz
        { -1.0f, 1200000, 120.0 },    // no rate buffer reads as 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rateHz);
        LfoRun r;
        if (c.rateHz >= 0.0f)
            r.setRate (c.rateHz);
        // The 1.2 million-sample cases render in kMaxBlockSamples sub-blocks to keep the call
        // count down. The extra 1,000 samples leave room past the expected crossing.
        const auto out = r.run (c.crossing + 1000, 0.0, c.crossing > 100000 ? kMaxBlockSamples : kBlock)[0];

        EXPECT_FLOAT_EQ (out[0], -1.0f);
        EXPECT_NEAR ((double) risingCrossing (out), (double) c.crossing, c.tolerance);
    }
}

TEST (Lfo, SyncedSineFollowsTheHostPosition)
{
    // 120 bpm at 48 kHz: 24,000 samples per beat. The synced sine starts at 0 rising, so it falls
    // through 0 half a cycle in and rises through it a full cycle in.
    struct Case
    {
        float syncRate, beatsPerBar, phaseOffsetPercent;
        double startBeats;
        size_t falling, rising;
    };
    // syncRate reads as bars per cycle. 0.25 of a four-beat bar is one beat, or 24,000 samples.
    // 1.0 with three beats per bar is 72,000 samples, and 0.5 is two beats, which 100 beats is a
    // whole multiple of.
    const Case cases[] = {
        { 0.25f, 4.0f, 0.0f, 0.0, 12000, 24000 },   // one cycle per beat
        { 0.25f, 4.0f, 25.0f, 0.0, 6000, 18000 },   // a quarter cycle later in the wave
        { 0.25f, 4.0f, 0.0f, 0.25, 6000, 18000 },   // the host starts a quarter beat in
        { 1.0f, 4.0f, 0.0f, 0.0, 48000, 96000 },    // one cycle per bar
        { 1.0f, 3.0f, 0.0f, 0.0, 36000, 72000 },    // three beats per bar
        { 0.5f, 4.0f, 0.0f, 100.0, 24000, 48000 },  // far into the song, still on the grid
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "syncRate " << c.syncRate << " beats/bar " << c.beatsPerBar << " offset "
                                         << c.phaseOffsetPercent << " start " << c.startBeats);
        LfoRun r;
        r.lfo.syncMode = Lfo::synced;
        r.lfo.playing = true;
        r.lfo.syncRate = c.syncRate;
        r.lfo.beatsPerBar = c.beatsPerBar;
        // The offset buffer is attached only when non-zero, so the other cases also cover a
        // missing phaseOffset.
        std::vector<float> offset (kMaxBlockSamples, c.phaseOffsetPercent);
        if (c.phaseOffsetPercent != 0.0f)
            r.parameters.phaseOffset = offset.data();

        const auto out = r.run (c.rising + 100, c.startBeats)[0];
        EXPECT_NEAR ((double) fallingCrossing (out), (double) c.falling, 1.0);
        // Searching from index 2 skips the start, where the synced sine begins at 0 rising.
        EXPECT_NEAR ((double) risingCrossing (out, 2), (double) c.rising, 1.0);
    }
}

TEST (Lfo, SyncedWithRateOffOrNoBeatsStandsStillAtPhaseZero)
{
    struct Case
    {
        float syncRate, beatsPerBar;
        int waveform;
        float value;
    };
    // With the rate off or zero beats per bar, each waveform is expected to hold its synced
    // phase-0 value. That is 0 for the sine, -1 for rampUp and 1 for the square, matching the
    // first column of the next test.
    const Case cases[] = {
        { 0.0f, 4.0f, Lfo::sine, 0.0f },
        { 1.0f, 0.0f, Lfo::rampUp, -1.0f },
        { 0.0f, 0.0f, Lfo::square, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "syncRate " << c.syncRate << " beats/bar " << c.beatsPerBar);
        LfoRun r;
        r.lfo.syncMode = Lfo::synced;
        r.lfo.playing = true;
        r.lfo.syncRate = c.syncRate;
        r.lfo.beatsPerBar = c.beatsPerBar;
        r.lfo.waveform = c.waveform;
        // The host position of 3.7 beats must not move the output in any of these cases.
        const auto out = r.run (5000, 3.7)[0];
        for (float y : out)
            ASSERT_EQ (y, c.value);
    }
}

TEST (Lfo, WaveformValuesAcrossOneCycle)
{
    // Free at 50 Hz and 51.2 kHz (1,024 samples per cycle, exact in binary) the cycle starts at phase
    // 0; synced, the host position puts it at 0, 1, 2 and 3 beats of a four-beat cycle.
    struct Case
    {
        int mode, waveform;
        float atPhase[4]; // phases 0, 0.25, 0.5, 0.75
    };
    // Quarter k is sample k * 256 of the free 1,024-sample cycle. The free sine starts at -1,
    // while the synced one starts at 0 rising.
    const Case cases[] = {
        { Lfo::freeRunning, Lfo::sine, { -1.0f, 0.0f, 1.0f, 0.0f } },
        { Lfo::freeRunning, Lfo::triangle, { -1.0f, 0.0f, 1.0f, 0.0f } },
        { Lfo::freeRunning, Lfo::rampUp, { -1.0f, -0.5f, 0.0f, 0.5f } },
        { Lfo::freeRunning, Lfo::rampDown, { 1.0f, 0.5f, 0.0f, -0.5f } },
        { Lfo::freeRunning, Lfo::square, { 1.0f, 1.0f, -0.5f, -1.0f } },
        { Lfo::synced, Lfo::sine, { 0.0f, 1.0f, 0.0f, -1.0f } },
        { Lfo::synced, Lfo::triangle, { 0.0f, 1.0f, 0.0f, -1.0f } },
        { Lfo::synced, Lfo::rampUp, { -1.0f, -0.5f, 0.0f, 0.5f } },
        { Lfo::synced, Lfo::rampDown, { 1.0f, 0.5f, 0.0f, -0.5f } },
        { Lfo::synced, Lfo::square, { 1.0f, 1.0f, 1.0f, -1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " waveform " << c.waveform);
        LfoRun r (1, 51200.0);
        r.lfo.syncMode = c.mode;
        r.lfo.playing = true;
        r.lfo.waveform = c.waveform;
        r.setRate (50.0f);
        // Only free-running cases render a whole cycle. Synced cases render one sample per quarter
        // at a set host position.
        const auto cycle = c.mode == Lfo::freeRunning ? r.run (1024)[0] : std::vector<float>();

        for (int k = 0; k < 4; ++k)
        {
            float value = 0.0f;
            if (c.mode == Lfo::synced)
            {
                // barBeats is added as LfoRun::run does, so beat k of the cycle lands on quarter
                // k.
                r.lfo.ppqPosition = r.lfo.barBeats + k;
                r.lfo.render (&value, 1, 0, r.parameters, nullptr);
            }
            else
            {
                value = cycle[(size_t) k * 256];
            }
            EXPECT_NEAR (value, c.atPhase[k], 1.0e-5f) << "quarter " << k;
        }
    }
}

TEST (Lfo, StereoOffsetShiftsTheSecondChannel)
{
    // Free running, the offset moves channel 1 ahead; synced, it delays channel 1.
    LfoRun free (2);
    free.setRate (1.0f);
    std::vector<float> quarter (kMaxBlockSamples, 0.25f);
    free.parameters.stereoOffset = quarter.data();
    const auto f = free.run (24000);
    // A quarter-cycle offset at 1 Hz moves channel 1 ahead by 12,000 samples. It starts at 0, the
    // value channel 0 reaches at sample 12,000.
    EXPECT_FLOAT_EQ (f[0][0], -1.0f);
    EXPECT_NEAR (f[1][0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (f[1][0], f[0][12000], 1.0e-3f);

    LfoRun synced (2);
    synced.lfo.syncMode = Lfo::synced;
    synced.lfo.playing = true;
    synced.lfo.syncRate = 0.25f; // one beat, 24,000 samples
    synced.parameters.stereoOffset = quarter.data();
    const auto s = synced.run (48000);
    // Synced at one beat per cycle, the quarter offset delays channel 1 by 6,000 samples.
    for (size_t i = 0; i < 24000; i += 1000)
        EXPECT_NEAR (s[1][i + 6000], s[0][i], 1.0e-4f) << "sample " << i;
}

TEST (Lfo, DelayedSyncedChannelBeforeTheSongStartKeepsItsShapeAndRange)
{
    // Channel 1, half a cycle late, starts in the cycle before position 0. Taken as a negative
    // fraction of the cycle the triangle there reached -2 and the ramps +-2.
    for (int waveform : { Lfo::triangle, Lfo::rampUp, Lfo::rampDown })
    {
        SCOPED_TRACE (testing::Message() << "waveform " << waveform);
        LfoRun r (2);
        r.lfo.syncMode = Lfo::synced;
        r.lfo.playing = true;
        r.lfo.syncRate = 0.25f;
        r.lfo.waveform = waveform;
        std::vector<float> half (kMaxBlockSamples, 0.5f);
        r.parameters.stereoOffset = half.data();
        const auto out = r.run (48000);

        for (float y : out[1])
            ASSERT_LE (std::fabs (y), 1.0f);
        // A half offset delays channel 1 by 12,000 samples. Its first half cycle must equal
        // channel 0's second half, as well as stay within plus or minus 1.
        for (size_t i = 0; i < 12000; i += 500)
            EXPECT_NEAR (out[1][i], out[0][i + 12000], 1.0e-4f) << "sample " << i;
    }
}

TEST (Lfo, RandomWaveformTakesTwoNewValuesPerCycle)
{
    // Synced at one bar (96,000 samples): a new value every half bar; channel 1, delayed by a
    // quarter of the hold, takes channel 0's values 12,000 samples later.
    LfoRun synced (2);
    synced.lfo.syncMode = Lfo::synced;
    synced.lfo.playing = true;
    synced.lfo.waveform = Lfo::random;
    std::vector<float> quarter (kMaxBlockSamples, 0.25f);
    synced.parameters.stereoOffset = quarter.data();
    const auto s = synced.run (4 * 96000);
    // Four bars at two values per bar give eight values and seven changes. The next loop checks
    // that each change falls exactly on a half-bar boundary.
    EXPECT_EQ (changes (s[0]), 7u) << "eight values in four bars";
    for (size_t half = 1; half < 8; ++half)
        EXPECT_NE (s[0][half * 48000 - 1], s[0][half * 48000]) << "half bar " << half;
    // The 997-sample stride spreads the checked positions across many different offsets within the
    // 480-sample sub-blocks.
    for (size_t i = 0; i + 12000 < s[0].size(); i += 997)
        ASSERT_EQ (s[1][i + 12000], s[0][i]) << "sample " << i;

    // Free at 1 Hz: a new value every 500 ms, constant within a call.
    LfoRun free;
    free.setRate (1.0f);
    free.lfo.waveform = Lfo::random;
    const auto f = free.run (4 * 48000);
    // Four seconds at 1 Hz with two values per cycle give about eight changes.
    EXPECT_NEAR ((double) changes (f[0]), 8.0, 1.0);

    // Every random value, on both synced channels and the free one, stays within plus or minus 1.
    for (const auto* run : { &s[0], &s[1], &f[0] })
        for (float y : *run)
            ASSERT_TRUE (y >= -1.0f && y <= 1.0f);
}

TEST (Lfo, TriggerRestartsTheCycleAtPhaseZero)
{
    LfoRun r;
    r.lfo.syncMode = Lfo::triggered;
    r.setRate (1.0f);
    r.trigger.assign (40000, 0.0f);
    // The trigger buffer is zero except for one non-zero sample, so exactly one restart happens,
    // at 5,000.
    r.trigger[5000] = 1.0f;
    const auto out = r.run (40000)[0];

    EXPECT_FLOAT_EQ (out[5000], -1.0f);
    EXPECT_GT (out[4999], -0.9f) << "the cycle was well under way";
    // After the restart to -1 at 5,000, the rising crossing comes a quarter of the 48,000-sample
    // cycle later: 5,000 + 12,000 = 17,000.
    EXPECT_NEAR ((double) risingCrossing (out, 5001), 17000.0, 1.0);
}

TEST (Lfo, DepthIsThePercentAmountSquaredUnlessSwitchedOff)
{
    struct Case
    {
        bool squareAmount;
        float depth;
    };
    // An amount of 50 percent gives a depth of 0.5 * 0.5 = 0.25 when squared, or 0.5 when not. The
    // first sine sample, -1, scaled by that depth gives -depth.
    for (const auto& c : { Case { true, 0.25f }, Case { false, 0.5f } })
    {
        LfoRun r;
        r.setRate (1.0f);
        r.lfo.squareAmount = c.squareAmount;
        std::vector<float> amount (kMaxBlockSamples, 50.0f);
        r.parameters.amount = amount.data();
        EXPECT_FLOAT_EQ (r.run (1)[0][0], -c.depth) << "squareAmount " << c.squareAmount;
    }
}

TEST (Lfo, SmoothingRoundsTheSquareWaveEdges)
{
    LfoRun r;
    // At 2 Hz each half cycle is 12,000 samples. Samples 11,999 and 23,999 end the high and low
    // halves, by which time the smoothed edges have settled.
    r.setRate (2.0f);
    r.lfo.waveform = Lfo::square;
    r.lfo.smoothing = true;
    const auto out = r.run (48000)[0];

    float largestStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max (largestStep, std::fabs (out[i] - out[i - 1]));
    EXPECT_LT (largestStep, 0.05f) << "a 100 Hz lowpass spreads each jump of 2 over a few ms";
    EXPECT_NEAR (out[11999], 1.0f, 0.01f);
    EXPECT_NEAR (out[23999], -1.0f, 0.01f);
}

TEST (Lfo, RenderingAllocatesNothing)
{
    LfoRun r (2);
    r.setRate (3.0f);
    r.lfo.smoothing = true;
    r.lfo.waveform = Lfo::random;
    // amount is also passed as the trigger buffer, so the triggered mode runs with non-zero
    // trigger input.
    std::vector<float> amount (kMaxBlockSamples, 80.0f), offset (kMaxBlockSamples, 0.3f), out (kMaxBlockSamples);
    r.parameters.amount = amount.data();
    r.parameters.stereoOffset = offset.data();

    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        // Each mode renders both channels over a full kMaxBlockSamples block, with smoothing and
        // the random waveform on, while allocations are counted.
        for (int mode : { Lfo::freeRunning, Lfo::synced, Lfo::triggered })
        {
            r.lfo.syncMode = mode;
            r.lfo.playing = mode == Lfo::synced;
            r.lfo.render (out.data(), kMaxBlockSamples, 0, r.parameters, amount.data());
            r.lfo.render (out.data(), kMaxBlockSamples, 1, r.parameters, amount.data());
        }
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (Lfo, TwoLfosSmoothedSideBySideMatchEachRenderedOnItsOwn)
{
    struct Pair
    {
        Lfo lfos[2];
    };
    // Builds two prepared Lfos: a smoothed 7 Hz square and a 0.6 Hz sine whose smoothing follows
    // secondSmoothed.
    auto prepared = [] (bool secondSmoothed) {
        auto pair = std::make_unique<Pair>();
        for (auto& lfo : pair->lfos)
        {
            lfo.prepare (1, kRate);
            lfo.smoothing = true;
        }
        pair->lfos[0].waveform = Lfo::square;
        pair->lfos[1].waveform = Lfo::sine;
        pair->lfos[1].smoothing = secondSmoothed;
        return pair;
    };
    std::vector<float> rates[2] = { std::vector<float> (kMaxBlockSamples, 7.0f), std::vector<float> (kMaxBlockSamples, 0.6f) };
    std::vector<float> amount (kMaxBlockSamples, 70.0f);

    for (bool secondSmoothed : { true, false })
    {
        auto alone = prepared (secondSmoothed);
        auto together = prepared (secondSmoothed);
        // The block sizes run one after another on the same Lfos, so state carried across calls of
        // uneven length is compared too.
        for (size_t block : { size_t (37), size_t (480), size_t (5) })
        {
            std::vector<float> expected[2] = { std::vector<float> (block), std::vector<float> (block) };
            std::vector<float> actual[2] = { std::vector<float> (block), std::vector<float> (block) };
            for (size_t j = 0; j < 2; ++j)
            {
                LfoParameters parameters;
                parameters.rate = rates[j].data();
                // Only the first Lfo gets an amount buffer, so the second also covers a missing
                // amount.
                parameters.amount = j == 0 ? amount.data() : nullptr;
                alone->lfos[j].render (expected[j].data(), block, 0, parameters, nullptr);
                // renderUnsmoothed followed by smoothSideBySide must match render exactly, sample
                // for sample, whether or not the second Lfo's smoothing is on.
                together->lfos[j].renderUnsmoothed (actual[j].data(), block, 0, parameters, nullptr);
            }
            Lfo::smoothSideBySide (together->lfos[0], actual[0].data(), together->lfos[1], actual[1].data(), block);
            EXPECT_EQ (actual[0], expected[0]) << "block " << block;
            EXPECT_EQ (actual[1], expected[1]) << "block " << block;
        }
    }
}
