#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class PresetObject;

// How the preset browser reports what the user did; its owner (the header) decides what happens.
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;
    virtual void directorySelected (PresetObject* directory) = 0;
    virtual void presetSelected (PresetObject* preset) = 0;
    virtual void savePreset() = 0;
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset() = 0;
    virtual void categoriesChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    virtual void favouritesChanged (PresetObject* preset) = 0;
};
