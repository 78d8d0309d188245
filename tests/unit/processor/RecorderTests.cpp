// The recorder, through the processor: what "Record" captures, what becomes the sample, and what
// the message thread does with the file and the display.
#include "engine/QuillmoorDSPKernel.h"
#include "processor/QuillmoorProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The rate the harness runs at, and the sample rate each recording is expected to carry.
constexpr double kRate = 44100.0;
// One step of a 16-bit file, with room for the rounding of the conversions.
constexpr float kSixteenBitTolerance = 1.5f / 32768.0f;

// A signal that never repeats within a recording, different on each channel, so that a match
// pins down the channel and the frame.
float noise (int channel, size_t frame)
{
    // Channel and frame are combined into 32 bits by multiplication and XOR.
    const auto h = (uint32_t) (frame * 2654435761u) ^ (uint32_t) (channel * 40503u + 17u);
    // h % 2001 runs from 0 to 2000, so the result runs from -0.5 to 0.5 in steps of 0.0005.
    return (float) (h % 2001u) / 2000.0f - 0.5f;
}

// A plain copy of the kernel's current sample, one vector per channel.
struct SampleCopy
{
    int channels = 0;
    double rate = 0.0;
    std::vector<std::vector<float>> data;

    // Every channel is copied with the same length, so channel 0's size stands for all; with no
    // channels the length is 0.
    size_t length() const { return data.empty() ? 0 : data[0].size(); }
};

SampleCopy currentSample (QuillmoorProcessor& processor)
{
    SampleCopy copy;
    // The kernel is cast to QuillmoorDSPKernel to reach sampleStore. The copy is made inside
    // read's callback, taking the first length floats of each channel.
    static_cast<QuillmoorDSPKernel&> (*processor.kernel).sampleStore.read ([&] (const SampleBuffer& s) {
        copy.channels = s.numChannels;
        copy.rate = s.sampleRate;
        for (int c = 0; c < s.numChannels; ++c)
            copy.data.emplace_back (s.channels[c], s.channels[c] + s.length);
    });
    return copy;
}

// The frame of `source` at which `recorded` begins (a recording starts at a segment boundary a
// little after "Record" goes on), or -1 when no start up to maxOffset makes every frame match.
long matchOffset (const float* recorded, size_t length, const std::function<float (size_t)>& source, size_t maxOffset,
                  float tolerance = kSixteenBitTolerance)
{
    // Offsets are tried in order, so the smallest matching one is returned, and the inner loop
    // stops at the first frame outside the tolerance. The cost is up to (maxOffset + 1) * length
    // calls of source.
    for (size_t offset = 0; offset <= maxOffset; ++offset)
    {
        bool matches = true;
        for (size_t i = 0; i < length && matches; ++i)
            matches = std::abs (recorded[i] - source (offset + i)) <= tolerance;
        if (matches)
            return (long) offset;
    }
    return -1;
}

// Stands in for the editor's sample view container.
struct FakeSampleView : SampleViewTarget
{
    void setSampleViewDelegate (SampleViewDelegate*) override {}

    void setSampleBuffer (float* const* newChannels, unsigned count, uint64_t length) override
    {
        // Once a call comes from another thread the flag stays false, so one stray call is enough
        // to fail the check.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        channels = newChannels;
        numChannels = count;
        lengths.push_back (length);
        // The last frame of channel 0, or 0 for an empty buffer.
        lastValue = length > 0 ? channels[0][length - 1] : 0.0f;
    }

    // Kept as given; tests later read recorded frames through these pointers.
    float* const* channels = nullptr;
    unsigned numChannels = 0;
    std::vector<uint64_t> lengths;
    float lastValue = 0.0f;
    bool onMessageThread = true;
};

class Recorder : public ::testing::Test
{
protected:
    // Runs the work the processor has queued for the message thread, here on the calling thread.
    void runMessageThread() { h.processor->messageThreadTasks.runPending(); }

