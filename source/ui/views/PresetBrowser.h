#pragma once

#include "ui/kit/Overlay.h"
#include "ui/kit/PresetButtonLookAndFeel.h"
#include "BrowserDialogs.h"
#include "BrowserListBoxModel.h"
#include "CategoriesSelector.h"
#include "PresetBrowserDelegate.h"
#include "PresetPackInfoView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Preset;
class PresetDirectory;
class PresetObject;

// The overlay in which the user picks a preset folder and a preset, narrows the list by category and
// search text, marks favourites, and saves, saves as or deletes presets. It holds no preset data of
// its own: the owner hands in the lists and the shown preset, and every action is reported to the
// delegate, which decides what happens.
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser (std::vector<juce::String> categories, bool showsPackInfo);
    ~PresetBrowser() override;

    void setDirectories (std::vector<PresetObject*> directories);
    void setPresets (std::vector<PresetObject*> presets);
    // Brings the browser in line with the owner's current preset: its row (reported like a click
    // when the selection changes), the buttons, the category outlines, the pack panel and the
    // save-as dialog's preload.
    void showPreset (Preset* preset);
    // There is no current preset (the owner deleted it): no row is selected, SAVE and DELETE are
    // disabled until a user preset is shown again, and the pack panel shows the folder as it is now.
    void showNoPreset (PresetDirectory* folder);
    // Shows the filter the owner kept from an earlier session: the folder's row is selected and the
    // search field holds the text, neither reported.
    void showFilter (PresetObject* directory, const juce::String& searchText);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    void itemSelected (BrowserListBoxModel* model, PresetObject* item, int row) override;
    void favouriteChanged (PresetObject* item) override;
    void confirmed (int mode) override;
    void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) override;
    void categoriesChanged (std::vector<juce::String> selected) override;

    CategoriesSelector categoriesSelector;
    // Not owned; null until the owner sets it.
    PresetBrowserDelegate* delegate = nullptr;
    const bool showsPackInfo;
    const std::vector<juce::String> categories;
    PresetPackInfoView packInfoView;
    juce::ListBox directoryList;
    juce::ListBox presetList;
    BrowserListBoxModel directoryModel;
    BrowserListBoxModel presetModel;
    juce::TextEditor searchField;
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton saveAsButton { "SAVE AS..." };
    juce::TextButton deleteButton { "DELETE" };
    juce::TextButton doneButton { "DONE" };
    PresetButtonLookAndFeel lookAndFeel;
    ConfirmDialog confirmDialog { this };
    SaveAsDialog saveAsDialog { this };

private:
    // Set while the browser selects a row on the owner's behalf, so that the owner is not told.
    bool selectingQuietly = false;
};
