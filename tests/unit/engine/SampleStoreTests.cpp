/*
 * Tests SampleStore, which keeps a current sample and fills a separate next one through a write
 * callback, switching only when the callback returns true. The render side brackets each use with
 * enterRender and leaveRender and keeps the sample it began with. A write blocks until a render
 * that began before the switch has left, but does not wait when no render is running. share
 * returns a handle that keeps a sample readable after it is replaced, and bytesHeld counts only
 * the current sample's pages. The helpers tie each sample's length to its constant value, so a
 * read that mixes two samples shows up.
 */
#include "engine/SampleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// Sample k holds the constant k in every frame of both channels and has length lengthOf (k), so a
// reader can tell from any one value which sample it should be looking at.
uint64_t lengthOf (float k)
{
    // The cast binds before % and *, so the length is 500 + (k mod 37) * 40: k = 3 gives 620, and
    // lengths run from 500 to 1940.
    return 500 + static_cast<uint64_t> (k) % 37 * 40;
}

bool fillConstant (SampleBuffer& next, float k)
{
    const auto length = lengthOf (k);
    for (int c = 0; c < 2; ++c)
        for (uint64_t i = 0; i < length; ++i)
            next.channels[c][i] = k;
    next.numChannels = 2;
    next.length = length;
    return true;
}

// What a voice sees in one render: true when the whole sample is the one constant it should be.
bool renderSeesOneWholeSample (const SampleBuffer& sample)
{
    // An empty store counts as whole, since renders may start before any write.
    if (sample.length == 0)
        return true;
    // The first value names the sample; the length and every other frame must agree with it.
    const float k = sample.channels[0][0];
    if (sample.length != lengthOf (k))
        return false;
    for (int c = 0; c < sample.numChannels; ++c)
        for (uint64_t i = 0; i < sample.length; ++i)
            if (sample.channels[c][i] != k)
                return false;
    return true;
}
} // namespace

TEST (SampleStore, StartsEmptyAtFullSizeWithTwoChannelsAt44100)
{
    SampleStore store;
    const auto& sample = store.enterRender();
    EXPECT_EQ (sample.length, 0u);
    EXPECT_EQ (sample.numChannels, 2);
    EXPECT_EQ (sample.sampleRate, 44100.0);
    // Both channels exist at full size: the last frame is readable and zero.
    EXPECT_EQ (sample.channels[0][SampleBuffer::maxFrames - 1], 0.0f);
    EXPECT_EQ (sample.channels[1][SampleBuffer::maxFrames - 1], 0.0f);
    store.leaveRender();
}

TEST (SampleStore, FailedFillLeavesTheCurrentSampleAndTheNextFillStartsFromIt)
{
    SampleStore store;
    // write reports whether the callback succeeded and the store switched to the filled buffer.
    ASSERT_TRUE (store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillConstant (next, 3.0f); }));

    // This callback writes into next but returns false, so nothing it wrote may become current.
    EXPECT_FALSE (store.write ([] (SampleBuffer& next, const SampleBuffer&) {
        next.channels[0][0] = 99.0f;
        next.length = 7;
        return false;
    }));

    store.read ([] (const SampleBuffer& s) {
        EXPECT_EQ (s.length, lengthOf (3.0f));
        EXPECT_EQ (s.channels[0][0], 3.0f);
    });

    // next is a different buffer from current, yet it starts with current's length and channel
    // count.
    store.write ([] (SampleBuffer& next, const SampleBuffer& current) {
        EXPECT_NE (next.channels[0], current.channels[0]) << "a writer never touches the current sample";
        EXPECT_EQ (next.length, current.length);
        EXPECT_EQ (next.numChannels, current.numChannels);
        return false;
    });
}

TEST (SampleStoreThreads, WriterWaitsForARenderThatBeganBeforeTheSwitch)
{
    SampleStore store;
    // The render is entered before the writer starts, so the switch falls inside it.
    const auto& playing = store.enterRender();

    std::atomic<bool> written { false };
    std::thread writer ([&] {
        store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillConstant (next, 1.0f); });
        written.store (true);
    });

    // After 50 ms the writer must still be blocked on the render that is open.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (written.load()) << "the old sample may still be in use by the running render";
    EXPECT_EQ (playing.length, 0u) << "the running render keeps the sample it began with";

    // Leaving the render is what lets the blocked write finish.
    store.leaveRender();
    writer.join();
    EXPECT_TRUE (written.load());

    const auto& next = store.enterRender();
    EXPECT_EQ (next.length, lengthOf (1.0f));
    EXPECT_EQ (next.channels[1][0], 1.0f);
    store.leaveRender();
}

TEST (SampleStoreThreads, ChangeCompletesWhileTheHostIsNotRendering)
{
    // Shared with the writer thread, which outlives the test if the write never returns.
    auto store = std::make_shared<SampleStore>();
    // The store has run renders before, but none is open while the write runs.
    for (int i = 0; i < 100; ++i)
    {
        store->enterRender();
        store->leaveRender();
    }

    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread ([store, done] {
        store->write ([] (SampleBuffer& next, const SampleBuffer&) { return fillConstant (next, 2.0f); });
        done->store (true);
    }).detach();

    // Polling for up to 20 s, rather than joining, lets the test fail instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! done->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_TRUE (done->load()) << "a change of sample must not wait for the next render";
}