    // Renders with the message thread acting between chunks, as it does beside a host.
    std::vector<float> renderWithMessageThread (size_t frames, std::vector<std::pair<size_t, juce::MidiMessage>> events = {})
    {
        std::vector<float> out;
        // Each 2048-frame chunk is one h.render call. For 44100 frames that is 21 full chunks and
        // a last one of 1092, sized by the min below.
        constexpr size_t chunk = 2048;
        for (size_t done = 0; done < frames; done += chunk)
        {
            // An event goes to the chunk that contains it, with its frame made relative to that
            // chunk: an event at 5000 goes to the third chunk at 904.
            std::vector<std::pair<size_t, juce::MidiMessage>> due;
            for (const auto& [frame, message] : events)
                if (frame >= done && frame < done + chunk)
                    due.emplace_back (frame - done, message);
            const auto part = h.render (std::min (chunk, frames - done), due);
            out.insert (out.end(), part.begin(), part.end());
            // Message-thread work runs after each chunk, never during one.
            runMessageThread();
        }
        return out;
    }

    // "Record" on for `frames`, then off; the recording is complete when this returns.
    std::vector<float> record (size_t frames, std::vector<std::pair<size_t, juce::MidiMessage>> events = {})
    {
        h.setParameter ("Record", 1.0f);
        auto out = renderWithMessageThread (frames, std::move (events));
        h.setParameter ("Record", 0.0f);
        // Two blocks, 1024 frames at this block size, are rendered after Record goes off.
        renderWithMessageThread ((size_t) h.blockSize * 2);
        return out;
    }

    // Each test gets a fresh harness at 44100 Hz with 512-frame blocks.
    ProcessorHarness h { kRate, 512 };
};
} // namespace

TEST_F (Recorder, OneSecondOfTheInputBecomesTheSampleWhileTheOutputPlays)
{
    // A constant 0.5 sample, played by the note-on, keeps the output apart from the noise input.
    h.loadSample (44100, [] (size_t) { return 0.5f; });
    h.input = noise;
    // noise is indexed by the harness's frame count, so matching starts from the frames already
    // rendered.
    const auto framesBefore = h.framesRendered;
    const auto output = record (44100, { { 0, juce::MidiMessage::noteOn (1, 60, 1.0f) } });
    ASSERT_GT (*std::max_element (output.begin(), output.end()), 0.05f) << "the output differs from the input";

    const auto sample = currentSample (*h.processor);
    ASSERT_EQ (sample.channels, 2);
    EXPECT_EQ (sample.rate, kRate);
    // The length may differ from 44100 by up to two blocks, 1024 frames.
    EXPECT_NEAR ((double) sample.length(), 44100.0, 2.0 * h.blockSize) << "whole segments while Record was on";

    // Each channel is searched over starts up to four blocks, 2048 frames, in.
    for (int c = 0; c < 2; ++c)
        EXPECT_GE (matchOffset (sample.data[(size_t) c].data(), sample.length(),
                                [&] (size_t f) { return noise (c, framesBefore + f); }, 4 * (size_t) h.blockSize),
                   0)
            << "channel " << c << " holds the input, as 16-bit values";
}

TEST_F (Recorder, SourceOneRecordsTheRenderedOutputNotTheInput)
{
    // A 220 Hz sine at 0.7 makes the output clearly unlike the constant 0.3 input.
    h.loadSample (44100, [] (size_t i) { return 0.7f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) i / kRate); });
    h.input = [] (int, size_t) { return 0.3f; };
    // Source 1 selects the rendered output.
    h.setParameter ("RecordingSource", 1.0f);

    const auto output = record (22050, { { 0, juce::MidiMessage::noteOn (1, 60, 1.0f) } });

    const auto sample = currentSample (*h.processor);
    ASSERT_GT (sample.length(), 20000u);
    // The first 20000 recorded frames are matched against the output. Frames past the output's end
    // give 99, which cannot match.
    const long offset = matchOffset (sample.data[0].data(), 20000, [&] (size_t f) { return f < output.size() ? output[f] : 99.0f; }, 2048);
    EXPECT_GE (offset, 0) << "the sample holds what the processor played";
    // Frame 1000 must differ from the input level, ruling out a recording of the input.
    EXPECT_GT (std::abs (sample.data[0][1000] - 0.3f), 0.01f);
}

