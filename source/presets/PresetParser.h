#pragma once

#include "PresetModel.h"
#include "SampleBufferAdapter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <vector>

class ParameterList;

// What reading a preset yields.
struct PresetData
{
    // A copy of the base state with the file's values applied.
    juce::ValueTree state;
    // The text of every "string" value whose key is one of the parser's extra keys, by key.
    std::map<juce::String, juce::String> extras;
};

// Turns a parameter state into a preset document and back. A preset file is a property list:
// "plist" (version "1.0") holding one "dict" of "key" elements, each followed by its value: the
// optional "Categories" with an "array" of lower-case "string"s, the extras, then one pair per
// parameter by id, "real" for numbers and "string" for destination choices (the entry's name) and
// parameters stored as their text.
//
// Reading keeps no state between calls; readCategories touches no parser at all, so the preset
// manager's background check may call it on its own thread.
class PresetParser
{
public:
    virtual ~PresetParser() = default;

    // A deep copy of base with the document's values applied; the base when the document is null,
    // not XML, or its root has no child element. Values that are not finite numbers, and keys that
    // name no parameter, are skipped. Parameters are looked up in the list's host parameters.
    virtual PresetData readPreset (juce::ValueTree base, juce::XmlDocument* document, ParameterList* list) const;

    // The "plist" element for a state ("PARAM" children with "id" and "value"); categories are
    // written lower-cased, a destination index outside its catalogue is clamped.
    virtual std::unique_ptr<juce::XmlElement> writePreset (juce::ValueTree state, ParameterList* list,
                                                           std::vector<juce::String> categories) const;

    // Appends the extras' key and value elements to "dict".
    virtual void writeExtras (juce::XmlElement&) const {}

    // A pack's "packInfo.plist": "PackName", "PackDescription_desktop" (which wins over
    // "PackDescription" whatever their order) and "WebURL". A missing or unparsable document gives
    // a pack with empty texts.
    virtual PackInfo readPackInfo (juce::XmlDocument* document) const;

    // Adds the extras to a state about to be saved.
    virtual void addExtrasToState (juce::ValueTree&) {}
    // Reads the extras of a restored state.
    virtual void readExtrasFromState (const juce::XmlElement&) {}

    // The texts of the first "array" after the key "Categories", as they stand in the file; empty
    // for a missing or unparsable document.
    static std::vector<juce::String> readCategories (juce::XmlDocument* document);

    std::vector<juce::String> extraKeys;
};

// The product's parser: its extra is the sample, as base64 WAV under "sample_data".
class QuillmoorPresetParser : public PresetParser
{
public:
    QuillmoorPresetParser();

    // The key "sample_data" and the current sample as base64 WAV.
    void writeExtras (juce::XmlElement& dict) const override;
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
