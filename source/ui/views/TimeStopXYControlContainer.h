#pragma once

#include "ui/kit/XYControlContainer.h"
#include "TimeStopXYControlView.h"

#include <string>

// A momentary XY pad over three parameters: x the ramp curve, y the ramp time, and a trigger that
// is on while the pad is pressed. The trigger is listened to like the two axes: a change only
// raises the view's dirty flag at the next refresh.
class TimeStopXYControlContainer : public XYControlContainer<TimeStopXYControlView>
{
public:
    TimeStopXYControlContainer (Parameter* x, Parameter* y, Parameter* trigger, std::string containerName);
    ~TimeStopXYControlContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;

    ParameterListenerBinding triggerBinding;
};
