#pragma once

#include "SampleBufferAdapter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

// Reads and writes preset files and the extras (such as the sample) that travel with a state.
class PresetParser
{
public:
    virtual ~PresetParser() = default;

    // Adds the extras to a state about to be saved.
    virtual void addExtrasToState (juce::ValueTree&) {}
    // Reads the extras of a restored state.
    virtual void readExtrasFromState (const juce::XmlElement&) {}
};

// The product's parser: its extra is the sample, as base64 WAV under "sample_data".
class QuillmoorPresetParser : public PresetParser
{
public:
    QuillmoorPresetParser();

    // Sets "sample_data" to the current sample as base64 WAV, without undo.
    void addExtrasToState (juce::ValueTree& state) override;
    // Loads the sample in "sample_data"; a missing or empty one loads the built-in sample.
    void readExtrasFromState (const juce::XmlElement& stateXml) override;

    // Makes the sample in base64Wav current, or the built-in sample when the text is empty. A text
    // that is not one whole base64 encoding, or whose bytes no format can read, changes nothing.
    void loadSampleData (const juce::String& base64Wav);

    const juce::String sampleDataKey { "sample_data" };
    SampleBufferAdapter sampleBufferAdapter;
    juce::AudioFormatManager formatManager;
};
