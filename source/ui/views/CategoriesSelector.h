#pragma once

#include "ui/kit/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    // A copy of the selector's selected categories after a button was toggled.
    virtual void categoriesChanged (std::vector<juce::String> selected) = 0;
};

// A block of category toggle buttons, any number of which may be on: the browser's category filter,
// and the save-as dialog's choice of categories. Categories are shown upper case and kept and
// compared in lower case.
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    CategoriesSelector (const CategoriesSelector&) = delete;
    CategoriesSelector& operator= (const CategoriesSelector&) = delete;

    // Adds one button per category, in order, after any earlier ones.
    void setCategories (std::vector<juce::String> categories);
    // Turns every button on or off to match the list and keeps the list as the selection, without
    // reporting.
    void setSelectedCategories (std::vector<juce::String> selected);
    // Outlines the buttons of these categories (the shown preset's) and no others; the selection
    // stays as it is.
    void outlineCategories (const std::vector<juce::String>& outlined);
    // A button's click, after the click has flipped its toggle state.
    void toggleCategory (const juce::String& category, juce::Button* button);

    void resized() override;

    // Not owned; null for the save-as dialog's selector.
    CategoriesSelectorDelegate* delegate = nullptr;
    std::vector<juce::String> selectedCategories;
    // All buttons in one row, sized by their texts; otherwise centred rows.
    bool singleRow = false;
    PresetButtonLookAndFeel lookAndFeel;
    // Owned, in the order of setCategories.
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    juce::Rectangle<int> layoutArea;
};
