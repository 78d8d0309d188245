#pragma once

#include "ButtonLookAndFeel.h"
#include "ParameterListenerBinding.h"
#include "UIContainer.h"

#include <string>
#include <vector>

// One toggle bound to a parameter as a parameter listener: on while the value rounds to anything
// but 0. A click opens a new undo transaction and sets the parameter to 1 or 0.
class OnOffContainer : public UIContainer
{
public:
    // Two options are the on and off texts, one option is both; otherwise the toggle shows ON and OFF.
    OnOffContainer (Parameter* switchParameter, std::string containerName, std::vector<std::string> options);
    ~OnOffContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void resized() override;

    // The user's click: flips the state and sets the parameter.
    virtual void toggle();

    juce::ToggleButton button;
    ParameterListenerBinding binding;
    // The state last taken from the parameter or set by a click.
    bool state = false;
    ButtonLookAndFeel lookAndFeel;

protected:
    // Whether a plain value of the parameter turns the switch on.
    virtual bool isOnAt (float plainValue) const;
};
