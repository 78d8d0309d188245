/*
 * Unit tests for the step clock of SyncStage, run block by block as a host would. triggerFrames
 * sets the stage's transport for each block, renders the clock into the stage's trigger buffer and
 * collects the frames that carry a non-zero trigger; gaps turns those frames into spacings.
 * Free-running clocks use synced = false and periodMs, while synced ones follow the host's
 * quarter-note position at stepsPerBeat steps per beat.
 */
#include "engine/SyncStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Host state for triggerFrames; startPpq is the position, in quarter notes, of the first frame.
struct Host
{
    double rate = 44100.0;
    double bpm = 120.0;
    double startPpq = 0.0;
    bool playing = true;
};

// Renders `total` frames in blocks of `block`, handing the stage each block's host position as a
// host does (the position stands still while the host is stopped), and returns the frames, counted
// from the start, that carry a trigger.
std::vector<int64_t> triggerFrames (SyncStage& stage, const Host& host, size_t total, size_t block)
{
    std::vector<int64_t> frames;
    for (size_t start = 0; start < total; start += block)
    {
        TransportInfo t;
        t.bpm = host.bpm;
        t.isPlaying = host.playing;
        // Position of the block's first frame: at 44.1 kHz and 120 bpm a block starting at 22,050
        // is one quarter note on. While stopped it stays at startPpq.
        t.ppqPosition = host.startPpq + (host.playing ? (double) start / host.rate * host.bpm / 60.0 : 0.0);
        stage.setTransport (t, host.playing);

        const size_t n = std::min (block, total - start);
        // Writes n triggers into the stage's buffer from index 0; the last argument is the
        // segment's offset within the host block, 0 here since each block is one render.
        stage.clock->render (stage.triggers.data, n, 0);
        for (size_t i = 0; i < n; ++i)
            if (stage.triggers[i] != 0.0f)
                frames.push_back ((int64_t) (start + i));
    }
    return frames;
}

// Spacings between consecutive trigger frames; empty with fewer than two.
std::vector<int64_t> gaps (const std::vector<int64_t>& frames)
{
    std::vector<int64_t> d;
    for (size_t i = 1; i < frames.size(); ++i)
        d.push_back (frames[i] - frames[i - 1]);
    return d;
}
} // namespace

TEST (Clock, FreeRunningStepsKeepTheirSpacingAcrossRendersWhetherOrNotTheHostPlays)
{
    // 250 ms at 44.1 kHz is 11,025 frames; with 1,000-frame blocks every step falls inside a
    // block, so the spacing must carry over between renders.
    for (const bool playing : { false, true })
    {
        SyncStage stage;
        stage.prepare (44100.0);
        stage.clock->synced = false;
        stage.clock->periodMs = 250.0f;

        Host host;
        host.playing = playing;
        const auto frames = triggerFrames (stage, host, 40000, 1000);
        EXPECT_EQ (frames, (std::vector<int64_t> { 0, 11025, 22050, 33075 })) << "playing " << playing;
    }
}

TEST (Clock, FreePeriodShorterThanTwoFramesTriggersEveryFrame)
{
    // 0.03 ms is 1.32 frames at 44.1 kHz, under two, so all 50 frames trigger across six blocks of
    // 7 and a last block of 1.
    for (const float periodMs : { 0.0f, 0.01f, 0.03f })
    {
        SyncStage stage;
        stage.prepare (44100.0);
        stage.clock->synced = false;
        stage.clock->periodMs = periodMs;
        EXPECT_EQ (triggerFrames (stage, Host {}, 50, 7).size(), 50u) << periodMs << " ms";
    }
}

TEST (Clock, SyncedSixteenthsFollowTheHostGridFromTheFirstFrame)
{
    SyncStage stage;
    stage.prepare (48000.0);
    // At 48 kHz and 120 bpm a sixteenth is 6,000 frames.
    stage.clock->stepsPerBeat = 4.0;

    Host host;
    host.rate = 48000.0;
    const auto frames = triggerFrames (stage, host, 48000, 512);

    ASSERT_EQ (frames.size(), 9u) << "sixteenths 0 to 8; the last falls on the final frame";
    EXPECT_EQ (frames[0], 0);
    for (size_t k = 1; k < frames.size(); ++k)
        EXPECT_NEAR ((double) frames[k], 6000.0 * (double) k, 1.0) << "step " << k;
}

