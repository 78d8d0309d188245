#pragma once

#include "ComboBoxLookAndFeel.h"
#include "CustomArrowButton.h"
#include "ParameterListenerBinding.h"
#include "UIContainer.h"

#include <string>
#include <vector>

// A choice parameter shown as its current choice's text between a previous and a next arrow, with
// a pop-up of all choices drawn as coloured blocks. The combo box only holds the items and opens
// the pop-up; the text is a label of the container's own. Bound as a parameter listener.
class DropdownListContainer : public UIContainer
{
public:
    DropdownListContainer (ParameterBase* parameter, std::string name, std::vector<std::string> optionNames,
                           std::vector<juce::Colour> itemColours);
    ~DropdownListContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void resized() override;

    // One colour per item; from then on the items keep their colours when the accent changes.
    void setItemColours (const std::vector<juce::Colour>& colours);

    // Shows or hides the previous and next arrows; without them the text takes their space.
    void setShowArrows (bool shouldShowArrows);

    // The previous and next arrows: one item on, wrapping at either end, in the current undo
    // transaction. Nothing happens without items.
    void stepForward();
    void stepBack();

    // The combo box's change: the item chosen in the pop-up becomes the parameter's value, in an
    // undo transaction of its own; choosing the current item changes nothing.
    void itemChosen();

    // "LowPass" gives "Low Pass": a space before every inner capital, letters unchanged.
    static juce::String readableText (const std::string& optionName);

    // Null when the bound parameter is a ParameterUI.
    Parameter* choiceParameter = nullptr;
    bool useItemColours = false;
    ComboBoxLookAndFeel lookAndFeel;
    juce::StringArray itemTexts;
    std::vector<juce::Colour> itemColours;
    int selectedIndex = 0;
    // The first item is to be shown (a list bound to no host parameter).
    bool dirty = false;
    bool showArrows = true;
    juce::Label valueLabel;
    juce::ComboBox comboBox;
    CustomArrowButton previousButton { "previous", 0.5f, juce::Colour (0xff00b8f8) };
    CustomArrowButton nextButton { "next", 0.0f, juce::Colour (0xff00b8f8) };

    ParameterListenerBinding binding;

private:
    void rebuildItems();
    void stepTo (int index);
};