TEST_F (Recorder, LeftOnPastTheLimitItStopsSwitchesRecordOffInTheHostAndKeepsExactlyTheLimit)
{
    // A separate harness with 4096-frame blocks reaches the limit in fewer render calls.
    ProcessorHarness big (kRate, 4096);
    big.input = noise;
    FakeSampleView view;
    big.processor->recordingView.set (&view);

    big.setParameter ("Record", 1.0f);
    // The message thread stays away for the whole minute: everything reaches the file afterwards.
    big.render (QuillmoorProcessor::maxRecordingFrames + 8 * 4096);
    // The audio side clears its own flag at the limit, before any message-thread work has run.
    EXPECT_FALSE (static_cast<QuillmoorDSPKernel&> (*big.processor->kernel).recordEnabled.load())
        << "the next segment must not start a new recording";
    big.processor->messageThreadTasks.runPending();

    // The message-thread work then sets the host's Record to 0.
    EXPECT_EQ (big.processor->valueTreeState->getParameter ("Record")->getValue(), 0.0f);
    const auto sample = currentSample (*big.processor);
    // The sample holds exactly maxRecordingFrames, none of the eight extra blocks.
    EXPECT_EQ (sample.length(), (size_t) QuillmoorProcessor::maxRecordingFrames);
    // This harness starts at frame 0, so channel 1 is matched against noise from frame 0, within
    // two blocks.
    EXPECT_GE (matchOffset (sample.data[1].data(), sample.length(), [] (size_t f) { return noise (1, f); }, 2 * 4096), 0);

    const auto shown = view.lengths.size();
    // Ten more blocks, followed by message-thread work, must leave both the view's update count
    // and the sample length unchanged.
    big.render (10 * 4096);
    big.processor->messageThreadTasks.runPending();
    EXPECT_EQ (view.lengths.size(), shown) << "no new recording started";
    EXPECT_EQ (currentSample (*big.processor).length(), (size_t) QuillmoorProcessor::maxRecordingFrames);
    big.processor->recordingView.set (nullptr);
}

TEST (RecorderLayouts, EveryRecordedChannelHasData)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet input, output;
        int channels;
        // Which input channel each recorded channel holds; -1: silence.
        int source[2];
    };
    // In these cases the number of recorded channels follows the output. Mono in with stereo out
    // copies input 0 to both channels; stereo in with mono out records one channel; no input
    // records silence.
    const Case cases[] = {
        { "mono input, stereo output", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), 2, { 0, 0 } },
        { "stereo input, mono output", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), 1, { 0, -1 } },
        { "no input, stereo output", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), 2, { -1, -1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h (kRate, 512);
        h.setLayout (c.input, c.output);
        h.input = noise;

        h.setParameter ("Record", 1.0f);
        h.render (11025);
        h.setParameter ("Record", 0.0f);
        // 2048 frames after Record goes off, then the queued message-thread work, complete the
        // recording.
        h.render (2048);
        h.processor->messageThreadTasks.runPending();

        const auto sample = currentSample (*h.processor);
        ASSERT_EQ (sample.channels, c.channels);
        // 11025 frames were rendered with Record on; 1024 either way is allowed.
        EXPECT_NEAR ((double) sample.length(), 11025.0, 1024.0);
        for (int j = 0; j < c.channels; ++j)
        {
            const int from = c.source[j];
            const auto expected = [from] (size_t f) { return from < 0 ? 0.0f : noise (from, f); };
            // Silence matches at any offset, so only offset 0 is tried for it.
            EXPECT_GE (matchOffset (sample.data[(size_t) j].data(), sample.length(), expected, from < 0 ? 0 : 2048), 0)
                << "recorded channel " << j;
        }
    }
}