TEST (Clock, SyncedClockIsSilentWhileTheHostIsStopped)
{
    SyncStage stage;
    stage.prepare (44100.0);

    Host stopped;
    stopped.playing = false;
    EXPECT_TRUE (triggerFrames (stage, stopped, 44100, 512).empty());

    // Starting playback forgets the tick seen while stopped, so a start on the grid fires at once.
    EXPECT_EQ (triggerFrames (stage, Host {}, 512, 512), (std::vector<int64_t> { 0 }));
}

TEST (Clock, SegmentsOfOneHostBlockContinueTheSameGrid)
{
    // Each host block is split at the given cuts into renders that share its transport and pass
    // their start offset; the frames must match the uncut run. 16,384 frames over 2,756.25-frame
    // steps give six.
    auto render = [] (std::vector<size_t> cuts) {
        SyncStage stage;
        stage.prepare (44100.0);
        stage.clock->stepsPerBeat = 8.0; // 2,756.25 frames per step
        std::vector<int64_t> frames;
        for (int block = 0; block < 4; ++block)
        {
            // Every segment is a render of its own, handed the block's transport.
            TransportInfo t;
            t.isPlaying = true;
            t.ppqPosition = block * 4096 / 44100.0 * 2.0;
            size_t start = 0;
            for (size_t end : cuts)
            {
                stage.setTransport (t, true);
                stage.clock->render (stage.triggers.data, end - start, start);
                for (size_t i = 0; i < end - start; ++i)
                    if (stage.triggers[i] != 0.0f)
                        frames.push_back ((int64_t) (block * 4096 + start + i));
                start = end;
            }
        }
        return frames;
    };

    const auto whole = render ({ 4096 });
    EXPECT_EQ (render ({ 100, 4096 }), whole);
    EXPECT_EQ (render ({ 100, 2000, 2001, 4096 }), whole);
    EXPECT_EQ (whole.size(), 6u);
}

TEST (Clock, ChangingStepsPerBeatMovesTheGridAtOnce)
{
    SyncStage stage;
    stage.prepare (44100.0);
    stage.clock->stepsPerBeat = 4.0;

    // To just past the second sixteenth (tick 48); two steps per beat then next fire at tick 96,
    // the next multiple of 48, rather than at 72.
    Host host;
    const auto before = triggerFrames (stage, host, 12000, 500);
    EXPECT_EQ (before.size(), 3u);

    stage.clock->stepsPerBeat = 2.0;
    // The second run counts frames from 0 again, so the song position is carried on by hand.
    host.startPpq = 12000 / 44100.0 * 2.0;
    const auto after = triggerFrames (stage, host, 20000, 500);
    ASSERT_FALSE (after.empty());
    EXPECT_EQ (12000 + after[0], 22049) << "the first frame at or past one quarter note";
}

TEST (Clock, StepsBeginOnNegativeMultiplesBeforeTheSongStart)
{
    SyncStage stage;
    stage.prepare (44100.0);
    Host host;
    // A song starting one quarter note before zero: steps fall on -1, -0.75 and so on, 5,512.5
    // frames apart, the first at frame 0.
    host.startPpq = -1.0;
    const auto frames = triggerFrames (stage, host, 23000, 1024);
    ASSERT_EQ (frames.size(), 5u) << "-1, -0.75, -0.5, -0.25 and 0 quarter notes";
    EXPECT_EQ (frames[0], 0);
    for (auto d : gaps (frames))
        EXPECT_NEAR ((double) d, 5512.5, 1.0);
}

TEST (Clock, AbsurdHostValuesNeitherCrashNorStopTheClock)
{
    SyncStage stage;
    stage.prepare (44100.0);
    // Zero bpm, a position of 1e300 and a billion steps per beat must only render without
    // crashing, keeping the stage's tempo at 1 or more; back on normal values the clock must
    // trigger within one block.
    stage.clock->stepsPerBeat = 1.0e9; // less than one tick per step
    Host host;
    host.bpm = 0.0;
    host.startPpq = 1.0e300;
    triggerFrames (stage, host, 2048, 512);
    EXPECT_GE (stage.tempo, 1.0);

    stage.clock->stepsPerBeat = 4.0;
    host.bpm = 120.0;
    host.startPpq = 0.0;
    EXPECT_FALSE (triggerFrames (stage, host, 512, 512).empty());
}
