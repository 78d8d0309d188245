/*
 * Producer half of the keyboard FIFO: a message is copied into the slot at the write index, which
 * is then published. On a full ring only a note-off survives, as one bit per note in the overflow
 * mask.
 */
#include "KeyboardMidiFifo.h"

#include <algorithm>

bool KeyboardMidiFifo::push (const uint8_t* bytes, int size, int64_t eventTime) noexcept
{
    if (size <= 0)
        return false;

    const auto w = writeIndex.load (std::memory_order_relaxed);
    const auto next = (w + 1) % capacity;

    // One slot always stays empty to tell full from empty, so at most 511 of the 512 slots hold
    // messages.
    if (next == readIndex.load (std::memory_order_acquire))
    {
        const bool noteOff = size >= 3 && ((bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0));
        if (! noteOff)
            return false;
        const auto note = bytes[1] & 0x7f;
        overflowNoteOffs[note / 64].fetch_or (uint64_t { 1 } << (note % 64), std::memory_order_acq_rel);
        return true;
    }

    auto& slot = slots[w];
    slot.size = std::min (size, 3);
    std::copy (bytes, bytes + slot.size, slot.bytes);
    slot.eventTime = eventTime;
    // The release store publishes the slot only after its bytes, size and time are written.
    writeIndex.store (next, std::memory_order_release);
    return true;
}
