// Saving and restoring the host state: the parameter tree as the framework's binary XML, with the
// sample, the preset name and the modified flag on its root.
#include "PluginProcessor.h"

#include "presets/FiniteNumber.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr const char* kParameterType = "PARAM";
constexpr const char* kId = "id";
constexpr const char* kValue = "value";
constexpr const char* kPresetName = "PresetName";
constexpr const char* kModified = "HasPresetBeenModified";

// The framework's binary XML: "VC2!", a little-endian length, the UTF-8 text. Read as the
// framework reads it (a length past the end takes the bytes present), except that a text that is
// not UTF-8 is refused here instead of being handed to the framework's text conversion.
std::unique_ptr<juce::XmlElement> xmlFromChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || std::memcmp (data, "VC2!", 4) != 0)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    const auto* text = bytes + 8;
    const int count = std::min (sizeInBytes - 8, length);
    if (! juce::CharPointer_UTF8::isValidString (text, count))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (text, count));
}

// The chunk's elements with their attributes, which is all a restore reads of them. Text, which a
// parameter tree cannot hold, is left out here rather than handed to the tree's own conversion.
juce::ValueTree parameterTreeOf (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());
    for (const auto* child : xml.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        juce::ValueTree node (child->getTagName());
        for (int i = 0; i < child->getNumAttributes(); ++i)
            node.setProperty (child->getAttributeName (i), child->getAttributeValue (i), nullptr);
        tree.appendChild (node, nullptr);
    }
    return tree;
}
} // namespace

juce::ValueTree PluginProcessor::makeRestorableState (const juce::ValueTree& source)
{
    // What this build knows is applied; the rest is skipped, so that a state from another version
    // (a parameter more, one renamed) still brings back every value they share. A parameter that
    // is named twice takes its first value.
    std::vector<std::optional<double>> stored (hostParameterIds.size());

    for (const auto& child : source)
    {
        if (! child.hasType (kParameterType))
            continue;

        const auto id = child.getProperty (kId).toString();
        const auto position = (size_t) std::distance (hostParameterIds.begin(), std::find (hostParameterIds.begin(), hostParameterIds.end(), id));
        if (position == hostParameterIds.size() || stored[position].has_value())
            continue;

        stored[position] = finiteNumber (child.getProperty (kValue));
    }

    juce::ValueTree state (valueTreeState->state.getType());
    for (size_t i = 0; i < hostParameterIds.size(); ++i)
    {
        const auto& id = hostParameterIds[i];
        auto* parameter = valueTreeState->getParameter (id);
        float value = valueTreeState->getRawParameterValue (id)->load();
        if (stored[i].has_value())
        {
            const auto narrowed = (float) std::clamp (*stored[i], (double) std::numeric_limits<float>::lowest(),
                                                      (double) std::numeric_limits<float>::max());
            value = parameter->convertFrom0to1 (parameter->convertTo0to1 (narrowed));
        }
        state.appendChild (juce::ValueTree (kParameterType, { { kId, id }, { kValue, value } }), nullptr);
    }

    adjustRestoredState (state);
    return state;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto name = presetManager->getCurrentPresetName();
    if (name.isEmpty())
        name = "Default";

    auto state = copyState();
    presetManager->parser->addExtrasToState (state);
    state.setProperty (kPresetName, name, nullptr);
    state.setProperty (kModified, presetManager->modified.load(), nullptr);

    destData.reset();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (valueTreeState->state.getType().toString()))
        return;

    const auto state = makeRestorableState (parameterTreeOf (*xml));

    kernel->resetPending.store (true);
    valueTreeState->replaceState (state);
    // The restored values, not a ramp from the old ones, from the next render on.
    kernel->settlePending.store (true);
    presetManager->parser->readExtrasFromState (*xml);
    // After the parameters, whose listeners have just marked the preset modified.
    presetManager->modified.store (xml->getBoolAttribute (kModified, false));
    presetManager->selectPresetByName (xml->getStringAttribute (kPresetName), false);
}
