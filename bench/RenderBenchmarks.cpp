// Real-time factor of the whole processor: seconds of audio rendered per second of CPU.
#include "engine/QuillmoorDSPKernel.h"
#include "presets/PresetManager.h"
#include "processor/QuillmoorProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 256;
constexpr int kSeconds = 10;

void setParameter (QuillmoorProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.valueTreeState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Renders kSeconds of audio with `voices` notes held over a looping two-second sample.
void renderScenario (benchmark::State& state, int voices, const std::function<void (QuillmoorProcessor&)>& setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<QuillmoorProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);
    setParameter (*processor, "LoopMode", 1.0f);
    setParameter (*processor, "LoopCrossfade", 20.0f);
    if (setup)
        setup (*processor);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer notes;
    for (int v = 0; v < voices; ++v)
        notes.addEvent (juce::MidiMessage::noteOn (1, 48 + v, (juce::uint8) 100), 0);
    processor->processBlock (buffer, notes);

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    juce::MidiBuffer none;
    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            processor->processBlock (buffer, none);

    state.counters["realtime_x"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void oneVoice (benchmark::State& state) { renderScenario (state, 1, {}); }
void fourteenVoices (benchmark::State& state) { renderScenario (state, 14, {}); }

void fourteenVoicesWithEffects (benchmark::State& state)
{
    renderScenario (state, 14, [] (QuillmoorProcessor& p) {
        setParameter (p, "DelayState", 1.0f);
        setParameter (p, "ReverbState", 1.0f);
        setParameter (p, "ReverbShimmerPitch", 12.0f);
        setParameter (p, "ReverbShimmerAmount", 50.0f);
    });
}

// Drive, filter, both LFOs and the modulation envelope active on every voice.
void fourteenModulatedVoices (benchmark::State& state)
{
    renderScenario (state, 14, [] (QuillmoorProcessor& p) {
        const std::pair<const char*, float> settings[] = {
            { "LoopStart", 20.0f },        { "LoopCrossfade", 30.0f },      { "PreFilterState", 1.0f },
            { "PreFilterShape", 1.0f },    { "PreFilterDrive", 12.0f },     { "PreFilterBlend", 70.0f },
            { "FilterState", 1.0f },       { "FilterCutoff", 1200.0f },     { "FilterResonance", 6.0f },
            { "FilterEnvelope", 40.0f },   { "FilterKeyboard", 50.0f },     { "Lfo1Destination1", 21.0f },
            { "Lfo1Amount1", 30.0f },      { "Lfo1FreeRate", 3.0f },        { "Lfo2Destination1", 2.0f },
            { "Lfo2Amount1", 50.0f },      { "Lfo2Waveform", 1.0f },        { "Lfo2FreeRate", 0.5f },
            { "EnvelopeDestination1", 18.0f }, { "EnvelopeAmount1", 60.0f }, { "EnvelopeDecay", 2000.0f },
            { "AmpSustain", 1.0f },
        };
        for (const auto& [id, value] : settings)
            setParameter (p, id, value);
    });
}

void fourteenGranularVoices (benchmark::State& state)
{
    renderScenario (state, 14, [] (QuillmoorProcessor& p) { setParameter (p, "SamplerMode", 1.0f); });
}

void fourteenCloudVoices (benchmark::State& state)
{
    renderScenario (state, 14, [] (QuillmoorProcessor& p) { setParameter (p, "SamplerMode", 2.0f); });
}
} // namespace

BENCHMARK (oneVoice)->Name ("1 voice")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenVoices)->Name ("14 voices")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenModulatedVoices)->Name ("14 voices, drive, filter, both LFOs and the modulation envelope active")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenVoicesWithEffects)->Name ("14 voices with delay, shimmer and reverb on")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenGranularVoices)->Name ("14 voices granular")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (fourteenCloudVoices)->Name ("14 voices cloud")->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
