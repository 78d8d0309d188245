// Real-time factor of the whole processor: seconds of audio rendered per second of CPU.
#include "engine/QuillmoorDSPKernel.h"
#include "processor/QuillmoorProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 256;
constexpr int kSeconds = 10;

void renderSilence (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<QuillmoorProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            processor->processBlock (buffer, midi);

    state.counters["realtime_x"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void setParameter (QuillmoorProcessor& processor, const char* id, float plainValue)
{
    auto* p = processor.valueTreeState->getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Fourteen held notes on a ten-second stereo sample, in the given SamplerMode, looping forward.
void renderFourteenVoices (benchmark::State& state, int samplerMode)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<QuillmoorProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);

    auto& kernel = static_cast<QuillmoorDSPKernel&> (*processor->kernel);
    kernel.sampleStore.write ([] (SampleBuffer& next, const SampleBuffer&) {
        next.numChannels = 2;
        next.sampleRate = kSampleRate;
        next.length = (uint64_t) (kSampleRate * kSeconds);
        for (int c = 0; c < 2; ++c)
            for (uint64_t i = 0; i < next.length; ++i)
                next.channels[c][i] = 0.5f * (float) std::sin (0.0628 * (double) i * (c + 1));
        return true;
    });
    setParameter (*processor, "SamplerMode", (float) samplerMode);
    setParameter (*processor, "LoopMode", 1.0f);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int k = 0; k < 14; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + k, (juce::uint8) 100), k);
    processor->processBlock (buffer, midi);
    midi.clear();

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            processor->processBlock (buffer, midi);

    int sounding = 0;
    for (auto& v : kernel.polySynth->voices)
        sounding += v->isSilent() ? 0 : 1;
    state.counters["voices"] = sounding;
    state.counters["realtime_x"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void fourteenVoicesGranular (benchmark::State& state) { renderFourteenVoices (state, 1); }
void fourteenVoicesCloud (benchmark::State& state) { renderFourteenVoices (state, 2); }
} // namespace

BENCHMARK (renderSilence)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenVoicesGranular)->Name ("14 voices granular")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenVoicesCloud)->Name ("14 voices cloud")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
