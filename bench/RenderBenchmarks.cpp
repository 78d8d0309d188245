// Real-time factor of the whole processor: seconds of audio rendered per second of CPU.
#include "processor/QuillmoorProcessor.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK (renderSilence)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
