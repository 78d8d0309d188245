#include "Random.h"

#include <atomic>

namespace
{
std::atomic<uint64_t> counter { 0x853c49e6748fea9bULL };

// splitmix64: every call takes its own step of a shared counter and mixes it, so concurrent callers
// never share a draw and never wait for each other.
uint64_t mix (uint64_t z) noexcept
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

namespace Random
{
void seed (uint64_t value) noexcept
{
    counter.store (value, std::memory_order_relaxed);
}

uint64_t next() noexcept
{
    return mix (counter.fetch_add (0x9e3779b97f4a7c15ULL, std::memory_order_relaxed) + 0x9e3779b97f4a7c15ULL);
}

float uniform01() noexcept
{
    // 24 random bits over 2^24 - 1, so both 0 and 1 can be drawn, as with rand() / RAND_MAX.
    return (float) (next() >> 40) / 16777215.0f;
}

bool coin() noexcept
{
    return next() % 1000 > 500;
}
} // namespace Random
