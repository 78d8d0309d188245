#pragma once

#include "../kit/OverlaysManager.h"
#include "../kit/PresetButtonLookAndFeel.h"
#include "../views/PresetBrowserDelegate.h"
#include "PluginHeaderDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class PresetBrowser;
class PresetManager;

// The bar across the top of the editor: the logos, the product name with its version and the preset
// name, which opens and closes the preset browser. It owns the overlays manager and with it the
// browser, whose reports it passes on to the editor.
class PluginHeader : public juce::Component,
                     public PresetBrowserDelegate
{
public:
    PluginHeader (juce::XmlElement* productLogo, juce::Image headerImage, juce::XmlElement* makerLogo,
                  std::vector<juce::String> categories, bool usesPresetPacks, std::string productIdentifier);
    ~PluginHeader() override;

    // Hands the list to the browser and keeps it.
    void setPresetList (std::vector<Preset*> presets);
    // The preset name, with a "*" before it while the preset is modified.
    void setPresetName (juce::String name);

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

    OverlaysManager overlaysManager;
    PresetBrowser* browser = nullptr;
    PresetManager* presetManager = nullptr;
    PluginHeaderDelegate* delegate = nullptr;
    juce::TextButton presetNameButton;
    std::vector<Preset*> presetList;

private:
    void presetNameClicked();

    const std::string productIdentifier;
    juce::Image headerImage;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::Drawable> makerLogo;
    juce::ImageButton imageLogoButton;
    juce::DrawableButton productLogoButton { "product", juce::DrawableButton::ImageStretched };
    juce::DrawableButton makerLogoButton { "TANDRO", juce::DrawableButton::ImageStretched };
    juce::TextButton nameLabel;
    juce::Component centreBlock;
    PresetButtonLookAndFeel lookAndFeel;
    juce::String lastSaveAsName;
};