// The race test: two writers replace the sample over and over while the audio thread renders;
// every render must see exactly one whole sample. Run under ThreadSanitizer as well.
TEST (SampleStoreThreads, RendersNeverSeeAHalfWrittenSampleWhileWritersReplaceIt)
{
    SampleStore store;
    constexpr int writesPerWriter = 1500;
    std::atomic<int> writersLeft { 2 };
    std::atomic<int> tornRenders { 0 };
    std::atomic<int> renders { 0 };

    std::thread audio ([&] {
        // Rendering goes on until both writers have finished and at least 10 renders have run.
        while (writersLeft.load() > 0 || renders.load() < 10)
        {
            if (! renderSeesOneWholeSample (store.enterRender()))
                tornRenders.fetch_add (1);
            store.leaveRender();
            renders.fetch_add (1);
        }
    });

    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back ([&, w] {
            for (int i = 1; i <= writesPerWriter; ++i)
            {
                // Writer 0 uses k from 1 to 1500 and writer 1 from 1501 to 3000. Neighbouring
                // values give different lengths, so a sample mixed from two writes fails the
                // check.
                const auto k = static_cast<float> (w * writesPerWriter + i);
                store.write ([k] (SampleBuffer& next, const SampleBuffer&) { return fillConstant (next, k); });
            }
            writersLeft.fetch_sub (1);
        });

    for (auto& t : writers)
        t.join();
    audio.join();

    EXPECT_EQ (tornRenders.load(), 0);
    EXPECT_GE (renders.load(), 10);
    store.read ([] (const SampleBuffer& s) { EXPECT_TRUE (renderSeesOneWholeSample (s)); });
}

TEST (SampleStore, ReverseFlagIsKeptAcrossChangesOfSample)
{
    SampleStore store;
    // The reverse flag is set before the write and must still be set after it.
    EXPECT_FALSE (store.isReversed());
    store.setReversed (true);
    store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillConstant (next, 4.0f); });
    EXPECT_TRUE (store.isReversed());
}

namespace
{
// Fills next with `frames` frames of the constant k in `channels` channels.
bool fillFrames (SampleBuffer& next, float k, uint64_t frames, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (uint64_t i = 0; i < frames; ++i)
            next.channels[c][i] = k;
    next.numChannels = channels;
    next.length = frames;
    return true;
}
} // namespace

TEST (SampleStore, AShorterSampleAfterALongOneIsReadWholeAndTheStoreHoldsOnlyItsLength)
{
    SampleStore store;
    constexpr uint64_t longFrames = 2000000, shortFrames = 1000;
    ASSERT_TRUE (store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillFrames (next, 1.0f, longFrames, 2); }));
    // A 2,000,000-frame sample is replaced by a 1000-frame one.
    ASSERT_TRUE (store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillFrames (next, 2.0f, shortFrames, 2); }));

    const auto& sample = store.enterRender();
    ASSERT_EQ (sample.length, shortFrames);
    for (int c = 0; c < 2; ++c)
    {
        for (uint64_t i = 0; i < shortFrames; ++i)
            ASSERT_EQ (sample.channels[c][i], 2.0f) << "channel " << c << ", frame " << i;
        // The guardFrames after the last frame must read as zero.
        for (uint64_t i = shortFrames; i < shortFrames + SampleBuffer::guardFrames; ++i)
            EXPECT_EQ (sample.channels[c][i], 0.0f) << "the guard past the end reads as silence";
    }
    store.leaveRender();

    // Each channel's 1000 frames plus the guard, as floats, are rounded up to whole pages; two
    // channels may be held.
    const auto page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    const auto perChannel = ((shortFrames + SampleBuffer::guardFrames) * sizeof (float) + page - 1) / page * page;
    EXPECT_LE (store.bytesHeld(), 2 * perChannel) << "nothing of the long sample is kept";
}

TEST (SampleStore, AMonoSampleHoldsOneChannelWhichTheSecondAddresses)
{
    SampleStore store;
    // A mono 5000-frame sample: the second channel pointer aliases the first, and only one
    // channel's pages may be held.
    store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillFrames (next, 3.0f, 5000, 1); });
    store.read ([] (const SampleBuffer& s) {
        EXPECT_EQ (s.numChannels, 1);
        EXPECT_EQ (s.channels[1], s.channels[0]);
    });
    const auto page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    EXPECT_LE (store.bytesHeld(), ((5000 + SampleBuffer::guardFrames) * sizeof (float) + page - 1) / page * page);
}

TEST (SampleStore, ASharedSampleStaysReadableAfterLaterChanges)
{
    // The display reads the sample it shows on its own timer, perhaps after it was replaced.
    SampleStore store;
    store.write ([] (SampleBuffer& next, const SampleBuffer&) { return fillFrames (next, 5.0f, 3000, 2); });
    // The shared handle keeps the 3000-frame sample of 5s readable after three writes of 10 frames
    // (6, 7 and 8); the store itself then reads 8.
    const auto shown = store.share();
    for (int k = 6; k < 9; ++k)
        store.write ([k] (SampleBuffer& next, const SampleBuffer&) { return fillFrames (next, (float) k, 10, 2); });

    ASSERT_EQ (shown->length, 3000u);
    EXPECT_EQ (shown->channels[0][0], 5.0f);
    EXPECT_EQ (shown->channels[1][2999], 5.0f);
    store.read ([] (const SampleBuffer& s) { EXPECT_EQ (s.channels[0][0], 8.0f); });
}
