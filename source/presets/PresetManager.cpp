#include "PresetManager.h"

#include <utility>

PresetManager::PresetManager (std::string ext, std::string defaultName, PresetParser* p)
    : parser (p), extension (std::move (ext)), defaultPresetName (std::move (defaultName))
{
}

PresetManager::~PresetManager() = default;

void PresetManager::initialise (PresetManagerDelegate* d, DSPKernel*, juce::ValueTree state)
{
    delegate = d;
    defaultState = std::move (state);
}

bool PresetManager::selectPresetByName (juce::String, bool)
{
    return false;
}

void PresetManager::sortPresets() {}

void PresetManager::saveFavourites() {}

void PresetManager::applyFavourites (juce::String) {}

juce::String PresetManager::getCurrentPresetName() const
{
    return {};
}

QuillmoorPresetManager::QuillmoorPresetManager() : PresetManager ("qmprs", "Default", new QuillmoorPresetParser()) {}
