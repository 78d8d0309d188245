#include "SampleBufferAdapter.h"

#include "dsp/VectorOps.h"
#include "engine/SampleBuffer.h"
#include "Base64.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Integer formats deliver 32-bit integers with the sample in the top bits.
constexpr float kFixedToFloat = 1.0f / 2147483648.0f;
constexpr int kExportBitsPerSample = 24;

// Writes the sample as integers on the reader's scale (a full-scale integer is 2^31, as
// kFixedToFloat reads it), rounded to the file's 24 bits and clamped at full scale. A sample read
// back from such a file is written again bit for bit, so saving and restoring it any number of
// times never changes it. (The framework's float writer scales by 2^31 - 1, which moves every value
// above half scale one step down on each save.)
bool writeFixed (juce::AudioFormatWriter& writer, const SampleBuffer& sample)
{
    constexpr int chunk = 4096;
    constexpr float steps = 8388608.0f; // 2^23
    std::vector<int> scratch (static_cast<size_t> (chunk * sample.numChannels));
    const int* channels[SampleBuffer::maxChannels + 1] {};
    for (int c = 0; c < sample.numChannels; ++c)
        channels[c] = scratch.data() + c * chunk;

    for (uint64_t done = 0; done < sample.length;)
    {
        const auto n = static_cast<int> (std::min<uint64_t> (chunk, sample.length - done));
        for (int c = 0; c < sample.numChannels; ++c)
        {
            auto* out = scratch.data() + c * chunk;
            const float* in = sample.channels[c] + done;
            for (int i = 0; i < n; ++i)
            {
                const float v = std::isfinite (in[i]) ? in[i] : 0.0f;
                const float step = std::clamp (std::nearbyint (v * steps), -steps, steps - 1.0f);
                out[i] = static_cast<int> (step) * 256;
            }
        }
        if (! writer.write (channels, n))
            return false;
        done += static_cast<uint64_t> (n);
    }
    return true;
}
} // namespace

bool SampleBufferAdapter::loadFromReader (std::unique_ptr<juce::AudioFormatReader> reader)
{
    if (reader == nullptr || sampleStore == nullptr)
        return false;

    const int channels = std::min (reader->getChannelLayout().size(), maxChannels);
    const int fileChannels = std::min (channels, static_cast<int> (reader->numChannels));
    const auto frames = std::min<juce::int64> (reader->lengthInSamples, static_cast<juce::int64> (SampleBuffer::maxFrames));
    // The rate is kept as a whole number of Hz; one a WAV header cannot hold is no usable rate.
    const double rate = std::trunc (reader->sampleRate);

    if (fileChannels < 1 || frames <= 0 || ! (rate >= 1.0 && rate <= std::numeric_limits<int32_t>::max()))
        return false;

    const auto n = static_cast<size_t> (frames);
    const bool changed = sampleStore->write ([&] (SampleBuffer& next, const SampleBuffer&) {
        int* destination[maxChannels] {};
        for (int c = 0; c < fileChannels; ++c)
            destination[c] = reinterpret_cast<int*> (next.channels[c]);

        if (! reader->read (destination, fileChannels, 0, static_cast<int> (frames), false))
            return false;

        for (int c = fileChannels; c < channels; ++c)
            vec::zero (next.channels[c], n);

        for (int c = 0; c < channels; ++c)
        {
            if (reader->usesFloatingPointData)
                vec::replaceNonFinite (next.channels[c], n, 0.0f);
            else
                vec::convertFixed (next.channels[c], next.channels[c], n, kFixedToFloat);
        }

        next.numChannels = channels;
        next.sampleRate = rate;
        next.length = static_cast<uint64_t> (frames);
        return true;
    });

    if (changed)
        showCurrentSample();
    return changed;
}

void SampleBufferAdapter::crop (float start, float end)
{
    if (sampleStore == nullptr || std::isnan (start) || std::isnan (end))
        return;

    start = std::clamp (start, 0.0f, 1.0f);
    end = std::clamp (end, 0.0f, 1.0f);
    if (start > end)
        return;

    // With Reverse on, the fractions count from the end the listener hears first.
    const bool reversed = sampleStore->isReversed();
    sampleStore->write ([&] (SampleBuffer& next, const SampleBuffer& current) {
        const auto length = static_cast<float> (current.length);
        const float firstFrame = reversed ? (1.0f - end) * length : length * start;
        const float lastFrame = reversed ? (1.0f - start) * length : length * end;
        const auto first = std::min (static_cast<uint64_t> (firstFrame), current.length);
        const auto last = std::clamp (static_cast<uint64_t> (lastFrame), first, current.length);
        const auto kept = static_cast<size_t> (last - first);

        for (int c = 0; c < current.numChannels; ++c)
            vec::copy (current.channels[c] + first, next.channels[c], kept);

        next.length = kept;
        return true;
    });

    showCurrentSample();
}

std::string SampleBufferAdapter::exportBase64Wav() const
{
    if (sampleStore == nullptr)
        return {};

    juce::MemoryBlock wav;
    bool written = false;
    sampleStore->read ([&] (const SampleBuffer& sample) {
        auto stream = std::make_unique<juce::MemoryOutputStream> (wav, false);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), sample.sampleRate,
                                    juce::AudioChannelSet::canonicalChannelSet (sample.numChannels),
                                    kExportBitsPerSample, {}, 0));
        if (writer == nullptr)
            return;
        stream.release(); // the writer owns it now

        written = writeFixed (*writer, sample);
        writer.reset(); // completes the header
    });

    if (! written)
        return {};
    return base64Encode (wav.getData(), wav.getSize());
}

void SampleBufferAdapter::setView (SampleViewTarget* view)
{
    std::lock_guard<std::mutex> lock (viewLock);
    sampleView = view;
    if (view == nullptr)
        return;

    view->setSampleViewDelegate (this);
    if (sampleStore != nullptr)
        showSample (*view);
}

void SampleBufferAdapter::showCurrentSample()
{
    std::lock_guard<std::mutex> lock (viewLock);
    if (sampleView == nullptr)
        return;

    showSample (*sampleView);
}

void SampleBufferAdapter::showSample (SampleViewTarget& view)
{
    // The view reads the channels on its own timer, after later changes of sample perhaps: it
    // keeps this sample's storage alive until it shows another.
    const auto sample = sampleStore->share();
    auto* channels = const_cast<float* const*> (sample->channels);
    view.showSample (channels, static_cast<unsigned> (sample->numChannels), sample->length, sample);
}

bool SampleBufferAdapter::canLoadSample (std::unique_ptr<juce::AudioFormatReader> reader)
{
    return reader != nullptr;
}

void SampleBufferAdapter::loadSample (std::unique_ptr<juce::AudioFormatReader> reader)
{
    loadFromReader (std::move (reader));
}

void SampleBufferAdapter::cropSample (float start, float end)
{
    crop (start, end);
}
