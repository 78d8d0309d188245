#pragma once

#include "SampleViewDelegate.h"

#include <memory>
#include <mutex>
#include <string>

class SampleStore;

namespace juce
{
class AudioFormatReader;
}

// The only writer of the instrument's sample: loads audio from a reader of the framework's formats
// (a chosen or dropped file, a preset's or state's embedded WAV, the built-in sample, a finished
// recording), crops it, exports it as base64 WAV for presets and host states, and tells the
// editor's sample view after every change.
//
// Every operation runs off the audio thread, on any thread; changes of sample go through the
// store, which keeps them from racing the audio thread and serialises them. Until a store is
// attached, loads and crops change nothing and the export is empty.
class SampleBufferAdapter : public SampleViewDelegate
{
public:
    static constexpr int maxChannels = 2;

    SampleBufferAdapter() = default;

    // The kernel's sample store; attached once, while the preset manager initialises. Not owned.
    void attach (SampleStore* store) noexcept { sampleStore = store; }

    // Makes the reader's first two channels and first 2,646,000 frames the current sample. A null
    // reader, a reader with no frames or no channels or no usable rate, and a read that fails leave
    // the current sample as it was. Returns whether the sample changed.
    bool loadFromReader (std::unique_ptr<juce::AudioFormatReader> reader);

    // Keeps only the stretch from start to end (fractions of the length, clamped to 0..1; with
    // Reverse on they count from the sample's end). start > end changes nothing.
    void crop (float start, float end);

    // The current sample as a complete 24-bit PCM WAV file at its own rate and channel count, in
    // base64; empty when no store is attached or no WAV could be made.
    std::string exportBase64Wav() const;

    // The editor's sample view container, or null when the editor closes. A non-null view becomes
    // this adapter's client at once and is shown the current sample. Returns after any call to
    // the previous view has ended, so that view may then be destroyed.
    void setView (SampleViewTarget* view);

    // SampleViewDelegate
    bool canLoadSample (std::unique_ptr<juce::AudioFormatReader> reader) override;
    void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) override;
    void cropSample (float start, float end) override;

private:
    void showCurrentSample();
    void showSample (SampleViewTarget& view);

    SampleStore* sampleStore = nullptr;
    SampleViewTarget* sampleView = nullptr;
    std::mutex viewLock;
};