TEST_F (Recorder, ASecondRecordingReplacesTheFirstAndTheFileGoesWithTheProcessor)
{
    h.input = noise;
    record (44100);
    // The same file is checked again after the second recording, which writes over it.
    const auto file = h.processor->recordingFile.getFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileExtension(), ".wav");
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

    // The second input swaps channels at half level, so recorded channel 0 must match 0.5 * noise
    // of channel 1.
    h.input = [] (int c, size_t f) { return 0.5f * noise (1 - c, f); };
    const auto start = h.framesRendered;
    record (8192);

    const auto sample = currentSample (*h.processor);
    EXPECT_LT (sample.length(), 10000u);
    EXPECT_GE (matchOffset (sample.data[0].data(), sample.length(), [&] (size_t f) { return 0.5f * noise (1, start + f); }, 2048), 0);
    // A 44-byte header plus 10000 frames of two 16-bit channels caps the size at 40044 bytes, far
    // below what the first 44100-frame recording needs.
    EXPECT_LT (file.getSize(), 44 + 10000 * 2 * 2) << "16-bit stereo, the first recording's frames gone";

    // A recording still running when the processor goes is discarded with its file.
    h.setParameter ("Record", 1.0f);
    renderWithMessageThread (8192);
    ASSERT_TRUE (file.existsAsFile());
    // The processor is destroyed while Record is still on, with no further block rendered.
    h.processor.reset();
    EXPECT_FALSE (file.exists());
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using RecorderFileThreads = Recorder;

TEST_F (RecorderFileThreads, TheRecorderThreadWritesTheFileWhileTheRecordingRuns)
{
    h.input = noise;
    h.setParameter ("Record", 1.0f);
    renderWithMessageThread (44100);

    // 16-bit stereo: four bytes a frame. The thread writes on its own; allow it a few seconds.
    const auto file = h.processor->recordingFile.getFile();
    // Polls every 10 ms for up to 500 tries, about five seconds, until 100000 bytes, roughly 25000
    // frames, are on disk.
    for (int i = 0; i < 500 && file.getSize() < 100000; ++i)
        juce::Thread::sleep (10);
    EXPECT_GE (file.getSize(), 100000) << "written before the recording ends";

    h.setParameter ("Record", 0.0f);
    renderWithMessageThread (2048);
    // Turning Record off and rendering one more chunk complete the recording at close to 44100
    // frames.
    EXPECT_NEAR ((double) currentSample (*h.processor).length(), 44100.0, 1024.0);
}

TEST_F (Recorder, TheSampleViewShowsTheGrowingRecordingOnTheMessageThread)
{
    FakeSampleView view;
    h.processor->recordingView.set (&view);
    h.input = noise;
    const auto start = h.framesRendered;
    record (22050);

    // renderWithMessageThread runs the message thread at least eleven times here, and at least
    // five of those runs must show a new length.
    ASSERT_GE (view.lengths.size(), 5u);
    EXPECT_TRUE (std::is_sorted (view.lengths.begin(), view.lengths.end()));
    // Lengths only grow and never repeat, so each update shows new frames.
    EXPECT_EQ (std::adjacent_find (view.lengths.begin(), view.lengths.end()), view.lengths.end()) << "no repeated update";
    EXPECT_TRUE (view.onMessageThread);
    EXPECT_EQ (view.numChannels, 2u);
    for (unsigned c = 0; c < 2; ++c)
        EXPECT_GE (matchOffset (view.channels[c], (size_t) view.lengths.back(), [&] (size_t f) { return noise ((int) c, start + f); }, 2048, 0.0f), 0)
            << "the display shows the captured floats of channel " << c;

    h.processor->recordingView.set (nullptr);
    const auto shown = view.lengths.size();
    // With the view cleared, a further recording makes no calls.
    record (4096);
    EXPECT_EQ (view.lengths.size(), shown) << "without a view nothing is shown";
}

