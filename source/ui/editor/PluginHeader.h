#pragma once

#include "ui/kit/OverlaysManager.h"
#include "ui/kit/PresetButtonLookAndFeel.h"
#include "ui/kit/WebPageOpener.h"
#include "ui/views/PresetBrowserDelegate.h"
#include "PluginHeaderDelegate.h"
#include "UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class PresetBrowser;
class PresetManager;

// The bar across the top of the editor: the product logo, the name and version (under the
// new-version notice when the maker's server offers a newer one), the preset navigator (previous,
// the preset name, which opens and closes the browser, next), dice, undo and redo, and the maker
// logo. It owns the overlays manager and with it the browser, whose reports it passes on to the
// editor. It draws nothing itself: the editor's background shows between its children.
class PluginHeader : public juce::Component,
                     public PresetBrowserDelegate
{
public:
    PluginHeader (juce::XmlElement* productLogo, juce::Image headerImage, juce::XmlElement* makerLogo,
                  std::vector<juce::String> categories, bool usesPresetPacks, std::string productIdentifier);
    // Cancels the update check and waits for its worker before anything else goes.
    ~PluginHeader() override;

    // Hands the list to the browser and keeps it.
    void setPresetList (std::vector<Preset*> presets);
    // The preset name, with a "*" before it while the preset is modified.
    void setPresetName (juce::String name);
    // Whether the undo and the redo button can be clicked; both start disabled.
    void setUndoEnabled (bool enabled);
    void setRedoEnabled (bool enabled);

    void resized() override;

    // PresetBrowserDelegate
    void directorySelected (PresetObject* directory) override;
    void presetSelected (PresetObject* preset) override;
    void savePreset() override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    void deletePreset() override;
    void categoriesChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged (PresetObject* preset) override;

    // Asks the maker's server for the newest version; true when it is higher than this plug-in's.
    // Blocks for the length of the request: the header calls it on its own worker thread.
    bool checkForNewVersion (std::string productIdentifier);
    // Opens the maker's install page for the product in the default browser.
    void openInstallPage (std::string productIdentifier);

    // Makes the fetcher of every header built afterwards; tests replace it.
    static std::function<std::unique_ptr<UpdateFetcher>()> makeUpdateFetcher;

    OverlaysManager overlaysManager;
    // The manager's browser; not owned.
    PresetBrowser* browser = nullptr;
    // Set by the editor right after construction; not owned.
    PresetManager* presetManager = nullptr;
    // Set by the editor right after construction; every report is dropped while it is null.
    PluginHeaderDelegate* delegate = nullptr;

    juce::ImageButton imageLogoButton;
    juce::DrawableButton productLogoButton { "product", juce::DrawableButton::ImageStretched };
    juce::DrawableButton makerLogoButton { "TANDRO", juce::DrawableButton::ImageStretched };
    juce::TextButton nameLabel;
    juce::TextButton newVersionButton;
    juce::ImageButton diceButton;
    juce::ImageButton undoButton;
    juce::ImageButton redoButton;
    juce::Component centreBlock;
    juce::ArrowButton previousButton { "previous", 0.5f, juce::Colour (0xffffffff) };
    juce::TextButton presetNameButton;
    juce::ArrowButton nextButton { "next", 0.0f, juce::Colour (0xffffffff) };
    // The list last given to setPresetList; not owning.
    std::vector<Preset*> presetList;
    // Opens the maker's site and the install page; tests replace its launcher.
    WebPageOpener webPageOpener;

private:
    void presetNameClicked();
    void selectNeighbour (int step);
    void startUpdateCheck();

    const std::string productIdentifier;
    juce::Image headerImage;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::Drawable> makerLogo;
    PresetButtonLookAndFeel lookAndFeel;
    juce::String lastSaveAsName;

    std::unique_ptr<UpdateFetcher> updateFetcher;
    std::thread updateWorker;
};
