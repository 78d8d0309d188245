#include "PresetBrowser.h"

#include "../../presets/PresetModel.h"

#include <algorithm>

PresetBrowser::PresetBrowser (std::vector<juce::String> c, bool packInfo) : showsPackInfo (packInfo), categories (std::move (c))
{
    if (! categories.empty())
    {
        categoriesSelector.delegate = this;
        categoriesSelector.setCategories (categories);
        addAndMakeVisible (categoriesSelector);
    }
    presetList.setModel (this);
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xb21d1d1d));
    addAndMakeVisible (presetList);
    doneButton.setLookAndFeel (&lookAndFeel);
    doneButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    doneButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    doneButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));
    doneButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (doneButton);
}

PresetBrowser::~PresetBrowser()
{
    doneButton.setLookAndFeel (nullptr);
    presetList.setModel (nullptr);
}

void PresetBrowser::setDirectories (std::vector<PresetObject*> d)
{
    directories = std::move (d);
}

void PresetBrowser::setPresets (std::vector<PresetObject*> p)
{
    presets = std::move (p);
    presetList.updateContent();
    presetList.repaint();
}

void PresetBrowser::showPreset (Preset* preset)
{
    const auto it = std::find (presets.begin(), presets.end(), static_cast<PresetObject*> (preset));
    const int row = it == presets.end() ? -1 : (int) (it - presets.begin());
    if (row == presetList.getLastRowSelected())
        return;
    if (row < 0)
        presetList.deselectAllRows();
    else
        presetList.selectRow (row);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xe6003d52));
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

void PresetBrowser::resized()
{
    Overlay::resized();
    auto area = getLocalBounds().reduced (getHeight() / 60);
    auto buttonRow = area.removeFromBottom (area.getHeight() / 9);
    doneButton.setBounds (buttonRow.removeFromRight (area.getWidth() / 4));
    categoriesSelector.setBounds (area.removeFromLeft (area.getWidth() * 35 / 100));
    presetList.setBounds (area);
    presetList.setRowHeight (std::max (1, area.getHeight() / 10));
}

void PresetBrowser::categoriesChanged (std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (selected));
}

int PresetBrowser::getNumRows()
{
    return (int) presets.size();
}

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) presets.size() || presets[(size_t) row] == nullptr)
        return;
    if (selected)
        g.fillAll (juce::Colour (0xff00b8f8).withAlpha (0.4f));
    g.setColour (juce::Colours::white);
    g.setFont ((float) height * 0.6f);
    g.drawText (presets[(size_t) row]->name, 8, 0, width - 16, height, juce::Justification::centredLeft);
}

void PresetBrowser::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected < 0 || lastRowSelected >= (int) presets.size())
        return;
    if (delegate != nullptr)
        delegate->presetSelected (presets[(size_t) lastRowSelected]);
}
