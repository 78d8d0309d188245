#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class BrowserListBoxModel;
class PresetObject;

// How a list model reports to the preset browser.
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;
    // A row became selected (by a click, the keyboard or selectRow).
    virtual void itemSelected (BrowserListBoxModel* model, PresetObject* item, int row) = 0;
    // A preset row's star changed the preset's favourite flag.
    virtual void favouriteChanged (PresetObject* item) = 0;
};

// How a row reports a star click to its model.
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void favouriteToggled (PresetObject* item) = 0;
};

// A row's icon: the folder's kind, or the preset's star, which toggles its favourite flag.
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton() = default;

    void paint (juce::Graphics& g) override;

    // Not owned; the same as the row's.
    PresetObject* item = nullptr;
};

// A row of a browser list: the icon button at the left, then the item's name. The list box owns the
// rows and reuses them for other items as it scrolls or its content changes.
class BrowserListBoxItem : public juce::Component
{
public:
    explicit BrowserListBoxItem (BrowserListBoxItemDelegate* delegate);

    // Binds the row and its button to an item; null leaves the row empty.
    void setItem (PresetObject* item);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Not owned: the model that made the row.
    BrowserListBoxItemDelegate* delegate = nullptr;
    // Not owned.
    PresetObject* item = nullptr;
    BrowserItemButton button;

private:
    void starClicked();
};

// The model behind a browser list: a list of folders or of presets, which the preset manager owns.
class BrowserListBoxModel : public juce::ListBoxModel,
                            public BrowserListBoxItemDelegate
{
public:
    BrowserListBoxModel() = default;
    ~BrowserListBoxModel() override = default;

    // The owner updates the list box afterwards.
    void setItems (std::vector<PresetObject*> items);
    // The first row holding the item; -1 when there is none.
    int indexOfItem (PresetObject* item) const;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void favouriteToggled (PresetObject* item) override;

    // Not owned; null until the browser sets it.
    BrowserListBoxModelDelegate* delegate = nullptr;
    std::vector<PresetObject*> items;
};
