#include "SampleBuffer.h"

#include <new>

SampleStore::SampleStore()
{
    constexpr auto framesPerBuffer = static_cast<size_t> (SampleBuffer::maxFrames);

    for (int b = 0; b < 2; ++b)
    {
        auto* block = static_cast<float*> (std::calloc (framesPerBuffer * SampleBuffer::maxChannels, sizeof (float)));
        if (block == nullptr)
            throw std::bad_alloc();
        storage[b].reset (block);

        for (int c = 0; c < SampleBuffer::maxChannels; ++c)
            buffers[b].channels[c] = block + static_cast<size_t> (c) * framesPerBuffer;
    }
}
