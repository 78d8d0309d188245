#pragma once

#include "ButtonLookAndFeel.h"
#include "ParameterListenerBinding.h"
#include "UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// One toggle per choice in one radio group, bound as a parameter listener: the parameter holds
// the chosen index (or index / (count - 1) when normalised). A click opens a new undo transaction
// and sets the parameter once.
class RadioContainer : public UIContainer
{
public:
    // One button per option; with none, one per integer value of the parameter's range, labelled
    // by its text callback.
    RadioContainer (Parameter* choiceParameter, std::string containerName, std::vector<std::string> options);
    ~RadioContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;
    void resized() override;

    // The parameter holds index / (count - 1) instead of the index.
    bool normalised = false;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel lookAndFeel;
    ParameterListenerBinding binding;
    // In the stacked layout the buttons are no wider than the area below the title is high.
    bool square = false;
    // Buttons side by side instead of stacked.
    bool horizontal = false;
    int selectedIndex = 0;

private:
    void addButton (const juce::String& text);
    void buttonClicked (size_t index);
};
