// Run under ThreadSanitizer in CI: the audio thread renders while other threads change parameters.
#include "processor/QuillmoorProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST (ConcurrencyThreads, ParameterChangesWhileTheAudioThreadRenders)
{
    QuillmoorProcessor processor;
    // Prepared on this thread before the audio thread starts, so processBlock never runs
    // unprepared.
    processor.prepareToPlay (44100.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        int note = 60;
        while (! stop.load())
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 17);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 200);
            // Steps through notes 60 to 71 and wraps: 71 gives 60 + 72 % 12 = 60.
            note = 60 + (note + 1) % 12;
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                if (! std::isfinite (buffer.getMagnitude (c, 0, 256)))
                    finite.store (false);
            blocks.fetch_add (1);
        }
    });

    auto& tree = *processor.valueTreeState;
    // Runs at least 400 rounds and keeps going until 50 blocks have rendered, so the final check
    // on blocks cannot fail once this loop ends.
    for (int i = 0; i < 400 || blocks.load() < 50; ++i)
    {
        for (auto* parameter : tree.processor.getParameters())
            parameter->setValueNotifyingHost ((float) ((i * 37 + parameter->getParameterIndex() * 11) % 100) / 100.0f);
        // A note-on on channel 1, keys 48 to 71, velocity 90.
        const uint8_t key[] = { 0x90, (uint8_t) (48 + i % 24), 90 };
        processor.keyboardMidi.push (key, 3, 0);
    }

    stop.store (true);
    // Joined before reading finite and blocks.
    audio.join();
    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 50);
}