TEST_F (Recorder, AFileThatCannotBeOpenedLeavesTheSampleAsItWas)
{
    // A known 1000-frame ramp serves as the sample before the failed recording.
    h.loadSample (1000, [] (size_t i) { return (float) i / 2000.0f; });
    const auto before = currentSample (*h.processor);

    // A folder that cannot be deleted where the file should go.
    const auto file = h.processor->recordingFile.getFile();
    // Creating a child inside the recording path makes that path a folder, so no file can be
    // opened there.
    ASSERT_TRUE (file.getChildFile ("blocker").create().wasOk());

    h.input = noise;
    record (8192);
    const auto after = currentSample (*h.processor);
    EXPECT_EQ (after.length(), before.length());
    // Channel 0 must be unchanged, value for value.
    EXPECT_EQ (after.data[0], before.data[0]);

    // Removing the folder lets the next recording write its file again.
    file.deleteRecursively();
    h.input = noise;
    record (8192);
    EXPECT_NEAR ((double) currentSample (*h.processor).length(), 8192.0, 1024.0) << "a later recording works again";
}

TEST_F (Recorder, CapturingAllocatesNothingOnTheAudioThread)
{
    auto& processor = *h.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    // The same noise block is fed each time; only the length is checked at the end.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, noise (c, (size_t) i));
    juce::MidiBuffer midi;
    FakeSampleView view;
    processor.recordingView.set (&view);

    // Two blocks and a message-thread run before counting get the recording going outside the
    // counted part.
    h.setParameter ("Record", 1.0f);
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    runMessageThread();

    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        for (int i = 0; i < 4; ++i)
            processor.processBlock (buffer, midi);
        // Record goes off from this thread between counted blocks, so ending the recording is
        // counted too.
        processor.valueTreeState->getParameter ("Record")->setValueNotifyingHost (0.0f);
        for (int i = 0; i < 2; ++i)
            processor.processBlock (buffer, midi);
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);

    runMessageThread();
    // Two blocks before counting and four during it make six recorded blocks, 3072 frames; the
    // block after Record goes off adds none. One block either way is allowed.
    EXPECT_NEAR ((double) currentSample (processor).length(), 6 * 512.0, 512.0);
    processor.recordingView.set (nullptr);
}

