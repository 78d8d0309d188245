#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A new sample to show, as its owner described it.
struct SampleBufferRecord
{
    static constexpr unsigned maxChannels = 2;

    const float* channels[maxChannels] {};
    unsigned numChannels = 0;
    uint64_t length = 0;
};

// Hands sample descriptions from any thread to the message thread, latest call wins.
//
// publish never blocks and never waits for another thread: each call takes a ticket and writes its
// record into a free slot of a small ring, guarded like a sequence lock (the ticket written before
// and after the fields), then raises the published ticket unless a later call already did. take
// reads the slot of the published ticket and accepts it only when both of the slot's tickets match
// it, so it never returns fields of two different calls; when a later call is overwriting the slot
// it returns nothing now, and that later call's record is taken at the next tick.
class SampleBufferHandOver
{
public:
    // Any thread, wait-free apart from claiming a free slot. Channel counts above two are cut.
    void publish (const float* const* channels, unsigned numChannels, uint64_t length) noexcept;

    // Message thread (one reader): the latest complete record not taken before, if there is one.
    bool take (SampleBufferRecord& record) noexcept;

private:
    static constexpr std::size_t slotCount = 8;

    struct Slot
    {
        std::atomic<bool> busy { false };
        std::atomic<uint64_t> begin { 0 }, end { 0 };
        std::atomic<const float*> channels[SampleBufferRecord::maxChannels] {};
        std::atomic<unsigned> numChannels { 0 };
        std::atomic<uint64_t> length { 0 };
    };

    std::array<Slot, slotCount> slots;
    std::atomic<uint64_t> nextTicket { 1 };
    std::atomic<uint64_t> published { 0 };
    uint64_t taken = 0;
};
