/*
 * An interface through which the header bar passes on the user's preset, browser and editing
 * requests. Each request is a pure virtual call with no result, so the implementer decides what
 * happens. Favourite changes arrive without naming the preset.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Preset;
class PresetObject;

// How the header bar reports to the editor what the user asked for.
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;
    virtual void directorySelected (PresetObject* directory) = 0;
    virtual void presetSelected (Preset* preset) = 0;
    virtual void savePreset (Preset* preset) = 0;
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset (Preset* preset) = 0;
    virtual void categoriesChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    virtual void favouritesChanged() = 0;
    virtual void randomizeParameters() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void presetBrowserClosed() = 0;
};
