// Saving and restoring the host state: the parameter tree as the framework's binary XML, with the
// sample, the preset name and the modified flag on its root.
#include "PluginProcessor.h"

#include <cstring>

namespace
{
constexpr const char* kPresetName = "PresetName";
constexpr const char* kModified = "HasPresetBeenModified";
} // namespace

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
    if (data == nullptr || sizeInBytes < 9 || std::memcmp (data, "VC2!", 4) != 0)
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (valueTreeState->state.getType().toString()))
        return;

    kernel->resetPending.store (true);
    valueTreeState->replaceState (juce::ValueTree::fromXml (*xml));
    presetManager->parser->readExtrasFromState (*xml);
    presetManager->modified.store (xml->getBoolAttribute (kModified, false));
    presetManager->selectPresetByName (xml->getStringAttribute (kPresetName), false);
}
