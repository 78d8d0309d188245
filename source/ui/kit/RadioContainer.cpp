/*
 * Shows one toggle per choice of a parameter, all in one radio group, and keeps them in step with
 * that parameter through a listener binding. A click goes from a button's onClick to
 * buttonClicked, which turns the button's position into a value and hands it to the binding.
 * Values coming the other way wait in the binding until refresh applies them, switching the
 * matching toggle on without sending a click. One look and feel serves every button and copies the
 * container's accent colour and greyed-out state.
 */
#include "RadioContainer.h"

#include "UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

RadioContainer::RadioContainer (Parameter* choiceParameter, std::string containerName, std::vector<std::string> options)
    : UIContainer (choiceParameter, std::move (containerName))
{
    lookAndFeel.accentColour = accentColour;
    lookAndFeel.greyedOut = greyedOut;
    needsRefresh = true;
    if (! options.empty())
    {
        for (const auto& option : options)
            addButton (option);
    }
    else if (choiceParameter != nullptr && choiceParameter->textCallback)
    {
        // The bound is compared as a float, so a range of 0 to 3 gives four buttons labelled with
        // the callback's texts for 0, 1, 2 and 3.
        for (int i = (int) choiceParameter->minimum; (float) i <= choiceParameter->maximum; ++i)
            addButton (choiceParameter->textCallback (i));
    }
}

RadioContainer::~RadioContainer()
{
    binding.detach();
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void RadioContainer::addButton (const juce::String& text)
{
    // Read before the push, so the index captured by the click handler is the button's position in
    // buttons.
    const size_t index = buttons.size();
    auto button = std::make_unique<juce::ToggleButton> (text);
    addAndMakeVisible (*button);
    button->setLookAndFeel (&lookAndFeel);
    button->setRadioGroupId (1);
    button->onClick = [this, index] { buttonClicked (index); };
    buttons.push_back (std::move (button));
}

void RadioContainer::buttonClicked (size_t index)
{
    // Turning a button on turns the others of the group off, and each of them reports a click as
    // well; only the button that is now on stands for the user's click.
    if (! buttons[index]->getToggleState())
        return;
    const size_t count = buttons.size();
    // With five buttons the fourth (index 3) sends 3 / 4 = 0.75 when normalised and 3 otherwise; a
    // single normalised button sends 0 instead of dividing by zero.
    const float value = normalised ? (count > 1 ? (float) index / (float) (count - 1) : 0.0f) : (float) index;
    binding.setFromUser (0, value);
}

void RadioContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    if (parameter != nullptr)
        binding.attach (tree, { juce::String (parameter->id) });
}

void RadioContainer::refresh()
{
    binding.applyPending ([this] (size_t, float value) {
        const int count = (int) buttons.size();
        // Reverses buttonClicked: 0.75 with five buttons gives 4 * 0.75 = 3. A raw value is
        // clamped before truncation so the cast to int stays in range, and NaN or infinity selects
        // index 0.
        selectedIndex = normalised ? roundToIndex ((float) (count - 1) * value)
                                   : (std::isfinite (value) ? (int) std::trunc (std::clamp (value, -2.0e9f, 2.0e9f)) : 0);
        // A value outside the buttons turns no button on and leaves the toggles as they are.
        if (selectedIndex >= 0 && selectedIndex < count)
            buttons[(size_t) selectedIndex]->setToggleState (true, juce::dontSendNotification);
    });
}

void RadioContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    lookAndFeel.accentColour = colour;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    lookAndFeel.greyedOut = shouldBeGreyedOut;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::resized()
{
    UIContainer::resized();
    const size_t count = buttons.size();
    if (count == 0)
        return;
    const float n = (float) count;
    const float g = UIScaleMetrics::halfStrokeWidth();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const float row = labelRowHeight;

    float bw, bh;
    if (horizontal)
    {
        // Example: 200 pixels wide, margins of 4, three buttons and a gap of 1 give (200 - 8 - 2)
        // / 3 ≈ 63.3 pixels each, placed at x = 4, 68.3 and 132.7.
        bw = (width - left - right - (n - 1.0f) * g) / n;
        bh = height - row - top - bottom;
    }
    else
    {
        bw = width - left - right;
        if (square)
            bw = std::min (bw, height - row);
        bh = (height - row - top - bottom - (n - 1.0f) * g) / n;
    }

    for (size_t i = 0; i < count; ++i)
    {
        const float fi = (float) i;
        const float x = horizontal ? fi * bw + fi * g + left : (width - bw) / 2.0f;
        const float y = horizontal ? top + row : top + row + fi * bh + fi * g;
        buttons[i]->setBounds ((int) x, (int) y, (int) bw, (int) bh);
    }
}
