/*
 * Draws the preset panel's buttons from each button's own colour ids. Text buttons get a rounded
 * fill and outline, and toggles get a pill with an optional outline and white centred text. Fonts
 * scale with the button or label height.
 */
#include "PresetButtonLookAndFeel.h"

#include "UIFont.h"

#include <algorithm>

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto c = button.findColour (juce::TextButton::buttonColourId);
    // A pressed button takes the on colour outright; hovering only brightens the normal colour.
    if (shouldDrawButtonAsDown)
        c = button.findColour (juce::TextButton::buttonOnColourId);
    else if (shouldDrawButtonAsHighlighted)
        c = c.brighter (0.08f);

    const juce::Rectangle<float> area (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());
    // Uses integer division, so a 30-pixel button gets a corner of 7.
    const auto corner = (float) (button.getHeight() / 4);
    g.setColour (c);
    g.fillRoundedRectangle (area, corner);

    auto outline = button.findColour (juce::TextButton::textColourOnId);
    // A disabled button keeps its fill and only dims its outline.
    if (! button.isEnabled())
        outline = outline.darker (0.4f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, corner, 2.0f);
}

juce::Font PresetButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return getUIFontWithHeight (0.7f * (float) buttonHeight);
}

void PresetButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    auto c = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                        : juce::TextButton::buttonColourId);
    if (shouldDrawButtonAsHighlighted)
        c = c.brighter (0.08f);

    const int height = button.getHeight();
    // Insets the pill by 2 pixels on each side and 1 at top and bottom. The clamp gives a tiny
    // button an empty area rather than a negative one.
    const juce::Rectangle<float> area (2.0f, 1.0f, (float) std::max (0, button.getWidth() - 4), (float) std::max (0, height - 2));
    // A radius of half the inner height rounds the ends into semicircles.
    const auto corner = (float) ((height - 2) / 2);
    g.setColour (c);
    g.fillRoundedRectangle (area, corner);

    const auto outline = button.findColour (juce::TextButton::textColourOffId);
    // A fully transparent outline colour means no outline is drawn.
    if (outline != juce::Colour (0x00000000))
    {
        g.setColour (outline);
        g.drawRoundedRectangle (area, corner, 0.04f * (float) (height - 2));
    }

    auto font = getUIFont();
    // The UI font keeps its height unless that exceeds 80% of the inner height, and the text may
    // wrap onto two lines.
    font.setHeight (std::min (font.getHeight(), 0.8f * (float) (height - 2)));
    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawFittedText (button.getButtonText(), area.toNearestInt(), juce::Justification::centred, 2);
}

juce::Font PresetButtonLookAndFeel::getLabelFont (juce::Label& label)
{
    return getUIFontWithHeight (0.8f * (float) label.getHeight());
}
