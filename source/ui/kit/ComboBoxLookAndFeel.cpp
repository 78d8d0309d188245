/*
 * Styles a drop-down list: the box draws nothing and leaves its label where it is. The pop-up is a
 * dark background under a translucent menuColour gradient. Each item is a block of menuColour at
 * 70% alpha with white centred text.
 */
#include "ComboBoxLookAndFeel.h"

#include "UIFont.h"

// Draws nothing, so only the list's own label shows.
void ComboBoxLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getUIFontWithHeight (20.0f);
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&)
{
}

juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Long lists spread over columns of up to 19 items.
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label).withMinimumNumColumns (box.getNumItems() / 20 + 1);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The opaque fill gives the translucent gradient a fixed base; the gradient runs from 25%
    // alpha at the top to 5% at the bottom.
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.setGradientFill (juce::ColourGradient (menuColour.withAlpha (0.25f), 0.0f, 0.0f, menuColour.withAlpha (0.05f), 0.0f,
                                             (float) height, false));
    g.fillRect (0, 0, width, height);
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable* icon, const juce::Colour* textColour)
{
    auto c = textColour != nullptr ? *textColour : menuColour;
    // The current choice keeps its full colour; the others are dimmed unless under the pointer.
    if (! isTicked)
        c = isHighlighted ? c.brighter (0.2f) : c.darker (1.0f);
    // The 70% alpha lets the background gradient show through each block.
    g.setColour (c.withAlpha (0.7f));
    g.fillRect (area);

    // An item with an icon shows the icon in place of its text.
    if (icon != nullptr)
    {
        icon->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight()),
                          juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colours::white);
    g.drawText (text, area, juce::Justification::centred, true);
}

void ComboBoxLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name)
{
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colours::white);
    g.drawText (name, area, juce::Justification::centredLeft, true);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return getUIFontWithHeight (22.0f);
}
