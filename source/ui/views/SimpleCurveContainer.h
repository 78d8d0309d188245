#pragma once

#include "ui/kit/RadioContainer.h"
#include "ui/kit/UIContainer.h"
#include "SimpleCurveView.h"

#include <memory>
#include <string>

// The editor of a controller's response curve (mod wheel, pressure, slide): the curve view, the
// controller's current value as a dot, and, when a mode parameter is given, a small switch between
// unipolar and bipolar drawing in the view's corner.
class SimpleCurveContainer : public UIContainer, private juce::AudioProcessorValueTreeState::Listener
{
public:
    // displayParameter: the controller's curved value as a display value, or null; modeParameter:
    // non-zero draws the curve over -1..1, or null.
    SimpleCurveContainer (ParameterBase* curve, std::string containerName, ParameterBase* displayParameter,
                          ParameterBase* modeParameter);
    ~SimpleCurveContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;

    std::unique_ptr<SimpleCurveView> view;
    std::unique_ptr<RadioContainer> mode;
    ParameterBase* displayParameter = nullptr;

private:
    // Any thread: only flags for the next refresh.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState* attachedTree = nullptr;
    juce::String curveId, modeId;
};
