#include "PluginHeader.h"

#include "../../presets/PresetManager.h"
#include "../kit/UIScaleMetrics.h"
#include "../views/PresetBrowser.h"

#include <algorithm>

PluginHeader::PluginHeader (juce::XmlElement* productLogoSvg, juce::Image image, juce::XmlElement* makerLogoSvg,
                            std::vector<juce::String> categories, bool usesPresetPacks, std::string identifier)
    : overlaysManager (this, usesPresetPacks, std::move (categories)),
      browser (overlaysManager.presetBrowser.get()),
      productIdentifier (std::move (identifier)),
      headerImage (std::move (image))
{
    if (productLogoSvg != nullptr)
    {
        productLogo = juce::Drawable::createFromSVG (*productLogoSvg);
        productLogoButton.setImages (productLogo.get());
        addAndMakeVisible (productLogoButton);
    }
    else
    {
        imageLogoButton.setImages (false, true, true, headerImage, 1.0f, {}, headerImage, 0.9f, {}, headerImage, 0.6f, {});
        addAndMakeVisible (imageLogoButton);
    }
    if (makerLogoSvg != nullptr)
    {
        makerLogo = juce::Drawable::createFromSVG (*makerLogoSvg);
        makerLogoButton.setImages (makerLogo.get());
    }

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (makerLogoButton);
    addAndMakeVisible (centreBlock);
    centreBlock.addAndMakeVisible (presetNameButton);

    nameLabel.setLookAndFeel (&lookAndFeel);
    nameLabel.setButtonText (juce::String ("Tandro Quillmoor 2") + "  v" + JucePlugin_VersionString);
    nameLabel.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    nameLabel.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    nameLabel.setColour (juce::TextButton::textColourOnId, juce::Colour (0x00000000));

    presetNameButton.setLookAndFeel (&lookAndFeel);
    presetNameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1d1d1d));
    presetNameButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    presetNameButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));
    presetNameButton.onClick = [this] { presetNameClicked(); };
}

PluginHeader::~PluginHeader()
{
    presetNameButton.setLookAndFeel (nullptr);
    nameLabel.setLookAndFeel (nullptr);
}

void PluginHeader::setPresetList (std::vector<Preset*> presets)
{
    browser->setPresets (std::vector<PresetObject*> (presets.begin(), presets.end()));
    presetList = std::move (presets);
}

void PluginHeader::setPresetName (juce::String name)
{
    const bool modified = presetManager != nullptr && presetManager->modified.load();
    presetNameButton.setButtonText (modified ? "*" + name : name);
}

void PluginHeader::resized()
{
    const float m = std::max (1.0f, UIScaleMetrics::currentHeight / UIScaleMetrics::referenceHeight
                                        * UIScaleMetrics::pageAreaFraction * UIScaleMetrics::margin);
    const int v = (int) m;
    const int y0 = (int) (2.0f * m);
    const int h = std::max (0, getHeight() - 2 * y0);
    const int w = std::max (0, getWidth() - 2 * v);
    const int c = w / 4;
    const int f = v + (w - c) / 2;

    const juce::Rectangle<int> logo ((int) (2.0f * m + (float) v), y0, h, h);
    imageLogoButton.setBounds (logo);
    productLogoButton.setBounds (logo);
    makerLogoButton.setBounds (w - h - v, y0, h, h);
    centreBlock.setBounds (f, y0, c, h);
    presetNameButton.setBounds (0, 0, c, h);
    const int x = (int) (2.0f * m + (float) v + (float) h + 4.0f);
    nameLabel.setBounds (x, y0, std::max (0, f - x - 4), h);
}

void PluginHeader::presetNameClicked()
{
    const bool showBrowser = ! browser->isVisible();
    for (auto* overlay : overlaysManager.overlays)
    {
        const bool show = showBrowser && overlay == browser;
        overlay->setVisible (show);
        if (show)
            overlay->toFront (true);
    }
    if (! browser->isVisible() && delegate != nullptr)
        delegate->presetBrowserClosed();
}

void PluginHeader::directorySelected (PresetObject* directory)
{
    if (delegate != nullptr)
        delegate->directorySelected (directory);
    if (presetManager == nullptr)
        return;
    if (auto* selected = presetManager->selectedPreset.load())
    {
        const bool listed = std::any_of (presetList.begin(), presetList.end(),
                                         [selected] (Preset* p) { return p != nullptr && p->name == selected->name; });
        if (listed)
            browser->showPreset (selected);
    }
}

void PluginHeader::presetSelected (PresetObject* preset)
{
    if (delegate != nullptr)
        delegate->presetSelected (dynamic_cast<Preset*> (preset));
}

void PluginHeader::savePreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;
    if (auto* current = presetManager->currentPreset.load())
        delegate->savePreset (current);
    else
        delegate->savePresetAs (lastSaveAsName, presetManager->selectedCategories);
}

void PluginHeader::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    if (delegate == nullptr)
        return;
    lastSaveAsName = name;
    delegate->savePresetAs (name, std::move (categories));
}

void PluginHeader::deletePreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;
    if (auto* current = presetManager->currentPreset.load())
        delegate->deletePreset (current);
}

void PluginHeader::categoriesChanged (std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (categories));
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (std::move (text));
}

void PluginHeader::favouritesChanged (PresetObject*)
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}
