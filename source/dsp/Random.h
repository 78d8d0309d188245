#pragma once

#include <cstdint>

// The one source of random draws for the whole plug-in. It is lock-free and may be used from any
// thread, the audio thread included (the C library's rand() takes a lock and, on this platform,
// does not stop at 32767).
namespace Random
{
// Restarts the sequence; the processor seeds it from the clock when it is prepared.
void seed (uint64_t value) noexcept;

// A raw 64-bit draw.
uint64_t next() noexcept;

// A continuous value, uniform in [0, 1].
float uniform01() noexcept;

// The on/off choice: a draw x with x % 1000 > 500.
bool coin() noexcept;
} // namespace Random
