// Real-time factor of the whole processor (seconds of audio rendered per second of CPU), its ratio to
// a reference sample player rendered in the same run, and the resident memory of an instance.
//
// QuillmoorBench --dump=DIR writes the first seconds of every scenario to DIR/<scenario>.f32 (raw
// interleaved stereo floats) instead, so that two builds can be compared sample by sample.
#include "ReferenceSampler.h"
#include "dsp/Random.h"
#include "processor/QuillmoorProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 256;
constexpr int kSeconds = 10;
constexpr int kDumpSeconds = 4;
constexpr int kVoices = 14;

using Setting = std::pair<const char*, float>;

struct Scenario
{
    const char* name;
    int voices;
    std::vector<Setting> settings;
    // Mod wheel and pitch bend sent with the notes.
    bool wheels = false;
};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> list {
        { "1 voice", 1, {} },
        { "14 voices", kVoices, {} },
        { "14 voices, drive, filter, both LFOs and the modulation envelope", kVoices,
          { { "LoopStart", 20.0f },        { "LoopCrossfade", 30.0f },      { "PreFilterState", 1.0f },
            { "PreFilterShape", 1.0f },    { "PreFilterDrive", 12.0f },     { "PreFilterBlend", 70.0f },
            { "FilterState", 1.0f },       { "FilterCutoff", 1200.0f },     { "FilterResonance", 6.0f },
            { "FilterEnvelope", 40.0f },   { "FilterKeyboard", 50.0f },     { "Lfo1Destination1", 21.0f },
            { "Lfo1Amount1", 30.0f },      { "Lfo1FreeRate", 3.0f },        { "Lfo2Destination1", 2.0f },
            { "Lfo2Amount1", 50.0f },      { "Lfo2Waveform", 1.0f },        { "Lfo2FreeRate", 0.5f },
            { "EnvelopeDestination1", 18.0f }, { "EnvelopeAmount1", 60.0f }, { "EnvelopeDecay", 2000.0f },
            { "AmpSustain", 1.0f } } },
        { "14 voices, delay, shimmer and reverb", kVoices,
          { { "DelayState", 1.0f }, { "ReverbState", 1.0f }, { "ReverbShimmerPitch", 12.0f }, { "ReverbShimmerAmount", 50.0f } } },
        { "14 voices, granular", kVoices, { { "SamplerMode", 1.0f } } },
        { "14 voices, cloud", kVoices, { { "SamplerMode", 2.0f } } },
        // The heaviest patch: the granular engine with drive, the filter and its envelope, both LFOs
        // and the modulation envelope on two destinations each, the motion sequencer, velocity and
        // both wheels routed, and every effect on.
        { "everything", kVoices,
          { { "SamplerMode", 1.0f },           { "GrainSize", 80.0f },            { "InnerTurbulence", 20.0f },
            { "PreFilterState", 1.0f },        { "PreFilterShape", 1.0f },        { "PreFilterDrive", 12.0f },
            { "PreFilterBlend", 70.0f },       { "FilterState", 1.0f },           { "FilterCutoff", 1200.0f },
            { "FilterResonance", 6.0f },       { "FilterEnvelope", 40.0f },       { "FilterKeyboard", 50.0f },
            { "FilterDecay", 1500.0f },        { "Lfo1Destination1", 21.0f },     { "Lfo1Amount1", 30.0f },
            { "Lfo1FreeRate", 3.0f },          { "Lfo1Destination2", 12.0f },     { "Lfo1Amount2", 20.0f },
            { "Lfo2Destination1", 2.0f },      { "Lfo2Amount1", 50.0f },          { "Lfo2Waveform", 1.0f },
            { "Lfo2FreeRate", 0.5f },          { "Lfo2Destination2", 3.0f },      { "Lfo2Amount2", 5.0f },
            { "EnvelopeDestination1", 18.0f }, { "EnvelopeAmount1", 60.0f },      { "EnvelopeDecay", 2000.0f },
            { "EnvelopeDestination2", 13.0f }, { "EnvelopeAmount2", 40.0f },      { "EnvelopeVelocity", 100.0f },
            { "MotionSeqState", 1.0f },        { "MotionSeqAmount1", 40.0f },     { "MotionSeqDestination1", 22.0f },
            { "MotionSeqAmount2", 30.0f },     { "MotionSeqDestination2", 1.0f }, { "Velocity", 100.0f },
            { "ModWheelDestination2", 19.0f }, { "ModWheelAmount2", 50.0f },      { "AmpSustain", 1.0f },
            { "DelayState", 1.0f },            { "ReverbState", 1.0f },           { "ReverbShimmerPitch", 12.0f },
            { "ReverbShimmerAmount", 50.0f } },
          true },
    };
    return list;
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void setParameter (QuillmoorProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.valueTreeState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// A prepared instance of the scenario with its notes held (over the default looping sample) and
// one block rendered.
std::unique_ptr<QuillmoorProcessor> startScenario (const Scenario& scenario, juce::AudioBuffer<float>& buffer,
                                                   bool forComparison = false)
{
    auto processor = std::make_unique<QuillmoorProcessor>();
    processor->prepareToPlay (kSampleRate, kBlockSize);
    if (forComparison)
    {
        // The same random draws in every build, and headroom, so that no difference hides in the
        // output's clipping.
        Random::seed (1);
        setParameter (*processor, "Volume", -30.0f);
    }
    setParameter (*processor, "LoopMode", 1.0f);
    setParameter (*processor, "LoopCrossfade", 20.0f);
    for (const auto& [id, value] : scenario.settings)
        setParameter (*processor, id, value);
    if (! scenario.settings.empty() && std::strcmp (scenario.name, "everything") == 0)
        for (int step = 1; step <= 16; ++step)
            setParameter (*processor, juce::String::formatted ("MotionSeqStep%02d", step).toRawUTF8(), (float) step / 17.0f);

    juce::MidiBuffer notes;
    for (int v = 0; v < scenario.voices; ++v)
        notes.addEvent (juce::MidiMessage::noteOn (1, 48 + v, (juce::uint8) (60 + 4 * v)), 0);
    if (scenario.wheels)
    {
        notes.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
        notes.addEvent (juce::MidiMessage::pitchWheel (1, 0x2800), 0);
    }
    processor->processBlock (buffer, notes);
    return processor;
}

// Real time of the reference, measured first; the scenarios report their ratio to it.
double referenceRealTime = 0.0;

void reportRealTime (benchmark::State& state, double cpu)
{
    const double realTime = cpu > 0.0 ? (double) kSeconds * (double) state.iterations() / cpu : 0.0;
    state.counters["realtime_x"] = realTime;
    if (referenceRealTime > 0.0)
        state.counters["x_reference"] = realTime / referenceRealTime;
}

void renderReference (benchmark::State& state)
{
    ReferenceSampler reference (kSampleRate, kVoices);
    std::vector<float> left (kBlockSize), right (kBlockSize);
    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = cpuSeconds();
        for (int b = 0; b < blocks; ++b)
            reference.render (left.data(), right.data(), kBlockSize);
        benchmark::DoNotOptimize (left.data());
        cpu += cpuSeconds() - start;
    }
    reportRealTime (state, cpu);
    referenceRealTime = state.counters["realtime_x"];
}

