#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

// The one sample that the voices play: up to two channels of up to 2,646,000 frames (60 seconds at
// 44.1 kHz). Each channel's storage holds length + guardFrames frames, the frames past the length
// zero, so a reader that interpolates one frame past the last one stays inside it. A channel at or
// above numChannels addresses channel 0.
struct SampleBuffer
{
    static constexpr int maxChannels = 2;
    static constexpr uint64_t maxFrames = 2646000;
    static constexpr uint64_t guardFrames = 16;

    float* channels[maxChannels] {};
    // Channels in use (1 or 2).
    int numChannels = 2;
    // The sample's own rate in Hz.
    double sampleRate = 44100.0;
    // Frames in use, at most maxFrames.
    uint64_t length = 0;
};

// Owns the sample and lets it change while the audio thread plays it.
//
// Every change of sample builds a new one, of its own length, on the writer's thread and publishes
// it through an atomic pointer; the memory the instance holds follows the sample's length. The audio thread
// brackets every render with enterRender() and leaveRender(); both are wait-free, and between them
// the sample it got stays untouched. After publishing, a writer waits only for a render that began
// before the switch (and may still hold the old sample) to end, then lets the old sample go; when
// no render is running, nothing waits, so a change completes even while the host is not rendering
// at all. The audio thread never allocates or frees a sample, and every page of a sample it can
// read was written before it was published, so reading it never faults a fresh page in.
//
// Contract:
// - enterRender/leaveRender: one rendering thread at a time (the host's audio thread), never
//   nested. The sample returned by enterRender is valid and constant until leaveRender.
// - write/read/share: any thread but the rendering one; writers and readers serialise on an
//   internal mutex, so they may be called from the message thread and from a host's state thread
//   alike.
// - setReversed/isReversed: any thread.
class SampleStore
{
public:
    // Starts empty: two channels, 44,100 Hz, length 0. Its channels address full-size storage
    // that is never written, so it takes no memory.
    SampleStore();

    SampleStore (const SampleStore&) = delete;
    SampleStore& operator= (const SampleStore&) = delete;

    // Audio thread, wait-free: enters a render and returns the sample to play in it.
    const SampleBuffer& enterRender() noexcept
    {
        renderCount.fetch_add (1, std::memory_order_seq_cst);
        return *current.load (std::memory_order_seq_cst);
    }

    // Audio thread, wait-free: ends the render begun by enterRender.
    void leaveRender() noexcept { renderCount.fetch_add (1, std::memory_order_release); }

    // Replaces the sample. fill (SampleBuffer& next, const SampleBuffer& current) -> bool writes the
    // new sample into next, whose numChannels, sampleRate and length start as current's and whose
    // channels have room for maxFrames frames (untouched room takes no memory). When fill returns
    // true, next, cut to its length, becomes the current sample; when it returns false, nothing
    // changes. Returns what fill returned.
    template <typename Fill>
    bool write (Fill&& fill)
    {
        std::lock_guard<std::mutex> lock (writerLock);
        const auto* old = current.load (std::memory_order_relaxed);
        const int oldSlot = old == &slots[0] ? 0 : 1;
        auto next = makeFullSizeSample();
        next->buffer.numChannels = old->numChannels;
        next->buffer.sampleRate = old->sampleRate;
        next->buffer.length = old->length;

        if (! fill (next->buffer, *old))
            return false;

        cutToLength (*next);
        auto& slot = slots[1 - oldSlot];
        slot = next->buffer;
        samples[1 - oldSlot] = std::move (next);
        current.store (&slot, std::memory_order_seq_cst);
        waitForRenderThatMaySeeOld();
        samples[oldSlot].reset();
        return true;
    }

    // Calls fn (const SampleBuffer&) with the current sample; no write runs meanwhile.
    template <typename Read>
    void read (Read&& fn) const
    {
        std::lock_guard<std::mutex> lock (writerLock);
        fn (static_cast<const SampleBuffer&> (*current.load (std::memory_order_relaxed)));
    }

    // The current sample, kept allocated for as long as the returned pointer (or a copy) lives,
    // even after a later change of sample: for a reader outside the store's lock, the display.
    std::shared_ptr<const SampleBuffer> share() const;

    // The bytes of storage the store's samples hold, the empty store's aside (never written);
    // samples still shared elsewhere are not counted.
    size_t bytesHeld() const;

    // Play the sample backwards (the Reverse parameter); cropping reads it.
    void setReversed (bool shouldReverse) noexcept { reversed.store (shouldReverse, std::memory_order_relaxed); }
    bool isReversed() const noexcept { return reversed.load (std::memory_order_relaxed); }

private:
    // A sample with its storage: one mapping of whole pages per channel, given back to the system
    // when the sample goes.
    struct Sample
    {
        Sample() = default;
        ~Sample();
        Sample (const Sample&) = delete;
        Sample& operator= (const Sample&) = delete;

        SampleBuffer buffer;
        size_t mappedBytes[SampleBuffer::maxChannels] {};
    };

    // Room for maxFrames + guardFrames frames in each channel, none of it touched yet.
    static std::shared_ptr<Sample> makeFullSizeSample();
    // Gives back the storage past length + guardFrames and the channels past numChannels, zeroes
    // the guard, and writes every page left, so that the audio thread never meets a fresh one.
    static void cutToLength (Sample& sample);

    // A render that was running when the current pointer changed may still read the old sample:
    // wait until it has left. renderCount is odd exactly while a render runs.
    void waitForRenderThatMaySeeOld() const noexcept
    {
        const auto seen = renderCount.load (std::memory_order_seq_cst);
        if ((seen & 1u) == 0)
            return;
        while (renderCount.load (std::memory_order_acquire) == seen)
            std::this_thread::yield();
    }

    // The audio thread's voices keep the address of the sample they last played between renders,
    // and may read its length and rate then (never its frames): two slots with fixed addresses
    // take turns, as before storage followed the length. A slot other than the current one may
    // address storage that is gone.
    SampleBuffer slots[2];
    // The storage of each slot's sample (null for a slot whose sample has gone); changed by
    // writers only, under writerLock.
    std::shared_ptr<Sample> samples[2];
    std::atomic<const SampleBuffer*> current { &slots[0] };
    std::atomic<uint64_t> renderCount { 0 };
    std::atomic<bool> reversed { false };
    mutable std::mutex writerLock;
};
