#pragma once

#include "ButtonLookAndFeel.h"
#include "SimpleButtonContainerDelegate.h"
#include "UIContainer.h"

#include <string>

// A push button that is bound to nothing and only reports its clicks to its button delegate.
class SimpleButtonContainer : public UIContainer, private juce::Button::Listener
{
public:
    // The button shows the name as given; the container has no title row.
    SimpleButtonContainer (Parameter* buttonParameter, std::string containerName);
    ~SimpleButtonContainer() override;

    void attach (juce::AudioProcessorValueTreeState&) override {}
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void resized() override;

    // Told about clicks; not owned, may be null.
    SimpleButtonContainerDelegate* buttonDelegate = nullptr;
    juce::TextButton button;
    ButtonLookAndFeel lookAndFeel;

private:
    void buttonClicked (juce::Button*) override;
};
