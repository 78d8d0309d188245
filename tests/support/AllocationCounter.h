#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a ScopedAllocationCount is alive.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    size_t count() const;
};
