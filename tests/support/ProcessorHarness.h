/*
 * Builds a QuillmoorProcessor prepared at the given rate and block size, then lets a test feed it
 * a sample, move host parameters and render audio in host-sized blocks. A sample passes through an
 * in-memory WAV before reaching the preset manager's parser, so it takes the same reader path as a
 * file. render cuts a request into blocks and delivers each MIDI event in the block that holds its
 * frame.
 */
#pragma once

#include "engine/QuillmoorDSPKernel.h"
#include "processor/QuillmoorProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Drives a whole QuillmoorProcessor the way a host does, with a sample of the test's own making.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double rate = 44100.0, int block = 256) : blockSize (block)
    {
        processor = std::make_unique<QuillmoorProcessor>();
        processor->prepareToPlay (rate, block);
    }

    // Makes a sample from a function of the frame index, written and read back as a WAV.
    void loadSample (size_t frames, const std::function<float (size_t)>& valueAt, double sampleRate = 44100.0, int channels = 1)
    {
        // Every channel gets the same values from valueAt.
        juce::AudioBuffer<float> audio (channels, (int) frames);
        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < frames; ++i)
                audio.setSample (c, (int) i, valueAt (i));

        // The writer's inner scope ends before the reader opens the block, so the WAV is finished
        // before it is read back.
        auto block = std::make_unique<juce::MemoryBlock>();
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (*block, false), sampleRate, (unsigned) channels, 32, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, (int) frames);
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (*block, true), true));
        // Assumes the processor's preset manager is a QuillmoorPresetManager.
        auto& manager = static_cast<QuillmoorPresetManager&> (*processor->presetManager);
        manager.getParser().sampleBufferAdapter.loadFromReader (std::move (reader));
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor->valueTreeState->getParameter (id);
        // Takes a plain value, normalises it with the parameter's own range and sets it as host
        // automation would.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // Renders frames in host blocks; events are (frame, message) in absolute frames from now.
    std::vector<float> render (size_t frames, std::vector<std::pair<size_t, juce::MidiMessage>> events = {}, int channel = 0)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (size_t done = 0; done < frames; done += (size_t) blockSize)
        {
            // The last block is shorter: 600 frames with 256-frame blocks render as 256, 256 and
            // 88.
            const auto n = (int) std::min<size_t> ((size_t) blockSize, frames - done);
            // Resizing with avoidReallocating set keeps the buffer's memory across the short last
            // block.
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            juce::MidiBuffer midi;
            // Each event goes only in the block that holds its frame, at its offset there: frame
            // 300 lands at offset 44 of the second block. Events at or past frames are never
            // delivered.
            for (const auto& [frame, message] : events)
                if (frame >= done && frame < done + (size_t) n)
                    midi.addEvent (message, (int) (frame - done));
            processor->processBlock (buffer, midi);
            // Only the requested output channel is collected.
            out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + n);
        }
        return out;
    }

    std::unique_ptr<QuillmoorProcessor> processor;
    int blockSize;
};
