#include "OverlaysManager.h"

#include "../views/PresetBrowser.h"

OverlaysManager::OverlaysManager (PresetBrowserDelegate* browserDelegate, bool usesPresetPacks, std::vector<juce::String> categories)
{
    alertOverlay = std::make_unique<AlertOverlay>();
    presetBrowser = std::make_unique<PresetBrowser> (std::move (categories), usesPresetPacks);
    presetBrowser->delegate = browserDelegate;
    overlays = { alertOverlay.get(), presetBrowser.get() };
}

OverlaysManager::~OverlaysManager()
{
    overlays.clear();
    presetBrowser.reset();
    alertOverlay.reset();
}
