#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

// An audio file writer that the audio thread feeds without ever waiting: frames go into a queue,
// and a background thread writes them to disk.
//
// The framework's threaded writer wakes its thread on every write, which takes a lock; this one
// never wakes it: the thread looks at the queue every few milliseconds, which keeps far ahead of
// any sample rate with a queue of thousands of frames.
//
// Contract: one feeding thread calls getFreeSpace() and write(); everything else runs on the
// thread that created the writer, and stopBackgroundWrites() only once the feeding thread no
// longer uses the writer.
class RecordingWriter : private juce::TimeSliceClient
{
public:
    // Takes the file writer; the queue holds queueFrames frames of each of its channels.
    RecordingWriter (std::unique_ptr<juce::AudioFormatWriter> writer, juce::TimeSliceThread& thread, int queueFrames);
    // Writes what is still queued and completes the file.
    ~RecordingWriter() override;

    RecordingWriter (const RecordingWriter&) = delete;
    RecordingWriter& operator= (const RecordingWriter&) = delete;

    int getNumChannels() const noexcept { return numChannels; }

    // Feeding thread, wait-free: the frames that write() accepts now.
    int getFreeSpace() const noexcept { return queue.getFreeSpace(); }

    // Feeding thread, wait-free: queues numFrames frames of every channel of the file, or nothing
    // when the queue lacks room for all of them. channels holds one non-null pointer per channel.
    bool write (const float* const* channels, int numFrames) noexcept;

    // Ends the background writing and writes what is queued. Waits for a write in progress.
    void stopBackgroundWrites();

    // After stopBackgroundWrites(): appends frames to the file directly.
    bool writeDirectly (const float* const* channels, int numFrames);

private:
    int useTimeSlice() override;
    // Writes every queued frame to the file; returns whether there were any.
    bool writeQueued();
    float* queueChannel (int channel) noexcept { return queued.data() + (size_t) channel * (size_t) queueSlots; }

    std::unique_ptr<juce::AudioFormatWriter> fileWriter;
    juce::TimeSliceThread& thread;
    const int numChannels;
    // The fifo holds one frame fewer than it has slots.
    const int queueSlots;
    juce::AbstractFifo queue;
    // queueSlots frames of channel 0, then of channel 1.
    std::vector<float> queued;
    bool writingInBackground = true;
};
