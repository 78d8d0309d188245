#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>
#include <vector>

// The host parameters that automation may move freely: Record would start a recording.
inline std::vector<juce::RangedAudioParameter*> automatableParameters (juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() != "Record")
                parameters.push_back (ranged);
    return parameters;
}

// A host's audio thread with automation: before every block of 256 frames it moves each given
// parameter to the next value of a cycle through 0..1 (advancing by phaseStep), until stopped.
class AutomatingRenderer
{
public:
    AutomatingRenderer (juce::AudioProcessor& processor, std::vector<juce::RangedAudioParameter*> parameters, float phaseStep)
        : thread ([this, &processor, parameters = std::move (parameters), phaseStep] {
              juce::AudioBuffer<float> buffer (2, 256);
              juce::MidiBuffer midi;
              float phase = 0.0f;
              while (running.load())
              {
                  for (auto* p : parameters)
                      p->setValueNotifyingHost (phase);
                  phase = phase > 0.9f ? 0.0f : phase + phaseStep;
                  buffer.clear();
                  processor.processBlock (buffer, midi);
                  blocks.fetch_add (1);
              }
          })
    {
    }

    ~AutomatingRenderer() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    int blocksRendered() const { return blocks.load(); }

    AutomatingRenderer (const AutomatingRenderer&) = delete;
    AutomatingRenderer& operator= (const AutomatingRenderer&) = delete;

private:
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
