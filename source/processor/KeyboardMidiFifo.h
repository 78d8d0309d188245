#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// MIDI from the on-screen keyboard and wheels: written by the message thread, drained by the audio
// thread before each block. Lock-free, single producer and single consumer. A note-off that finds
// the queue full is kept in a per-note overflow mask instead, so that no note is left hanging.
class KeyboardMidiFifo
{
public:
    struct Message
    {
        uint8_t bytes[3] {};
        int size = 0;
        int64_t eventTime = 0;
    };

    // Message thread. Returns false when the message had to be dropped (never for a note-off).
    bool push (const uint8_t* bytes, int size, int64_t eventTime) noexcept;

    // Message thread: whether the next push finds a free slot (the consumer only ever frees more).
    bool hasRoom() const noexcept
    {
        const auto next = (writeIndex.load (std::memory_order_relaxed) + 1) % capacity;
        return next != readIndex.load (std::memory_order_acquire);
    }

    // Audio thread: fn(const Message&) for every queued message in order, then the overflowed
    // note-offs.
    template <typename Fn>
    void drain (Fn&& fn) noexcept
    {
        auto r = readIndex.load (std::memory_order_relaxed);
        const auto w = writeIndex.load (std::memory_order_acquire);
        for (; r != w; r = (r + 1) % capacity)
            fn (slots[r]);
        readIndex.store (r, std::memory_order_release);

        for (int word = 0; word < 2; ++word)
        {
            auto bits = overflowNoteOffs[word].exchange (0, std::memory_order_acq_rel);
            for (int bit = 0; bits != 0; ++bit, bits >>= 1)
            {
                if ((bits & 1u) == 0)
                    continue;
                Message m;
                m.bytes[0] = 0x80;
                m.bytes[1] = (uint8_t) (word * 64 + bit);
                m.size = 3;
                fn (m);
            }
        }
    }

    static constexpr uint32_t capacity = 512;

private:
    std::array<Message, capacity> slots {};
    std::atomic<uint32_t> writeIndex { 0 };
    std::atomic<uint32_t> readIndex { 0 };
    std::array<std::atomic<uint64_t>, 2> overflowNoteOffs {};
};
