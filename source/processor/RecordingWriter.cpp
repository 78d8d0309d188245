/*
 * Moves recorded frames to a file writer through a lock-free per-channel FIFO: write queues frames
 * without blocking, the time-slice thread drains the queue into the file, and stopBackgroundWrites
 * detaches that thread and drains what remains on the caller. After that, writeDirectly writes
 * straight to the file; the destructor also stops background writes.
 */
#include "RecordingWriter.h"

#include "dsp/VectorOps.h"

#include <array>

namespace
{
// How long the background thread rests while the queue is empty.
constexpr int kPollIntervalMs = 5;
constexpr int kMaxChannels = 2;
} // namespace

RecordingWriter::RecordingWriter (std::unique_ptr<juce::AudioFormatWriter> writer, juce::TimeSliceThread& t, int frames)
    : fileWriter (std::move (writer)),
      thread (t),
      numChannels (juce::jlimit (1, kMaxChannels, (int) fileWriter->getNumChannels())),
      queueSlots (juce::jmax (1, frames) + 1),
      queue (queueSlots),
      queued ((size_t) numChannels * (size_t) queueSlots)
{
    thread.addTimeSliceClient (this);
}

RecordingWriter::~RecordingWriter()
{
    stopBackgroundWrites();
}

bool RecordingWriter::write (const float* const* channels, int numFrames) noexcept
{
    if (numFrames <= 0)
        return true;

    int start1, size1, start2, size2;
    queue.prepareToWrite (numFrames, start1, size1, start2, size2);
    // All or nothing: with too little room nothing is queued, and the caller keeps the frames for
    // a later call.
    if (size1 + size2 < numFrames)
        return false;

    for (int c = 0; c < numChannels; ++c)
    {
        vec::copy (channels[c], queueChannel (c) + start1, (size_t) size1);
        vec::copy (channels[c] + size1, queueChannel (c) + start2, (size_t) size2);
    }
    queue.finishedWrite (size1 + size2);
    return true;
}

void RecordingWriter::stopBackgroundWrites()
{
    if (! writingInBackground)
        return;

    // With the client removed, the background thread no longer drains, so the loop below reads the
    // queue alone.
    thread.removeTimeSliceClient (this);
    writingInBackground = false;
    while (writeQueued())
    {
    }
}

bool RecordingWriter::writeDirectly (const float* const* channels, int numFrames)
{
    jassert (! writingInBackground);
    return numFrames <= 0 || fileWriter->writeFromFloatArrays (channels, numChannels, numFrames);
}

int RecordingWriter::useTimeSlice()
{
    // 0 asks to be called again at once while frames keep arriving.
    return writeQueued() ? 0 : kPollIntervalMs;
}

bool RecordingWriter::writeQueued()
{
    const int ready = queue.getNumReady();
    if (ready <= 0)
        return false;

    int start1, size1, start2, size2;
    queue.prepareToRead (ready, start1, size1, start2, size2);

    auto writeRun = [this] (int start, int size) {
        if (size <= 0)
            return;
        std::array<const float*, kMaxChannels> run {};
        for (int c = 0; c < numChannels; ++c)
            run[(size_t) c] = queueChannel (c) + start;
        fileWriter->writeFromFloatArrays (run.data(), numChannels, size);
    };
    writeRun (start1, size1);
    writeRun (start2, size2);

    queue.finishedRead (size1 + size2);
    return true;
}
