#pragma once

#include "ui/kit/UIContainer.h"
#include "MultiCurvesComponent.h"

#include <string>

// Self-contained scrolling curves in a frame. Bound to a UI-only parameter, it reads no host
// parameter and no engine value. It keeps no title row: the curves start at the top margin.
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer (ParameterUI* uiParameter, std::string containerName);
    ~MultiOscilloscopeContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState&) override {}
    // The curves animate themselves.
    void refresh() override {}

    MultiCurvesComponent curves;
};