void renderScenario (benchmark::State& state, const Scenario& scenario)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    auto processor = startScenario (scenario, buffer);

    const int blocks = (int) (kSampleRate * kSeconds) / kBlockSize;
    juce::MidiBuffer none;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = cpuSeconds();
        for (int b = 0; b < blocks; ++b)
            processor->processBlock (buffer, none);
        cpu += cpuSeconds() - start;
    }
    reportRealTime (state, cpu);
}

// Resident memory of this process in bytes.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

// What each instance adds to the resident memory: four instances created and prepared in a process
// that has not rendered yet, with the default state. The instances of every measurement stay alive
// to the end, so that a later measurement does not reuse what an earlier one freed.
void memoryPerInstance (benchmark::State& state)
{
    static std::vector<std::unique_ptr<QuillmoorProcessor>> instances;
    juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = (int) state.range (0);
    double perInstance = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        for (int i = 0; i < 4; ++i)
        {
            instances.push_back (std::make_unique<QuillmoorProcessor>());
            instances.back()->prepareToPlay (kSampleRate, blockSize);
        }
        perInstance = (residentBytes() - before) / 4.0;
    }
    state.counters["MB_per_instance"] = perInstance / (1024.0 * 1024.0);
}

// Writes kDumpSeconds of every scenario into dir.
int dumpScenarios (const std::string& dir)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer none;
    for (size_t s = 0; s < scenarios().size(); ++s)
    {
        auto processor = startScenario (scenarios()[s], buffer, true);
        std::ofstream file (dir + "/" + std::to_string (s) + ".f32", std::ios::binary);
        const int blocks = (int) (kSampleRate * kDumpSeconds) / kBlockSize;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < kBlockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    file.write (reinterpret_cast<const char*> (buffer.getReadPointer (c) + i), sizeof (float));
            processor->processBlock (buffer, none);
        }
        if (! file)
            return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--dump=", 7) == 0)
            return dumpScenarios (argv[i] + 7);

    // Memory first, while nothing has rendered; then the reference, which the scenarios are
    // compared with.
    benchmark::RegisterBenchmark ("resident memory per instance, host blocks of", memoryPerInstance)
        ->Arg (256)->Arg (8192)->Iterations (1)->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("reference sample player, 14 voices, chorus and reverb", renderReference)
        ->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime (2.0);
    for (const auto& scenario : scenarios())
        benchmark::RegisterBenchmark (scenario.name, [&scenario] (benchmark::State& state) { renderScenario (state, scenario); })
            ->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime (2.0);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
