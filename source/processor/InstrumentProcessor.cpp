/*
 * Extends the base processor: after the base handling of each MIDI segment, note, wheel and
 * controller 113/114 messages go to the note display and handlers, and each render points the
 * kernel at the buffer's output channels.
 */
#include "InstrumentProcessor.h"

#include <algorithm>

void InstrumentProcessor::processMidiSegment (const MidiSegment& segment)
{
    PluginProcessor::processMidiSegment (segment);

    for (const auto& m : segment)
    {
        // Two-byte messages such as program change never reach the display.
        if (m.size < 3)
            continue;

        const auto status = m.data[0] & 0xf0;
        const auto channel = m.data[0] & 0x0f;
        const auto data1 = m.data[1];
        const auto data2 = m.data[2];

        // A note-on with velocity 0 counts as a note-off.
        if (status == 0x90 && data2 > 0)
            noteDisplay.call ([&] (auto& d) { d.noteOn (data1, false); });
        else if (status == 0x80 || status == 0x90)
            noteDisplay.call ([&] (auto& d) { d.noteOff (data1, false); });
        else if (status == 0xe0 && channel == 0)
            noteDisplay.call ([&] (auto& d) { d.pitchWheelMoved ((float) (data2 * 128 + data1) / 16383.0f); });
        else if (status == 0xb0 && channel == 0 && data1 == 1)
            noteDisplay.call ([&] (auto& d) { d.modWheelMoved ((float) data2 / 127.0f); });
        else if (status == 0xb0 && data1 == 113)
            controller113Changed ((float) data2 / 127.0f * 2.0f - 1.0f);
        else if (status == 0xb0 && data1 == 114)
            controller114Changed ((float) data2 / 127.0f * 2.0f - 1.0f);
    }
}

void InstrumentProcessor::renderSegment (juce::AudioBuffer<float>& buffer, int numSamples, int startSample)
{
    // Only channels present in the host layout, the buffer and the kernel's array get pointers.
    const int channels = std::min ({ getTotalNumOutputChannels(), buffer.getNumChannels(), (int) outputChannels.size() });
    for (int i = 0; i < channels; ++i)
        outputChannels[(size_t) i] = buffer.getWritePointer (i);

    kernel->outputChannels = outputChannels.data();
    kernel->render ((size_t) numSamples, (size_t) startSample, 0);
}
