// Real-time factor of the whole processor: seconds of audio rendered per second of CPU.
#include "../tests/support/ProcessorHarness.h"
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

// Fourteen held notes of a looped stereo tone, every voice sounding for the whole run, through the
// delay, the shimmer and the reverb.
void renderFourteenVoicesWithEffects (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ProcessorHarness h (kSampleRate, kBlockSize);
    h.loadSample (
        88200, [] (size_t i) { return 0.5f * std::sin (2.0f * 3.14159265f * 220.0f * (float) i / (float) kSampleRate); },
        kSampleRate, 2);
    h.setParameter ("LoopMode", 1.0f);
    h.setParameter ("DelayState", 1.0f);
    h.setParameter ("ReverbState", 1.0f);
    h.setParameter ("ReverbShimmerPitch", 12.0f);
    h.setParameter ("ReverbShimmerAmount", 50.0f);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int note = 48; note < 48 + 14; ++note)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    h.processor->processBlock (buffer, midi);
    midi.clear();

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            h.processor->processBlock (buffer, midi);

    const auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
    int active = 0;
    for (const auto& voice : kernel.polySynth->voices)
        active += voice->active ? 1 : 0;
    state.counters["voices"] = active;
    state.counters["realtime_x"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (renderSilence)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (renderFourteenVoicesWithEffects)->Name ("14 voices with delay, shimmer and reverb on")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
