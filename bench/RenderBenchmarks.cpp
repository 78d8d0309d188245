// Real-time factor of the whole processor: seconds of audio rendered per second of CPU.
#include "processor/QuillmoorProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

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

// 14 held notes on the looping default sample, each voice through drive and filter, with both LFOs
// and the modulation envelope driving destinations.
void renderFourteenModulatedVoices (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<QuillmoorProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);

    const std::pair<const char*, float> settings[] = {
        { "LoopMode", 1.0f },          { "SampleEnd", 100.0f },         { "LoopStart", 20.0f },
        { "LoopCrossfade", 30.0f },    { "PreFilterState", 1.0f },      { "PreFilterShape", 1.0f },
        { "PreFilterDrive", 12.0f },   { "PreFilterBlend", 70.0f },     { "FilterState", 1.0f },
        { "FilterCutoff", 1200.0f },   { "FilterResonance", 6.0f },     { "FilterEnvelope", 40.0f },
        { "FilterKeyboard", 50.0f },   { "Lfo1Destination1", 21.0f },   { "Lfo1Amount1", 30.0f },
        { "Lfo1FreeRate", 3.0f },      { "Lfo2Destination1", 2.0f },    { "Lfo2Amount1", 50.0f },
        { "Lfo2Waveform", 1.0f },      { "Lfo2FreeRate", 0.5f },        { "EnvelopeDestination1", 18.0f },
        { "EnvelopeAmount1", 60.0f },  { "EnvelopeDecay", 2000.0f },    { "AmpSustain", 1.0f },
    };
    for (const auto& [id, value] : settings)
        setParameter (*processor, id, value);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int k = 0; k < 14; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 2 * k, (juce::uint8) 100), 0);
    processor->processBlock (buffer, midi);
    midi.clear();

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            processor->processBlock (buffer, midi);

    state.counters["realtime_x"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (renderSilence)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (renderFourteenModulatedVoices)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
