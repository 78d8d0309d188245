/*
 * Implements SampleStore's storage: each channel is its own anonymous, page-aligned mapping sized
 * for maxFrames plus the guard, later trimmed to the sample's length. The constructor publishes a
 * full-size, never-written empty sample in slot 0. write builds each new sample with
 * makeFullSizeSample and trims it with cutToLength before publishing it. share and bytesHeld read
 * under the writer mutex.
 */
#include "SampleBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
size_t pageBytes() noexcept
{
    // Queried once and cached for every later call.
    static const auto bytes = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    return bytes;
}

size_t wholePages (size_t bytes) noexcept
{
    const auto page = pageBytes();
    // Rounds up to whole pages; with 4096-byte pages, 5000 becomes 8192 and 4096 stays 4096.
    return (bytes + page - 1) / page * page;
}
} // namespace

SampleStore::SampleStore()
{
    samples[0] = makeFullSizeSample();
    slots[0] = samples[0]->buffer;
}

std::shared_ptr<const SampleBuffer> SampleStore::share() const
{
    std::lock_guard<std::mutex> lock (writerLock);
    const auto& sample = samples[current.load (std::memory_order_relaxed) == &slots[0] ? 0 : 1];
    // The aliasing constructor keeps the whole Sample alive while pointing only at its buffer.
    return std::shared_ptr<const SampleBuffer> (sample, &sample->buffer);
}

size_t SampleStore::bytesHeld() const
{
    std::lock_guard<std::mutex> lock (writerLock);
    size_t bytes = 0;
    for (const auto& sample : samples)
        if (sample != nullptr && sample->buffer.length > 0)
            for (auto mapped : sample->mappedBytes)
                bytes += mapped;
    return bytes;
}

SampleStore::Sample::~Sample()
{
    // Channels past numChannels have mappedBytes 0 and alias channel 0, so channel 0 is unmapped
    // only once.
    for (int c = 0; c < SampleBuffer::maxChannels; ++c)
        if (mappedBytes[c] > 0)
            munmap (buffer.channels[c], mappedBytes[c]);
}

std::shared_ptr<SampleStore::Sample> SampleStore::makeFullSizeSample()
{
    // Anonymous mappings read as zero and take memory only where they are written; unmapping
    // gives the memory back at once, whatever the allocator would keep.
    auto sample = std::make_shared<Sample>();
    const auto bytes = wholePages ((size_t) (SampleBuffer::maxFrames + SampleBuffer::guardFrames) * sizeof (float));
    for (int c = 0; c < SampleBuffer::maxChannels; ++c)
    {
        void* p = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mappedBytes is set only after success, so on a throw the Sample destructor unmaps just
        // the channels already mapped.
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        sample->buffer.channels[c] = static_cast<float*> (p);
        sample->mappedBytes[c] = bytes;
    }
    return sample;
}

void SampleStore::cutToLength (Sample& sample)
{
    auto& buffer = sample.buffer;
    buffer.numChannels = std::clamp (buffer.numChannels, 1, SampleBuffer::maxChannels);
    buffer.length = std::min (buffer.length, SampleBuffer::maxFrames);
    const auto frames = static_cast<size_t> (buffer.length);
    const auto kept = wholePages ((frames + SampleBuffer::guardFrames) * sizeof (float));
    const auto floatsPerPage = pageBytes() / sizeof (float);

    for (int c = 0; c < SampleBuffer::maxChannels; ++c)
    {
        auto* channel = reinterpret_cast<char*> (buffer.channels[c]);
        auto& mapped = sample.mappedBytes[c];
        if (c >= buffer.numChannels)
        {
            // An unused channel is released and aliased to channel 0, as SampleBuffer requires.
            munmap (channel, mapped);
            mapped = 0;
            buffer.channels[c] = buffer.channels[0];
            continue;
        }

        // kept is whole pages, so the trim cuts on a page boundary.
        if (kept < mapped)
        {
            munmap (channel + kept, mapped - kept);
            mapped = kept;
        }
        // The guard is zeroed explicitly because fill may have written past the length.
        std::memset (buffer.channels[c] + frames, 0, SampleBuffer::guardFrames * sizeof (float));
        // Writing a value back leaves it as it was; a page the fill never wrote is faulted in here
        // instead of in a render.
        volatile float* frame = buffer.channels[c];
        // One float per page is touched, enough to fault in every page that is kept.
        for (size_t i = 0; i < kept / sizeof (float); i += floatsPerPage)
            frame[i] = frame[i];
    }
}
