/*
 * Shows one toggle button per category and keeps the selection as a list of lower-case names.
 * setCategories builds the buttons; each click reaches toggleCategory, which adds or removes the
 * name and sends the delegate a copy of the list. setSelectedCategories and outlineCategories only
 * restyle the buttons, matching each button's upper-case text, lowered, against their lists, so
 * those lists must hold lower-case names. resized places the buttons in one row or in centred
 * rows.
 */
#include "CategoriesSelector.h"

#include <algorithm>

CategoriesSelector::~CategoriesSelector()
{
    // The buttons are detached from the member look-and-feel and deleted here, before that
    // look-and-feel is destroyed.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
    buttons.clear();
}

void CategoriesSelector::setCategories (std::vector<juce::String> categories)
{
    for (const auto& category : categories)
    {
        auto owned = std::make_unique<juce::ToggleButton> (category.toUpperCase());
        auto* button = owned.get();
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00b8f8));
        // The off text colour starts transparent; outlineCategories turns it white for outlined
        // buttons.
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        button->setLookAndFeel (&lookAndFeel);
        // The raw button pointer stays valid as long as buttons holds it.
        button->onClick = [this, category, button] { toggleCategory (category, button); };
        addAndMakeVisible (button);
        buttons.push_back (std::move (owned));
    }
    resized();
}

void CategoriesSelector::setSelectedCategories (std::vector<juce::String> selected)
{
    for (auto& button : buttons)
    {
        const auto key = button->getButtonText().toLowerCase();
        const bool on = std::find (selected.begin(), selected.end(), key) != selected.end();
        button->setToggleState (on, juce::dontSendNotification);
    }
    // Kept as given, including names that match no button.
    selectedCategories = std::move (selected);
}

void CategoriesSelector::outlineCategories (const std::vector<juce::String>& outlined)
{
    for (auto& button : buttons)
    {
        const auto key = button->getButtonText().toLowerCase();
        const bool on = std::find (outlined.begin(), outlined.end(), key) != outlined.end();
        button->setColour (juce::TextButton::textColourOffId, on ? juce::Colour (0xffffffff) : juce::Colour (0x00000000));
    }
}

void CategoriesSelector::toggleCategory (const juce::String& category, juce::Button* button)
{
    const auto key = category.toLowerCase();
    // The click has already flipped the state: on appends the name, off removes every copy of it.
    if (button->getToggleState())
        selectedCategories.push_back (key);
    else
        selectedCategories.erase (std::remove (selectedCategories.begin(), selectedCategories.end(), key), selectedCategories.end());

    if (delegate != nullptr)
        delegate->categoriesChanged (selectedCategories);
}

void CategoriesSelector::resized()
{
    layoutArea = getLocalBounds();
    const auto w = (float) layoutArea.getWidth();

    struct Place
    {
        float x = 0.0f;
        int row = 0;
        float width = 0.0f;
    };
    std::vector<Place> places (buttons.size());
    int rows = 1;

    // A button's share of the width follows the length of its text, a space included.
    const auto lengthOf = [] (juce::Button* b) { return (float) (b->getButtonText().length() + 1); };

    if (singleRow)
    {
        float sum = 0.0f;
        for (auto& b : buttons)
            sum += lengthOf (b.get());
        float x = 0.0f;
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // Widths split w in proportion to text length plus one: BASS (5) and LEAD SYNTH (11)
            // in 320 pixels get 100 and 220.
            places[i] = { x, 0, sum > 0.0f ? lengthOf (buttons[i].get()) / sum * w : 0.0f };
            x += places[i].width;
        }
    }
    else
    {
        size_t rowStart = 0;
        float x = 0.0f;
        // Shifts the buttons of a row so that the row sits in the middle.
        const auto centreRow = [&] (size_t from, size_t to, float rowWidth) {
            float position = (w - rowWidth) / 2.0f;
            for (size_t j = from; j < to; ++j)
            {
                places[j].x = position;
                position += places[j].width;
            }
        };
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // Each width is a third of w for every 9.5 characters: at w 300, BASS gets about 52.6
            // pixels, five fit in 263, and a sixth would reach 316, so it opens a new row and the
            // first five are centred from about x 18.
            const float width = lengthOf (buttons[i].get()) / 9.5f * w / 3.0f;
            if (x + width >= w)
            {
                centreRow (rowStart, i, x);
                rowStart = i;
                ++rows;
                x = 0.0f;
            }
            places[i] = { x, rows - 1, width };
            x += width;
        }
        centreRow (rowStart, buttons.size(), x);
    }

    const auto areaHeight = (float) layoutArea.getHeight();
    // Rows share the height evenly; positions and sizes are cut to whole pixels.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds ((int) ((float) layoutArea.getX() + places[i].x),
                               (int) ((float) places[i].row / (float) rows * areaHeight + (float) layoutArea.getY()),
                               (int) places[i].width, (int) (areaHeight / (float) rows));
}
