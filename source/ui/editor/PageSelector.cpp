/*
 * A row of radio toggle tabs that share one look-and-feel, styled once in the constructor.
 * Clicking a tab tells the delegate its index. setPages appends tabs without removing earlier
 * ones, and resized spreads all of them evenly inside a one-pixel border.
 */
#include "PageSelector.h"

#include <algorithm>

PageSelector::PageSelector (PageSelectorDelegate* d) : delegate (d)
{
    lookAndFeel.useCustomColours = true;
    lookAndFeel.onTextColour = juce::Colour (0xff1d1d1d);
    lookAndFeel.offTextColour = juce::Colour (0xffffffff);
    lookAndFeel.onColour = juce::Colour (0xffeee2df);
    lookAndFeel.offColour = juce::Colour (0xff00b8f8);
    lookAndFeel.gradientFill = true;
    lookAndFeel.drawOutline = false;
    lookAndFeel.largeText = true;
    lookAndFeel.squareBox = false;
}

PageSelector::~PageSelector()
{
    // The tabs go before the look-and-feel they draw with.
    buttons.clear();
}

void PageSelector::setPages (std::vector<std::string> names, int selectedIndex)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto button = std::make_unique<juce::ToggleButton>();
        button->setLookAndFeel (&lookAndFeel);
        button->setButtonText (juce::String (names[i]));
        // Every tab shares radio group 1, so JUCE turns the others off when one is turned on.
        button->setRadioGroupId (1);
        addAndMakeVisible (*button);
        if ((int) i == selectedIndex)
            button->setToggleState (true, juce::dontSendNotification);
        // The index is captured by value when the tab is made. The delegate is read at click time,
        // so it may be null then and nothing happens.
        button->onClick = [this, index = (int) i] {
            if (delegate != nullptr)
                delegate->pageSelected (index);
        };
        buttons.push_back (std::move (button));
    }
    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;
    const float innerWidth = (float) std::max (0, getWidth() - 2);
    const int innerHeight = std::max (0, getHeight() - 2);
    // Offsets stay in float so rounding does not pile up. For a width of 102 and 3 tabs, step is
    // 33.33, and the tabs start at 1, 34 and 67, each 33 wide.
    const float step = innerWidth / (float) buttons.size();
    float offset = 0.0f;
    for (auto& b : buttons)
    {
        b->setBounds ((int) (1.0f + offset), 1, (int) step, innerHeight);
        offset += step;
    }
}
