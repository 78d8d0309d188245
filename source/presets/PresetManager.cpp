#include "PresetManager.h"

#include "../engine/QuillmoorDSPKernel.h"

#include <utility>

PresetManager::PresetManager (std::string ext, std::string defaultName, PresetParser* p)
    : parser (p), extension (std::move (ext)), defaultPresetName (std::move (defaultName))
{
}

PresetManager::~PresetManager() = default;

void PresetManager::initialise (PresetManagerDelegate* d, DSPKernel* kernel, juce::ValueTree state)
{
    delegate = d;
    defaultState = std::move (state);
    attachKernel (kernel);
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

void QuillmoorPresetManager::initialise (PresetManagerDelegate* d, DSPKernel* kernel, juce::ValueTree state)
{
    PresetManager::initialise (d, kernel, std::move (state));
    // The default state has no sample of its own: it brings the built-in one.
    getParser().loadSampleData ({});
}

void QuillmoorPresetManager::attachKernel (DSPKernel* kernel)
{
    if (auto* product = dynamic_cast<QuillmoorDSPKernel*> (kernel))
        getParser().sampleBufferAdapter.attach (&product->sampleStore);
}
