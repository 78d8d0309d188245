/*
 * Wires a time-stop pad to its x, y and trigger parameters. The constructor hands the trigger to
 * the view, attach binds it to the tree after the two axes, and refresh turns a pending trigger
 * change into a redraw before the base refresh runs.
 */
#include "TimeStopXYControlContainer.h"

TimeStopXYControlContainer::TimeStopXYControlContainer (Parameter* x, Parameter* y, Parameter* trigger, std::string containerName)
    : XYControlContainer<TimeStopXYControlView> (x, y, std::move (containerName))
{
    view->triggerParameter = trigger;
    // Without a trigger no info is made, so attach skips the binding and the view keeps a null
    // host parameter.
    if (trigger != nullptr)
        view->triggerInfo = std::make_unique<ParameterInfo> (*trigger);
}

TimeStopXYControlContainer::~TimeStopXYControlContainer()
{
    triggerBinding.detach();
}

void TimeStopXYControlContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    XYControlContainer<TimeStopXYControlView>::attach (tree);
    if (view->triggerInfo == nullptr)
        return;
    triggerBinding.attach (tree, { juce::String (view->triggerInfo->id) });
    view->triggerHostParameter = triggerBinding.getHostParameter (0);
}

void TimeStopXYControlContainer::refresh()
{
    // The callback ignores the values, because only whether anything was pending matters; the view
    // reads the trigger from its host parameter when it draws.
    if (triggerBinding.applyPending ([] (size_t, float) {}))
        view->dirty = true;
    XYControlContainer<TimeStopXYControlView>::refresh();
}
