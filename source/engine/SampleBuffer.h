#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

// The one sample that the voices play: up to two channels of up to 2,646,000 frames (60 seconds at
// 44.1 kHz). The channel pointers always address full-size storage, so a read below maxFrames stays
// inside them whatever the length.
struct SampleBuffer
{
    static constexpr int maxChannels = 2;
    static constexpr uint64_t maxFrames = 2646000;

    float* channels[maxChannels] {};
    // Channels in use (1 or 2); a channel at or above it holds stale data.
    int numChannels = 2;
    // The sample's own rate in Hz.
    double sampleRate = 44100.0;
    // Frames in use, at most maxFrames.
    uint64_t length = 0;
};

// Owns the sample and lets it change while the audio thread plays it.
//
// Two full-size buffers take turns: the current one, which the audio thread reads, and a spare one,
// which a writer fills and then publishes through an atomic pointer. The audio thread brackets every
// render with enterRender() and leaveRender(); both are wait-free, and between them the sample it
// got stays untouched. After publishing, a writer waits only for a render that began before the
// switch (and may still hold the old buffer) to end; when no render is running, nothing waits, so a
// change completes even while the host is not rendering at all.
//
// Contract:
// - enterRender/leaveRender: one rendering thread at a time (the host's audio thread), never
//   nested. The sample returned by enterRender is valid and constant until leaveRender.
// - write/read: any thread but the rendering one; writers and readers serialise on an internal
//   mutex, so they may be called from the message thread and from a host's state thread alike.
// - setReversed/isReversed: any thread.
class SampleStore
{
public:
    // Allocates both buffers zeroed: two channels, 44,100 Hz, length 0.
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
    // channel storage holds an older sample. When fill returns true, next becomes the current
    // sample; when it returns false, nothing changes. Returns what fill returned.
    template <typename Fill>
    bool write (Fill&& fill)
    {
        std::lock_guard<std::mutex> lock (writerLock);
        auto* old = current.load (std::memory_order_relaxed);
        auto* next = old == &buffers[0] ? &buffers[1] : &buffers[0];
        next->numChannels = old->numChannels;
        next->sampleRate = old->sampleRate;
        next->length = old->length;

        if (! fill (*next, static_cast<const SampleBuffer&> (*old)))
            return false;

        current.store (next, std::memory_order_seq_cst);
        waitForRenderThatMaySeeOld();
        return true;
    }

    // Calls fn (const SampleBuffer&) with the current sample; no write runs meanwhile.
    template <typename Read>
    void read (Read&& fn) const
    {
        std::lock_guard<std::mutex> lock (writerLock);
        fn (static_cast<const SampleBuffer&> (*current.load (std::memory_order_relaxed)));
    }

    // Play the sample backwards (the Reverse parameter); cropping reads it.
    void setReversed (bool shouldReverse) noexcept { reversed.store (shouldReverse, std::memory_order_relaxed); }
    bool isReversed() const noexcept { return reversed.load (std::memory_order_relaxed); }

private:
    struct FreeDeleter
    {
        void operator() (float* p) const noexcept { std::free (p); }
    };

    // A render that was running when the current pointer changed may still read the old buffer:
    // wait until it has left. renderCount is odd exactly while a render runs.
    void waitForRenderThatMaySeeOld() const noexcept
    {
        const auto seen = renderCount.load (std::memory_order_seq_cst);
        if ((seen & 1u) == 0)
            return;
        while (renderCount.load (std::memory_order_acquire) == seen)
            std::this_thread::yield();
    }

    // calloc: pages of a buffer that never holds a long sample are never touched.
    std::unique_ptr<float, FreeDeleter> storage[2];
    SampleBuffer buffers[2];
    std::atomic<SampleBuffer*> current { &buffers[0] };
    std::atomic<uint64_t> renderCount { 0 };
    std::atomic<bool> reversed { false };
    mutable std::mutex writerLock;
};
