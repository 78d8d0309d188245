/*
 * Implements the slot ring the header describes. publish writes begin, then the fields, then end,
 * with a release fence after begin. take reads end, then the fields, then begin, with an acquire
 * fence before begin, so a writer that has started on the slot shows up as a mismatch.
 */
#include "SampleBufferHandOver.h"

#include <algorithm>

void SampleBufferHandOver::publish (const float* const* channels, unsigned numChannels, uint64_t length) noexcept
{
    // A slot that another call is still writing is skipped, so no two writers share one.
    uint64_t ticket = 0;
    Slot* slot = nullptr;
    for (;;)
    {
        ticket = nextTicket.fetch_add (1, std::memory_order_relaxed);
        // Tickets map round the eight slots, so ticket 9 uses slot 1; the loop only repeats while
        // the chosen slot is busy.
        slot = &slots[ticket % slotCount];
        bool expected = false;
        if (slot->busy.compare_exchange_strong (expected, true, std::memory_order_acquire, std::memory_order_relaxed))
            break;
    }

    const unsigned count = std::min (numChannels, SampleBufferRecord::maxChannels);
    slot->begin.store (ticket, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    for (unsigned c = 0; c < SampleBufferRecord::maxChannels; ++c)
        slot->channels[c].store (c < count ? channels[c] : nullptr, std::memory_order_relaxed);
    slot->numChannels.store (count, std::memory_order_relaxed);
    slot->length.store (length, std::memory_order_relaxed);
    slot->end.store (ticket, std::memory_order_release);
    slot->busy.store (false, std::memory_order_release);

    // Latest wins: a call that took its ticket earlier but finishes later does not replace it.
    auto shown = published.load (std::memory_order_relaxed);
    // Stops as soon as the published ticket is at least this one: with tickets 5 and 6, if 6
    // finishes first, 5 finds 6 already there and leaves it.
    while (shown < ticket && ! published.compare_exchange_weak (shown, ticket, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

bool SampleBufferHandOver::take (SampleBufferRecord& record) noexcept
{
    const auto ticket = published.load (std::memory_order_acquire);
    // taken starts at 0 and tickets start at 1, so nothing is returned before the first publish.
    if (ticket == taken)
        return false;

    const auto& slot = slots[ticket % slotCount];
    const auto end = slot.end.load (std::memory_order_acquire);
    SampleBufferRecord read;
    for (unsigned c = 0; c < SampleBufferRecord::maxChannels; ++c)
        read.channels[c] = slot.channels[c].load (std::memory_order_relaxed);
    read.numChannels = slot.numChannels.load (std::memory_order_relaxed);
    read.length = slot.length.load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    const auto begin = slot.begin.load (std::memory_order_relaxed);
    // taken is not advanced here, so the next call tries the published ticket again.
    if (begin != ticket || end != ticket)
        return false;

    taken = ticket;
    record = read;
    return true;
}