namespace juce
{
// The framework's own message pump (Linux), in place of a dispatch loop plug-ins do not have.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// A host changes "Record" between blocks and may render nothing afterwards (the end of an offline
// render, an idle instrument suspended): the block that switches it off must end the recording,
// which the message loop alone then completes.
TEST (RecorderBlocks, RecordActsInTheBlockThatChangesItAndTheRecordingCompletesWithoutAnotherBlock)
{
    constexpr int block = 512;
    constexpr int recordedBlocks = 87; // just over one second
    // Source 0 records the input and source 1 the output; each run builds its own harness.
    for (int source : { 0, 1 })
    {
        SCOPED_TRACE (source == 0 ? "INPUT" : "OUTPUT");
        ProcessorHarness h (kRate, block);
        // A 0.3 sine sample gives the output something to play once the note starts.
        h.loadSample (44100, [] (size_t i) { return 0.3f * (float) std::sin (0.05 * (double) i); });
        h.setParameter ("RecordingSource", (float) source);
        auto& processor = *h.processor;
        const auto sampleBefore = currentSample (processor).length();

        // What the recording must hold: the input or the output of every block from the one that
        // switches Record on to the one before the block that switches it off.
        std::vector<std::vector<float>> expected (2);
        size_t frame = 0;
        // Each block fills both channels with noise continuing from frame. For the input source
        // the expectation is copied before processBlock, which replaces the buffer with output;
        // for the output source it is copied after.
        auto renderBlock = [&] (bool keep, bool noteOn = false) {
            juce::AudioBuffer<float> buffer (2, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, noise (c, frame + (size_t) i));
            frame += block;
            if (keep && source == 0)
                for (int c = 0; c < 2; ++c)
                    expected[(size_t) c].insert (expected[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + block);
            juce::MidiBuffer midi;
            if (noteOn)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
            processor.processBlock (buffer, midi);
            if (keep && source == 1)
                for (int c = 0; c < 2; ++c)
                    expected[(size_t) c].insert (expected[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + block);
        };

        // The first block carries the note-on, so the output is playing by the time recording
        // starts.
        renderBlock (false, true);
        renderBlock (false);
        h.setParameter ("Record", 1.0f);
        for (int b = 0; b < recordedBlocks; ++b)
            renderBlock (true);
        h.setParameter ("Record", 0.0f);
        // The block that switches Record off is rendered but not kept, and no block follows it.
        renderBlock (false);

        // From here on only the message loop runs.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // Pumps the system message queue until the sample changes or 10 s pass, sleeping 2 ms
        // whenever no message is pending instead of spinning.
        while (currentSample (processor).length() == sampleBefore && juce::Time::getMillisecondCounter() < deadline)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (2);

        const auto sample = currentSample (processor);
        // 87 blocks of 512 make 44544 frames.
        ASSERT_EQ (sample.length(), (size_t) (recordedBlocks * block)) << "the recording completes, holding exactly those blocks";
        ASSERT_EQ (sample.channels, 2);
        if (source == 1)
        {
            ASSERT_GT (*std::max_element (expected[0].begin(), expected[0].end()), 0.05f) << "the output plays";
        }
        for (size_t c = 0; c < 2; ++c)
        {
            // Counts every frame off by more than the 16-bit tolerance, rather than stopping at
            // the first.
            size_t mismatches = 0;
            for (size_t i = 0; i < sample.length(); ++i)
                mismatches += std::abs (sample.data[c][i] - expected[c][i]) > kSixteenBitTolerance ? 1 : 0;
            EXPECT_EQ (mismatches, 0u) << "channel " << c;
        }
    }
}

// Run under ThreadSanitizer in CI: the audio thread captures while the message thread opens,
// shows, completes and reads back one recording after another.
TEST (RecorderThreads, ConcurrentRecordingsCompleteWhileTheAudioThreadRuns)
{
    QuillmoorProcessor processor;
    // Blocks of 256 frames.
    processor.prepareToPlay (kRate, 256);
    FakeSampleView view;
    processor.recordingView.set (&view);
    auto* record = processor.valueTreeState->getParameter ("Record");

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // This thread acts as the audio thread, rendering noise blocks until stop is set; blocks
    // counts them for the waits below.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        size_t frame = 0;
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, noise (c, frame + (size_t) i));
            frame += 256;
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    // Waits for n more blocks while running message-thread work, so both threads act at once.
    auto waitForBlocks = [&] (int n) {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
        {
            processor.messageThreadTasks.runPending();
            std::this_thread::yield();
        }
    };

    // Six recordings, each on for 20 blocks and off for 4.
    for (int round = 0; round < 6; ++round)
    {
        record->setValueNotifyingHost (1.0f);
        waitForBlocks (20);
        record->setValueNotifyingHost (0.0f);
        waitForBlocks (4);
    }
    // Pending work runs both before and after the audio thread stops, so work queued by its last
    // blocks is done before the checks.
    processor.messageThreadTasks.runPending();
    stop.store (true);
    audio.join();
    processor.messageThreadTasks.runPending();
    processor.recordingView.set (nullptr);

    const auto sample = currentSample (processor);
    // Only a lower bound of one block is checked, since how many blocks each recording catches
    // depends on timing.
    EXPECT_GE (sample.length(), 256u);
    EXPECT_FALSE (view.lengths.empty());
    EXPECT_TRUE (view.onMessageThread);
}
