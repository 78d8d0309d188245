#pragma once

#include "engine/DSPKernel.h"
#include "presets/PresetManager.h"
#include "KeyboardMidiFifo.h"
#include "MessageThreadTasks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// One MIDI message of a segment: a view into the host's MIDI buffer, valid during processBlock.
struct SegmentMessage
{
    const uint8_t* data = nullptr;
    int size = 0;
    int position = 0;
};

// The messages of one segment.
struct MidiSegment
{
    const SegmentMessage* messages = nullptr;
    size_t count = 0;

    const SegmentMessage* begin() const noexcept { return messages; }
    const SegmentMessage* end() const noexcept { return messages + count; }
};

// The generic plug-in processor: owns the kernel, the host parameter tree, the undo manager, the
// preset manager and the settings file; cuts every host block into note-aligned segments and keeps
// the kernel in step with the host parameters and transport.
class PluginProcessor : public juce::AudioProcessor,
                        public PresetManagerDelegate,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor (DSPKernel* kernel, std::string productCode, PresetManager* presetManager, const BusesProperties& buses);
    ~PluginProcessor() override;

    virtual bool isInstrument() const { return false; }
    virtual void randomizeParameters();
    virtual void processMidiSegment (const MidiSegment& segment);
    virtual void renderSegment (juce::AudioBuffer<float>& buffer, int numSamples, int startSample) = 0;
    virtual void produceMidiOutput (juce::MidiBuffer&) {}

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void reset() override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // PresetManagerDelegate
    void loadPresetState (juce::ValueTree state) override;
    void saveFavourites (juce::String text) override;
    void loadFavourites() override;
    ParameterList* getParameterList() override;
    juce::ValueTree copyState() override;
    SampleStore* getSampleStore() override;

    // juce::AudioProcessorValueTreeState::Listener
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Builds one host parameter per host-visible entry of the kernel's list.
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The event time of a message at a block position: 0.1 ms ticks since construction.
    int64_t eventTimeAt (int position) const;

    // Audio thread: the event time handed to the kernel with a host message at a block position.
    // Messages at one position of one block share a stamp (the kernel takes equal stamps for one
    // chord); every later position or block gets a later stamp, even when the clock has not moved,
    // as when a host renders faster than real time.
    int64_t stampMessageAt (int position);

    std::unique_ptr<DSPKernel> kernel;
    juce::UndoManager undoManager;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<PresetManager> presetManager;
    const std::string productCode;
    int selectedPage = 0;
    bool hasEditorSize = false;
    float editorWidth = -1.0f;
    float editorHeight = -1.0f;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    double startStamp = 0.0;

    // MIDI from the on-screen keyboard and wheels, handed to the kernel before each block.
    KeyboardMidiFifo keyboardMidi;
    MessageThreadTasks messageThreadTasks;

protected:
    void updateHostPosition();

    // Last say over a state about to replace the parameter tree, from the host or a preset.
    virtual void adjustRestoredState (juce::ValueTree&) {}

    // The tree to hand to the parameter tree for a restored or loaded state: one "PARAM" per host
    // parameter in host order, each value snapped to what its parameter will hold, and for
    // parameters the source leaves out their current value. Children that are not "PARAM", ids this
    // build does not know and values that are not finite numbers are skipped; an id named twice
    // takes its first value.
    juce::ValueTree makeRestorableState (const juce::ValueTree& source);

private:
    void renderMidiSegment (juce::AudioBuffer<float>& buffer, int start, int end);
    void sortPresetList();

    std::vector<juce::String> hostParameterIds;
    std::vector<SegmentMessage> segmentMessages;
    size_t segmentMessageCount = 0;
    int reportedLatency = 0;
    // Starts at 0 so that the first stamp is at least 1: the kernel's "no note yet" is 0.
    int64_t lastStamp = 0;
    // The block position that received lastStamp in the current block; -1 before the first.
    int lastStampPosition = -1;
};
