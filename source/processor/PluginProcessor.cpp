#include "PluginProcessor.h"

#include "dsp/Random.h"
#include "dsp/VectorOps.h"
#include "presets/SettingsFile.h"

#include <algorithm>
#include <cmath>

namespace
{
// Storage for one segment's messages, reserved ahead so that the audio thread never allocates.
// A segment with more messages is handed to the kernel in several runs, still before its render.
constexpr size_t kSegmentMessageCapacity = 1024;

// The framework's integer parameter does not call itself discrete, so its VST3 wrapper reports no
// step count and hosts would show and automate values between the steps that the parameter snaps
// to. Only the declaration changes: range, default and texts stay the framework's.
class DiscreteIntParameter : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;

    bool isDiscrete() const override { return true; }
};

// Notes, and the controllers that end notes (All Sound Off, All Notes Off and the mode messages
// that imply it), take effect at their frame.
bool splitsTheBlock (const uint8_t* data, int size) noexcept
{
    if (size < 1)
        return false;
    const auto status = data[0] & 0xf0;
    if (status == 0xb0 && size >= 3)
        return data[1] == 120 || data[1] >= 123;
    return status == 0x80 || status == 0x90;
}
} // namespace

PluginProcessor::PluginProcessor (DSPKernel* k, std::string code, PresetManager* manager, const BusesProperties& buses)
    : juce::AudioProcessor (buses), kernel (k), productCode (std::move (code))
{
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager, "Parameters", createParameterLayout());
    presetManager.reset (manager);
    settingsFile = createSettingsFile();
    startStamp = juce::Time::getMillisecondCounterHiRes() * 10.0;
    segmentMessages.resize (kSegmentMessageCapacity);

    messageThreadTasks.setHandler (MessageThreadTasks::SortPresets, [this] { sortPresetList(); });

    auto* list = kernel->getParameterList();
    kernel->setApplyReactionsDirectly (true);
    for (auto* p : list->hostParameters)
    {
        const juce::String id (juce::CharPointer_UTF8 (p->id.c_str()));
        hostParameterIds.push_back (id);
        if (valueTreeState->getParameter (id) != nullptr)
            valueTreeState->addParameterListener (id, this);
        kernel->setParameterValue (p->index, p->defaultValue, kernel->rampSamples);
    }
    kernel->setApplyReactionsDirectly (false);

    // The tree lists its parameters by id; host order makes saved states and presets read in the
    // order of the parameter table.
    auto& state = valueTreeState->state;
    for (size_t i = 0; i < hostParameterIds.size(); ++i)
        state.moveChild (state.indexOf (state.getChildWithProperty ("id", hostParameterIds[i])), (int) i, nullptr);

    presetManager->initialise (this, copyState());
}

PluginProcessor::~PluginProcessor()
{
    presetManager->saveFavourites();
    for (const auto& id : hostParameterIds)
        valueTreeState->removeParameterListener (id, this);

    // The preset manager goes first: its background work and its sample writer must not outlive
    // the kernel. The host parameters' text functions point into the kernel's parameter list, so
    // the tree goes before the kernel.
    presetManager.reset();
    settingsFile.reset();
    valueTreeState.reset();
    kernel.reset();
}

