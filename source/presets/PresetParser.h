#pragma once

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

class QuillmoorPresetParser : public PresetParser
{
};
