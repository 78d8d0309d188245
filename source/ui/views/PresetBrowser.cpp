/*
 * Builds the preset browser overlay: an optional pack info panel, directory and preset lists, a
 * search field, an optional category selector, four buttons, and confirm and save-as dialogs added
 * hidden. User actions go out through the delegate: list selections, search text, favourites,
 * confirmations and category changes. The delegate's results come back through setDirectories,
 * setPresets, showPreset, showNoPreset and showFilter. Those that select rows themselves raise
 * selectingQuietly, so itemSelected does not echo the change back to the delegate.
 */
#include "PresetBrowser.h"

#include "presets/PresetModel.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>

namespace
{
const juce::Colour kBackground (0xff1d1d1d);
const juce::Colour kButtonColour (0xff252525);
const juce::Colour kAccent (0xff00b8f8);
const juce::Colour kCoral (0xffff6759);
const juce::Colour kGrey (0xff808080);
} // namespace

PresetBrowser::PresetBrowser (std::vector<juce::String> c, bool packInfo) : showsPackInfo (packInfo), categories (std::move (c))
{
    if (showsPackInfo)
        addAndMakeVisible (packInfoView);

    // With no categories the selector is not added, and resized gives its space to the directory
    // list.
    if (! categories.empty())
    {
        categoriesSelector.delegate = this;
        categoriesSelector.setCategories (categories);
        saveAsDialog.categoriesSelector.setCategories (categories);
        addAndMakeVisible (categoriesSelector);
    }

    addAndMakeVisible (searchField);
    searchField.setColour (juce::TextEditor::backgroundColourId, kButtonColour);
    searchField.setColour (juce::TextEditor::outlineColourId, kBackground);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, kAccent);
    searchField.setTextToShowWhenEmpty ("SEARCH...", kGrey);
    searchField.setSelectAllWhenFocused (true);
    // Every edit, each keystroke included, goes to the delegate.
    searchField.onTextChange = [this] {
        if (delegate != nullptr)
            delegate->searchTextChanged (searchField.getText());
    };

    for (auto* list : { &directoryList, &presetList })
    {
        addAndMakeVisible (list);
        list->setColour (juce::ListBox::backgroundColourId, kBackground.withAlpha ((juce::uint8) 0xb2));
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, kAccent);
        list->setMultipleSelectionEnabled (false);
    }
    directoryList.setModel (&directoryModel);
    presetList.setModel (&presetModel);
    directoryModel.delegate = this;
    presetModel.delegate = this;

    const std::pair<juce::TextButton*, juce::Colour> buttons[] = {
        { &saveButton, kAccent }, { &saveAsButton, kAccent }, { &deleteButton, kCoral }, { &doneButton, kGrey }
    };
    for (const auto& [button, outline] : buttons)
    {
        addAndMakeVisible (button);
        button->setLookAndFeel (&lookAndFeel);
        button->setColour (juce::TextButton::buttonColourId, kButtonColour);
        button->setColour (juce::TextButton::buttonOnColourId, kBackground);
        button->setColour (juce::TextButton::textColourOnId, outline);
    }
    // Save and delete only open the confirmation dialog; the delegate is called from confirmed
    // once the user agrees.
    saveButton.onClick = [this] {
        confirmDialog.setMode (ConfirmDialog::overwriteMode);
        confirmDialog.setVisible (true);
    };
    deleteButton.onClick = [this] {
        confirmDialog.setMode (ConfirmDialog::deleteMode);
        confirmDialog.setVisible (true);
    };
    saveAsButton.onClick = [this] { saveAsDialog.setVisible (true); };
    doneButton.onClick = [this] { setVisible (false); };

    // Disabled until showPreset reports a user preset.
    saveButton.setEnabled (false);
    deleteButton.setEnabled (false);

    addChildComponent (confirmDialog);
    addChildComponent (saveAsDialog);
}

PresetBrowser::~PresetBrowser()
{
    // Cleared so that no button still refers to the member look-and-feel when it is destroyed.
    for (auto* button : { &saveButton, &saveAsButton, &deleteButton, &doneButton })
        button->setLookAndFeel (nullptr);
    // The lists must not call their models once the models are gone.
    presetList.setModel (nullptr);
    directoryList.setModel (nullptr);
}

void PresetBrowser::setDirectories (std::vector<PresetObject*> directories)
{
    directoryModel.setItems (std::move (directories));
    directoryList.updateContent();
    presetList.updateContent();
    presetList.repaint();
}

void PresetBrowser::setPresets (std::vector<PresetObject*> presets)
{
    presetModel.setItems (std::move (presets));
    directoryList.updateContent();
    presetList.updateContent();
    presetList.repaint();
}

void PresetBrowser::showPreset (Preset* preset)
{
    if (preset == nullptr)
        return;

    const int row = presetModel.indexOfItem (preset);
    // A preset not in the list (row -1) clears the selection; a row that is already selected is
    // left alone.
    if (row != presetList.getLastRowSelected())
    {
        if (row < 0)
            presetList.deselectAllRows();
        else
            presetList.selectRow (row);
    }


    // Only user presets can be overwritten or deleted.
    const bool isUserPreset = preset->kind == PresetKind::User;
    saveButton.setEnabled (isUserPreset);
    deleteButton.setEnabled (isUserPreset);

    const auto presetCategories = preset->categories;
    categoriesSelector.outlineCategories (presetCategories);

    packInfoView.update (preset->directory);

    // Default presets leave the save-as dialog's name and categories as they were.
    if (preset->kind != PresetKind::Default)
    {
        // The field reports the change later, from the message loop; the save button follows the
        // name at once, so that SAVE AS... right after this saves the preloaded name.
        saveAsDialog.nameField.setText (preset->name, true);
        saveAsDialog.updateSaveButton();
        saveAsDialog.categoriesSelector.setSelectedCategories (presetCategories);
    }
}