const juce::String PluginProcessor::getName() const
{
    return "Tandro Quillmoor 2";
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto* p : kernel->getParameterList()->hostParameters)
    {
        const juce::String id (juce::CharPointer_UTF8 (p->id.c_str()));
        const juce::ParameterID parameterId (id, 1);

        if (p->kind == ParameterKind::Int)
        {
            auto text = [p] (int v, int) -> juce::String {
                return juce::String (juce::CharPointer_UTF8 ((p->textCallback ? p->textCallback (v) : p->getText ((float) v)).c_str()));
            };
            layout.add (std::make_unique<DiscreteIntParameter> (parameterId, id, (int) p->minimum, (int) p->maximum, (int) p->defaultValue,
                                                                   juce::AudioParameterIntAttributes().withStringFromValueFunction (text)));
        }
        else if (p->kind == ParameterKind::Bool)
        {
            layout.add (std::make_unique<juce::AudioParameterBool> (parameterId, id, p->defaultValue != 0.0f));
        }
        else
        {
            juce::NormalisableRange<float> range (p->minimum, p->maximum);
            if (p->toValue && p->fromValue)
            {
                // Hosts see 1,001 positions along the parameter's own curve.
                auto toPlain = [p] (float, float, float x) {
                    float v = std::round (x * 1000.0f) / 1000.0f;
                    p->toValue (p->minimum, p->maximum, &v, 1);
                    return v;
                };
                auto toNormalised = [p] (float, float, float v) {
                    float x = v;
                    p->fromValue (p->minimum, p->maximum, &x, 1);
                    return std::round (x * 1000.0f) / 1000.0f;
                };
                range = juce::NormalisableRange<float> (p->minimum, p->maximum, toPlain, toNormalised);
            }
            auto text = [p] (float v, int) { return juce::String (juce::CharPointer_UTF8 (p->getText (v).c_str())); };
            layout.add (std::make_unique<juce::AudioParameterFloat> (parameterId, id, range, p->defaultValue,
                                                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction (text)));
        }
    }
    return layout;
}

void PluginProcessor::prepareToPlay (double sampleRate, int)
{
    const int channels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    vec::init();
    Random::seed ((uint64_t) juce::Time::currentTimeMillis() / 1000);

    kernel->setApplyReactionsDirectly (true);
    kernel->numChannels = channels;

    const auto rate = (float) sampleRate;
    kernel->sampleRate = (double) rate;

    const float halfRate = rate * 0.5f;
    if (halfRate != kernel->nyquist)
    {
        kernel->nyquist = halfRate;
        kernel->inverseNyquist = 1.0f / halfRate;
    }

    // The single-precision 0.02, widened: 881 samples at 44.1 kHz, 959 at 48 kHz.
    const auto ramp = (uint64_t) std::floor ((double) rate * 0.019999999552965164);
    kernel->rampSamples = ramp;
    kernel->getParameterList()->rampSamples = ramp;

    kernel->prepare();

    // A host prepares before it plays or renders: what comes next must not depend on what was
    // played before, nor glide from values set while nothing rendered. Nothing renders now, so
    // this is done here; changes made after this ramp as host automation does.
    kernel->restart();
    kernel->settlePending.store (false);
    kernel->settle();
    kernel->setApplyReactionsDirectly (false);
}

void PluginProcessor::reset()
{
    // May come on the audio thread (some format layers call it when processing stops): the kernel
    // restarts at its next render.
    kernel->restartPending.store (true);
    kernel->settlePending.store (true);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void PluginProcessor::updateHostPosition()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    const auto position = head->getPosition();
    if (! position.hasValue())
        return;

    auto& t = kernel->transport;
    if (const auto bpm = position->getBpm())
        t.bpm = *bpm;
    if (const auto sig = position->getTimeSignature())
    {
        t.timeSigNumerator = (double) sig->numerator;
        t.timeSigDenominator = sig->denominator;
    }
    if (const auto ppq = position->getPpqPosition())
        t.ppqPosition = *ppq;
    t.isPlaying = position->getIsPlaying();
    if (const auto samples = position->getTimeInSamples())
        t.timeInSamples = (double) *samples;
    if (const auto loop = position->getLoopPoints())
    {
        t.loopStartPpq = loop->ppqStart;
        t.loopEndPpq = loop->ppqEnd;
    }
}

int64_t PluginProcessor::eventTimeAt (int position) const
{
    return (int64_t) ((double) position + juce::Time::getMillisecondCounterHiRes() * 10.0 - startStamp);
}

