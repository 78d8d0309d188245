#pragma once

#include <atomic>
#include <thread>

// A pointer that the message thread sets and clears while the audio thread calls through it.
// The audio thread never waits: it makes its call only when it can enter at once. Clearing (or
// replacing) the pointer waits until a call already in progress has ended, so the old target may be
// destroyed as soon as set() returns.
template <typename T>
class GuardedPointer
{
public:
    // Message thread.
    void set (T* newTarget) noexcept
    {
        target.store (newTarget, std::memory_order_seq_cst);
        while (users.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    // Audio thread: calls fn(T&) when a target is set. Returns whether it was called.
    template <typename Fn>
    bool call (Fn&& fn) noexcept
    {
        users.fetch_add (1, std::memory_order_seq_cst);
        bool called = false;
        if (auto* t = target.load (std::memory_order_seq_cst))
        {
            fn (*t);
            called = true;
        }
        users.fetch_sub (1, std::memory_order_seq_cst);
        return called;
    }

    bool isSet() const noexcept { return target.load (std::memory_order_acquire) != nullptr; }

private:
    std::atomic<T*> target { nullptr };
    std::atomic<int> users { 0 };
};
