/*
 * Tests two thread helpers. The first test fills a KeyboardMidiFifo until it refuses a note-on,
 * then checks that note-offs are still accepted, that drain returns messages in push order, and
 * that drain empties the queue. The second test runs a thread that calls through a GuardedPointer
 * while the main thread clears it and destroys the target.
 */
#include "processor/GuardedPointer.h"
#include "processor/KeyboardMidiFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (KeyboardMidiFifo, KeepsOrderAndNeverDropsANoteOff)
{
    KeyboardMidiFifo fifo;
    const uint8_t on[] = { 0x90, 60, 100 };
    const uint8_t off[] = { 0x80, 60, 0 };
    // A note-on with zero velocity; the test expects the full queue to accept it as a note-off.
    const uint8_t offByVelocity[] = { 0x90, 61, 0 };

    // Fill the queue completely, then overflow it.
    int accepted = 0;
    // Each push passes the current count as its event time, so every message records its own
    // position. The loop stops at the first refused push.
    while (fifo.push (on, 3, accepted))
        ++accepted;
    EXPECT_EQ (accepted, (int) KeyboardMidiFifo::capacity - 1);
    EXPECT_FALSE (fifo.push (on, 3, 0)) << "note-ons may be dropped when full";
    EXPECT_TRUE (fifo.push (off, 3, 0));
    EXPECT_TRUE (fifo.push (offByVelocity, 3, 0));

    std::vector<KeyboardMidiFifo::Message> drained;
    fifo.drain ([&] (const KeyboardMidiFifo::Message& m) { drained.push_back (m); });
    // This is the accepted note-ons plus the two note-offs. The refused note-on leaves nothing
    // behind.
    ASSERT_EQ (drained.size(), (size_t) accepted + 2);
    EXPECT_EQ (drained.front().eventTime, 0);
    EXPECT_EQ (drained[(size_t) accepted - 1].eventTime, accepted - 1);
    EXPECT_EQ (drained[(size_t) accepted].bytes[0], 0x80);
    EXPECT_EQ (drained[(size_t) accepted].bytes[1], 60);
    EXPECT_EQ (drained[(size_t) accepted + 1].bytes[1], 61);

    drained.clear();
    fifo.drain ([&] (const KeyboardMidiFifo::Message& m) { drained.push_back (m); });
    EXPECT_TRUE (drained.empty());
}

TEST (GuardedPointerThreads, ClearingWaitsForACallInProgressAndLaterCallsAreSkipped)
{
    struct Target
    {
        std::atomic<int> calls { 0 };
    };

    auto target = std::make_unique<Target>();
    GuardedPointer<Target> pointer;
    pointer.set (target.get());

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        while (! stop.load())
            pointer.call ([] (Target& t) { t.calls.fetch_add (1); });
    });

    while (target->calls.load() < 100)
        std::this_thread::yield();

    // The test expects set (nullptr) to return only after any call in progress finishes, so the
    // target can be destroyed straight after.
    pointer.set (nullptr);
    const int callsAtClear = target->calls.load();
    target.reset(); // safe: no call can be inside it any more

    // The audio thread keeps calling after the clear, so any call that still reached the freed
    // target would run during this loop.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stop.store (true);
    audio.join();
    EXPECT_GE (callsAtClear, 100);
    EXPECT_FALSE (pointer.isSet());
}
