#pragma once

#include <cstdint>
#include <memory>

namespace juce
{
class AudioFormatReader;
}

// What the editor's sample view asks of the sample's owner: test, load and crop. Message thread.
class SampleViewDelegate
{
public:
    virtual ~SampleViewDelegate() = default;

    // Whether a reader could be made for a file dragged over the view; the reader is deleted.
    virtual bool canLoadSample (std::unique_ptr<juce::AudioFormatReader> reader) = 0;
    // Makes the reader's audio the current sample; a null reader changes nothing.
    virtual void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) = 0;
    // Keeps only the stretch from start to end, as fractions 0..1 of the current length.
    virtual void cropSample (float start, float end) = 0;
};

// What the sample's owner tells the editor's sample view container (SampleViewContainer).
class SampleViewTarget
{
public:
    virtual ~SampleViewTarget() = default;

    // Makes delegate the one the container's sample view asks.
    virtual void setSampleViewDelegate (SampleViewDelegate* delegate) = 0;
    // Shows a new sample. May be called from any thread: the container keeps the latest call and
    // applies it on its timer. The caller keeps the channel storage allocated for as long as the
    // target exists (the recorder's buffers live as long as the processor).
    virtual void setSampleBuffer (float* const* channels, unsigned numChannels, uint64_t length) = 0;
    // Shows a new sample whose storage owner keeps allocated: the target holds on to owner for as
    // long as it may read the channels. Any thread but the audio thread.
    virtual void showSample (float* const* channels, unsigned numChannels, uint64_t length, std::shared_ptr<const void> owner)
    {
        (void) owner;
        setSampleBuffer (channels, numChannels, length);
    }
};