void PresetBrowser::showNoPreset (PresetDirectory* folder)
{
    {
        // Deselecting inside this scope keeps itemSelected from telling the delegate.
        const juce::ScopedValueSetter<bool> quiet (selectingQuietly, true);
        presetList.deselectAllRows();
    }
    saveButton.setEnabled (false);
    deleteButton.setEnabled (false);
    categoriesSelector.outlineCategories ({});
    packInfoView.update (folder);
}

void PresetBrowser::showFilter (PresetObject* directory, const juce::String& searchText)
{
    // Set without notification, so onTextChange does not send the text back to the delegate.
    searchField.setText (searchText, false);

    const int row = directoryModel.indexOfItem (directory);
    const juce::ScopedValueSetter<bool> quiet (selectingQuietly, true);
    if (row >= 0)
        directoryList.selectRow (row);
    else
        directoryList.deselectAllRows();
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xe6003d52));
    // The corner radius is 1.5% of the content area's height.
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

void PresetBrowser::resized()
{
    Overlay::resized();
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto m = 0.03f * H;
    const auto h = m / 2.0f;
    // Example: 1000 by 600 with pack info gives m = 18, h = 9 and P = 300. The browser column then
    // starts at x0 = 300 with w0 = 700, and L = 534 is the height above the button row.
    const auto P = 0.3f * W;

    packInfoView.setBounds ((int) h, (int) h, (int) (P - m), (int) (H - m));

    const auto x0 = showsPackInfo ? P : 0.0f;
    const auto y0 = 0.0f;
    const auto w0 = showsPackInfo ? W - P : W;
    const auto h0 = H;

    const auto L = 0.89f * h0;
    const auto R = 0.65f * w0;
    // The left column splits L into directory list, search row and selector as f, 0.11 and the
    // rest. With categories, the directory list in the example is 295 high and the search field
    // starts at y = 313.
    const auto f = categories.empty() ? 0.89f : 0.57f;

    directoryList.setBounds ((int) (x0 + h), (int) (y0 + h), (int) (w0 - R - m), (int) (f * L - h));
    presetList.setBounds ((int) (x0 + w0 - R + h), (int) (y0 + h), (int) (R - m), (int) (L - h));
    searchField.setBounds ((int) (x0 + h), (int) (y0 + f * L + h), (int) (w0 - R - m), (int) (0.11f * L - h));
    searchField.applyFontToAllText (getUIFontWithHeight (0.75f * 0.11f * L));
    categoriesSelector.setBounds ((int) (x0 + h), (int) (y0 + (f + 0.11f) * L + h), (int) (w0 - R - m), (int) ((1.0f - f - 0.11f) * L - h));

    // Rows are a tenth of L, at least 1 pixel: 53 in the example.
    const int rowHeight = std::max (1, (int) (0.1f * L));
    directoryList.setRowHeight (rowHeight);
    presetList.setRowHeight (rowHeight);

    const auto s = UIScaleMetrics::doubleMargin() / 2.0f;
    const int quarter = (int) w0 / 4;
    juce::TextButton* const buttons[] = { &saveButton, &saveAsButton, &deleteButton, &doneButton };
    // Each button starts a quarter of w0 further along: x = 309, 484, 659 and 834 in the example,
    // at y = 543 and 48 high.
    for (int i = 0; i < 4; ++i)
        buttons[i]->setBounds ((int) (x0 + h + (float) ((i * (int) w0) / 4)), (int) (y0 + L + h),
                               (int) ((float) quarter - s - 0.25f * m), (int) (h0 - L - m));

    confirmDialog.setBounds (contentArea);
    saveAsDialog.setBounds (contentArea);
}

void PresetBrowser::visibilityChanged()
{
    if (! isVisible())
        return;
    // On show the dialogs are raised last, so they lie above the preset list.
    presetList.toFront (true);
    confirmDialog.toFront (true);
    saveAsDialog.toFront (true);
}

void PresetBrowser::itemSelected (BrowserListBoxModel* model, PresetObject* item, int)
{
    if (selectingQuietly)
        return;

    if (model == &directoryModel)
    {
        // A new directory clears the preset selection before the delegate hears of it.
        presetList.deselectAllRows();
        if (delegate != nullptr)
            delegate->directorySelected (item);
    }
    else if (model == &presetModel)
    {
        if (delegate != nullptr)
            delegate->presetSelected (item);
    }
}

void PresetBrowser::favouriteChanged (PresetObject* item)
{
    if (delegate != nullptr)
        delegate->favouritesChanged (item);
}

void PresetBrowser::confirmed (int mode)
{
    if (mode == ConfirmDialog::deleteMode)
    {
        // The selection is cleared before the delegate is asked to delete the preset.
        presetList.deselectAllRows();
        if (delegate != nullptr)
            delegate->deletePreset();
    }
    else if (mode == ConfirmDialog::overwriteMode)
    {
        if (delegate != nullptr)
            delegate->savePreset();
    }
}

void PresetBrowser::saveAsConfirmed (juce::String name, std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->savePresetAs (std::move (name), std::move (selected));
}

void PresetBrowser::categoriesChanged (std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (selected));
}
