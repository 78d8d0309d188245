#pragma once

#include "../kit/Overlay.h"
#include "CategoriesSelector.h"
#include "PresetBrowserDelegate.h"

#include <memory>
#include <vector>

class Preset;
class PresetObject;

// The preset overlay: the preset list of the current filter, the category filter and DONE. Choosing
// a row reports the preset; the owner loads it and hands the browser new lists.
class PresetBrowser : public Overlay,
                      private CategoriesSelectorDelegate,
                      private juce::ListBoxModel
{
public:
    PresetBrowser (std::vector<juce::String> categories, bool showsPackInfo);
    ~PresetBrowser() override;

    void setDirectories (std::vector<PresetObject*> directories);
    void setPresets (std::vector<PresetObject*> presets);
    // Selects the preset's row (reported like a click when it changes the selection).
    void showPreset (Preset* preset);

    void paint (juce::Graphics& g) override;
    void resized() override;

    CategoriesSelector categoriesSelector;
    PresetBrowserDelegate* delegate = nullptr;
    const bool showsPackInfo;
    const std::vector<juce::String> categories;

private:
    void categoriesChanged (std::vector<juce::String> selected) override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    std::vector<PresetObject*> directories;
    std::vector<PresetObject*> presets;
    juce::ListBox presetList;
    PresetButtonLookAndFeel lookAndFeel;
    juce::TextButton doneButton { "DONE" };
};
