#include "CategoriesSelector.h"

#include <algorithm>

namespace
{
constexpr int kButtonsPerRow = 4;
}

CategoriesSelector::~CategoriesSelector()
{
    buttons.clear();
}

void CategoriesSelector::setCategories (std::vector<juce::String> categories)
{
    for (const auto& category : categories)
    {
        auto button = std::make_unique<juce::ToggleButton> (category.toUpperCase());
        auto* b = button.get();
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00b8f8));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        b->setLookAndFeel (&lookAndFeel);
        b->onClick = [this, category, b] { toggleCategory (category, b); };
        addAndMakeVisible (b);
        buttons.push_back (std::move (button));
    }
    resized();
}

void CategoriesSelector::setSelectedCategories (std::vector<juce::String> selected)
{
    for (auto& b : buttons)
    {
        const auto key = b->getButtonText().toLowerCase();
        b->setToggleState (std::find (selected.begin(), selected.end(), key) != selected.end(), juce::dontSendNotification);
    }
    selectedCategories = std::move (selected);
}

void CategoriesSelector::toggleCategory (const juce::String& category, juce::Button* button)
{
    const auto key = category.toLowerCase();
    if (button->getToggleState())
        selectedCategories.push_back (key);
    else
        selectedCategories.erase (std::remove (selectedCategories.begin(), selectedCategories.end(), key), selectedCategories.end());
    if (delegate != nullptr)
        delegate->categoriesChanged (selectedCategories);
}

void CategoriesSelector::resized()
{
    if (buttons.empty())
        return;
    const int rows = ((int) buttons.size() + kButtonsPerRow - 1) / kButtonsPerRow;
    const float w = (float) getWidth() / kButtonsPerRow;
    const float h = (float) getHeight() / (float) rows;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const int row = (int) i / kButtonsPerRow;
        const int column = (int) i % kButtonsPerRow;
        buttons[i]->setBounds ((int) (column * w), (int) (row * h), (int) w, (int) h);
    }
}
