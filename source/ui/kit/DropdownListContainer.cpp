/*
 * Shows a choice parameter as the current item's text between two arrows, with a combo box
 * underneath whose pop-up lists every item. The item texts come from the parameter's text callback
 * or from the option names. The binding brings host values into selectedIndex on refresh, and the
 * arrows and the pop-up send values back through it. Colours come from the item colour list or
 * from the accent colour, and the greyed-out state fades the accent.
 */
#include "DropdownListContainer.h"

#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

// Each capital after the first character gets a space before it unless a space is already there,
// so "TanH" becomes "Tan H" and "LFO" becomes "L F O".
juce::String DropdownListContainer::readableText (const std::string& optionName)
{
    std::string text;
    text.reserve (optionName.size() * 2);
    for (size_t i = 0; i < optionName.size(); ++i)
    {
        const char c = optionName[i];
        // A capital that already follows a space ("Tan H") needs no second one.
        if (i > 0 && c >= 'A' && c <= 'Z' && text.back() != ' ')
            text += ' ';
        text += c;
    }
    return juce::String (text);
}

// choiceParameter is set only when the bound parameter is a Parameter, and the text callback and
// the binding need one.
DropdownListContainer::DropdownListContainer (ParameterBase* boundParameter, std::string containerName,
                                              std::vector<std::string> optionNames, std::vector<juce::Colour> colours)
    : UIContainer (boundParameter, std::move (containerName)),
      choiceParameter (dynamic_cast<Parameter*> (boundParameter)),
      itemColours (std::move (colours))
{
    needsRefresh = true;

    // There is one item for each integer from minimum to maximum. With 0 and 3 the list has four
    // items, and index 0 stands for the minimum.
    if (choiceParameter != nullptr && choiceParameter->textCallback)
    {
        for (int i = (int) choiceParameter->minimum; (float) i <= choiceParameter->maximum; ++i)
            itemTexts.add (juce::String (choiceParameter->textCallback (i)));
    }
    else
    {
        for (const auto& option : optionNames)
            itemTexts.add (readableText (option));
    }

    // Passing any colours fixes the items' colours. An empty list makes the items follow the
    // accent.
    useItemColours = ! itemColours.empty();
    rebuildItems();

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, accentColour);
    valueLabel.setInterceptsMouseClicks (false, false);
    lookAndFeel.menuColour = accentColour;
    lookAndFeel.accentColour = accentColour;
    comboBox.setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (valueLabel);
    addAndMakeVisible (comboBox);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    previousButton.onClick = [this] { stepBack(); };
    nextButton.onClick = [this] { stepForward(); };
    comboBox.onChange = [this] { itemChosen(); };
}

DropdownListContainer::~DropdownListContainer()
{
    // The binding is detached and the combo box is cleared before the look-and-feel is released,
    // so nothing drawn with it outlives it.
    binding.detach();
    comboBox.clear (juce::dontSendNotification);
    comboBox.setLookAndFeel (nullptr);
}

void DropdownListContainer::rebuildItems()
{
    // Item ids are the index plus 1, because a combo box uses id 0 for no selection.
    comboBox.clear (juce::dontSendNotification);
    auto* menu = comboBox.getRootMenu();
    for (int i = 0; i < itemTexts.size(); ++i)
    {
        // An item the colour list does not reach takes the accent colour.
        const bool ownColour = useItemColours && (size_t) i < itemColours.size();
        menu->addColouredItem (i + 1, itemTexts[i], ownColour ? itemColours[(size_t) i] : accentColour, true, false, nullptr);
    }
    // Rebuilding clears the selection, so the current item is selected again, without
    // notification.
    if (selectedIndex >= 0 && selectedIndex < itemTexts.size())
        comboBox.setSelectedId (selectedIndex + 1, juce::dontSendNotification);
}

void DropdownListContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // A list with no host parameter never receives values, so dirty makes the first refresh show
    // item 0.
    if (choiceParameter == nullptr)
    {
        dirty = true;
        return;
    }
    binding.attach (tree, { juce::String (choiceParameter->id) });
}

