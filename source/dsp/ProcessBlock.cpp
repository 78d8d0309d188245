#include "ProcessBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

FloatBuffer::FloatBuffer()
{
    // 64-byte alignment lets the vectoriser use aligned loads on every buffer.
    void* p = std::aligned_alloc (64, kMaxBlockSamples * sizeof (float));
    if (p == nullptr)
        throw std::bad_alloc();
    data = static_cast<float*> (p);
    std::memset (data, 0, kMaxBlockSamples * sizeof (float));
}

FloatBuffer::~FloatBuffer()
{
    std::free (data);
}