int64_t PluginProcessor::stampMessageAt (int position)
{
    // Reading the clock afresh for each note could split a chord across a clock tick; a block
    // rendered within the same tick as the one before would give its notes the stamps of earlier
    // notes, and the kernel would take them for one chord.
    if (position != lastStampPosition)
    {
        lastStamp = std::max (eventTimeAt (position), lastStamp + 1);
        lastStampPosition = position;
    }
    return lastStamp;
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    if (presetManager->needsSort.load())
        messageThreadTasks.raise (MessageThreadTasks::SortPresets);

    updateHostPosition();

    const int latency = kernel->getLatencySamples();
    if (latency != reportedLatency)
    {
        reportedLatency = latency;
        setLatencySamples (latency);
    }

    keyboardMidi.drain ([this] (const KeyboardMidiFifo::Message& m) {
        kernel->handleMidiMessage (m.bytes, m.size, m.eventTime, 0);
    });

    const int numSamples = buffer.getNumSamples();
    const int lastPosition = std::max (numSamples - 1, 0);
    int segmentStart = 0;
    segmentMessageCount = 0;
    lastStampPosition = -1;

    for (const auto metadata : midi)
    {
        const int position = std::clamp (metadata.samplePosition, 0, lastPosition);

        if (splitsTheBlock (metadata.data, metadata.numBytes) && position != segmentStart)
        {
            renderMidiSegment (buffer, segmentStart, position);
            segmentStart = position;
        }

        if (segmentMessageCount == segmentMessages.size())
        {
            processMidiSegment ({ segmentMessages.data(), segmentMessageCount });
            segmentMessageCount = 0;
        }
        segmentMessages[segmentMessageCount++] = { metadata.data, metadata.numBytes, position };
    }

    renderMidiSegment (buffer, segmentStart, numSamples);

    midi.clear();
    produceMidiOutput (midi);
}

void PluginProcessor::renderMidiSegment (juce::AudioBuffer<float>& buffer, int start, int end)
{
    processMidiSegment ({ segmentMessages.data(), segmentMessageCount });
    segmentMessageCount = 0;
    if (end > start)
        renderSegment (buffer, end - start, start);
}

void PluginProcessor::processMidiSegment (const MidiSegment& segment)
{
    for (const auto& m : segment)
        kernel->handleMidiMessage (m.data, m.size, stampMessageAt (m.position), m.position);
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& hostParameters = kernel->getParameterList()->hostParameters;
    for (size_t i = 0; i < hostParameterIds.size(); ++i)
        if (hostParameterIds[i] == parameterID)
            kernel->setParameterValue (hostParameters[i]->index, newValue, kernel->rampSamples);

    presetManager->modified.store (true);
    presetManager->headerRefresh.store (true);
}

void PluginProcessor::randomizeParameters()
{
    undoManager.beginNewTransaction();

    std::vector<std::pair<Parameter*, float>> drawn;
    kernel->randomizeParameters (drawn);

    for (const auto& [p, value] : drawn)
    {
        auto* hostParameter = valueTreeState->getParameter (juce::String (juce::CharPointer_UTF8 (p->id.c_str())));
        if (hostParameter == nullptr)
            continue;

        const float current = hostParameter->convertFrom0to1 (hostParameter->getValue());
        if (current != value)
            hostParameter->setValueNotifyingHost (hostParameter->convertTo0to1 (hostParameter->getNormalisableRange().snapToLegalValue (value)));
    }
}

void PluginProcessor::sortPresetList()
{
    if (! presetManager->needsSort.load())
        return;
    presetManager->sortPresets();
    loadFavourites();
    presetManager->listChanged.store (true);
    presetManager->needsSort.store (false);
}

void PluginProcessor::loadPresetState (juce::ValueTree state)
{
    auto restorable = makeRestorableState (state);
    if (! restorable.isValid())
        return;

    kernel->resetPending.store (true);
    valueTreeState->replaceState (restorable);
    kernel->settlePending.store (true);
}

void PluginProcessor::saveFavourites (juce::String text)
{
    settingsFile->setValue ("favorites", text);
    settingsFile->saveIfNeeded();
}

void PluginProcessor::loadFavourites()
{
    settingsFile->reload();
    const auto text = settingsFile->getValue ("favorites", {});
    if (text.isNotEmpty())
        presetManager->applyFavourites (text);
}

ParameterList* PluginProcessor::getParameterList()
{
    return kernel->getParameterList();
}

juce::ValueTree PluginProcessor::copyState()
{
    return valueTreeState->copyState();
}

SampleStore* PluginProcessor::getSampleStore()
{
    return kernel != nullptr ? kernel->getSampleStore() : nullptr;
}
