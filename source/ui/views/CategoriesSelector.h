#pragma once

#include "../kit/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    virtual void categoriesChanged (std::vector<juce::String> selected) = 0;
};

// The preset browser's category buttons, any number of which may be on. Categories are shown upper
// case and kept in lower case. The buttons sit in equal rows of at most four for now.
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    // One toggle button per category, in order.
    void setCategories (std::vector<juce::String> categories);
    // Turns the buttons on and off to match, without reporting.
    void setSelectedCategories (std::vector<juce::String> selected);
    // A button's click: the toggle has already flipped.
    void toggleCategory (const juce::String& category, juce::Button* button);

    void resized() override;

    CategoriesSelectorDelegate* delegate = nullptr;
    std::vector<juce::String> selectedCategories;
    PresetButtonLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
};
