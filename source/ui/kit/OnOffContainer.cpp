/*
 * Builds a single toggle cell. The constructor picks its texts and styling, and attach registers
 * the binding for the one parameter. Refresh copies pending host values into state and the button,
 * and a click goes through toggle to write 0 or 1 back, which later returns through refresh.
 */
#include "OnOffContainer.h"

OnOffContainer::OnOffContainer (Parameter* switchParameter, std::string containerName, std::vector<std::string> options)
    : UIContainer (switchParameter, std::move (containerName))
{
    // A null parameter, or a default of 0, starts the button in its normal state.
    const bool onByDefault = switchParameter != nullptr && switchParameter->defaultValue != 0.0f;
    button.setState (onByDefault ? juce::Button::buttonDown : juce::Button::buttonNormal);
    if (options.size() == 2)
    {
        lookAndFeel.onText = options[0];
        lookAndFeel.offText = options[1];
    }
    else if (options.size() == 1)
    {
        lookAndFeel.onText = options[0];
        lookAndFeel.offText = options[0];
    }
    // Copies the base's colour and greying into the look and feel, which setAccentColour and
    // setGreyedOut keep in step afterwards.
    lookAndFeel.accentColour = accentColour;
    lookAndFeel.greyedOut = greyedOut;
    button.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (button);
    needsRefresh = true;
    button.onClick = [this] { toggle(); };
}

OnOffContainer::~OnOffContainer()
{
    // Detaching first means no host callback writes into the binding during teardown. The look and
    // feel is declared after the button, so it is destroyed before it, and the button must stop
    // pointing at it.
    binding.detach();
    button.setLookAndFeel (nullptr);
}

void OnOffContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    if (parameter != nullptr)
        binding.attach (tree, { juce::String (parameter->id) });
}

bool OnOffContainer::isOnAt (float plainValue) const
{
    return roundToIndex (plainValue) != 0;
}

void OnOffContainer::refresh()
{
    binding.applyPending ([this] (size_t, float value) {
        // The state follows the host, so a click's own write arrives here as well and sets the
        // button again.
        state = isOnAt (value);
        button.setToggleState (state, juce::dontSendNotification);
    });
}

void OnOffContainer::toggle()
{
    binding.beginUserChange();
    // Flips the last stored state instead of reading the button. setValue skips notifying the host
    // when the parameter already holds the value.
    state = ! state;
    binding.setValue (0, state ? 1.0f : 0.0f);
}

void OnOffContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    lookAndFeel.accentColour = colour;
    button.repaint();
}

void OnOffContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    lookAndFeel.greyedOut = shouldBeGreyedOut;
    button.repaint();
}

void OnOffContainer::resized()
{
    UIContainer::resized();
    // The button fills the area under the label row, inside the margins.
    const float left = getLeftMargin();
    const float top = getTopMargin();
    button.setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                      (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