void DropdownListContainer::refresh()
{
    // A host value is rounded to the nearest index. A value of 2.4 selects item 2.
    const bool changed = binding.applyPending ([this] (size_t, float value) { selectedIndex = (int) std::lround (value); });
    if (! changed && ! dirty)
        return;
    dirty = false;
    const bool inList = selectedIndex >= 0 && selectedIndex < itemTexts.size();
    valueLabel.setText (inList ? itemTexts[selectedIndex] : juce::String(), juce::dontSendNotification);
    // No notification is sent here, so a refresh does not reach itemChosen and write the value
    // back.
    comboBox.setSelectedId (selectedIndex + 1, juce::dontSendNotification);
}

void DropdownListContainer::setAccentColour (juce::Colour colour)
{
    // The items are rebuilt only while they follow the accent and the accent actually changes.
    if (! useItemColours && colour != accentColour)
    {
        accentColour = colour;
        rebuildItems();
    }
    accentColour = colour;
    lookAndFeel.accentColour = colour;
    // While greyed out, the text, the menu and the arrows show the accent at alpha 0.4.
    const auto shown = greyedOut ? colour.withAlpha (0.4f) : colour;
    lookAndFeel.menuColour = shown;
    valueLabel.setColour (juce::Label::textColourId, shown);
    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->arrowColour = shown;
        arrow->repaint();
    }
}

void DropdownListContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    lookAndFeel.greyedOut = shouldBeGreyedOut;
    // Setting the current accent again redraws everything with the new greyed-out state.
    setAccentColour (accentColour);
}

void DropdownListContainer::setItemColours (const std::vector<juce::Colour>& colours)
{
    useItemColours = true;
    // From here on, accent changes leave the item colours alone.
    itemColours = colours;
    rebuildItems();
}

void DropdownListContainer::setShowArrows (bool shouldShowArrows)
{
    showArrows = shouldShowArrows;
    previousButton.setVisible (showArrows);
    nextButton.setVisible (showArrows);
    // The label is laid out again so it takes or gives back the arrows' width.
    resized();
}

void DropdownListContainer::stepTo (int index)
{
    selectedIndex = index;
    // An arrow step joins the current undo transaction.
    binding.setValue (0, (float) index);
}

void DropdownListContainer::stepForward()
{
    const int count = itemTexts.size();
    if (count == 0)
        return;
    const int next = selectedIndex + 1;
    // With three items, index 2 wraps to 0, and an out-of-range index also starts at 0.
    stepTo (next >= count || next < 0 ? 0 : next);
}

void DropdownListContainer::stepBack()
{
    const int count = itemTexts.size();
    if (count == 0)
        return;
    const int previous = selectedIndex - 1;
    // Index 0 wraps to the last item, and an out-of-range index also goes there.
    stepTo (previous < 0 || previous >= count ? count - 1 : previous);
}

void DropdownListContainer::itemChosen()
{
    const int index = comboBox.getSelectedId() - 1;
    selectedIndex = index;
    auto* host = binding.getHostParameter (0);
    if (host == nullptr)
        return;
    // A value that already matches the choice is not sent, so it does not make a new undo step.
    if (host->convertFrom0to1 (host->getValue()) != (float) index)
        binding.setFromUser (0, (float) index);
}

void DropdownListContainer::resized()
{
    UIContainer::resized();
    const float sw = UIScaleMetrics::strokeWidth();
    const int width = getWidth();
    const int top = (int) labelRowHeight;
    const int avail = getHeight() - top;
    // The arrow width is the smallest of 18 stroke widths, 80% of the row height and a quarter of
    // the width. It is 0 when the arrows are hidden.
    const int aw = showArrows ? (int) std::min (std::min (18.0f * sw, 0.8f * (float) avail), 0.25f * (float) width) : 0;

    previousButton.setBounds ((int) (2.0f * sw), top, aw, avail);
    nextButton.setBounds (width - aw, top, aw, avail);
    valueLabel.setBounds ((int) ((float) aw + 2.0f * sw), top, (int) ((float) width - 2.0f * (float) aw - 4.0f * sw),
                          (int) ((float) avail - 2.0f * sw));
    valueLabel.setFont (getUIFont());
    // The combo box fills the whole row. The arrows are added after it and sit on top to take
    // their own clicks, and the label lets clicks pass through to it.
    comboBox.setBounds (0, top, width, avail);
}
