#pragma once

#include "ui/kit/UIContainer.h"
#include "GrainsComponent.h"
#include "GranulizerViewBackground.h"

#include <string>

// A perspective floor grid under an animated frame. Bound to a UI-only parameter, it reads no
// host parameter and no engine value; the editor never needs to refresh it.
class GranulizerViewContainer : public UIContainer
{
public:
    GranulizerViewContainer (ParameterUI* uiParameter, std::string containerName);
    ~GranulizerViewContainer() override;

    // Draws nothing of its own (no connector ticks).
    void paint (juce::Graphics&) override {}
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState&) override {}

    GranulizerViewBackground background;
    GrainsComponent grains;
};
