/*
 * Shows a band set by a lower and an upper frequency parameter. The constructor fills the view's
 * parameter data, attach binds both host parameters as slots 0 and 1, and each refresh turns
 * pending values into thumb positions before it redraws.
 */
#include "DoubleSliderContainer.h"

DoubleSliderContainer::DoubleSliderContainer (Parameter* lower, Parameter* upper, std::string containerName)
    : UIContainer (lower, std::move (containerName)), view (std::make_unique<DoubleSliderView>())
{
    addAndMakeVisible (*view);
    // The container is polled on each tick, which is how bound values reach the view.
    needsRefresh = true;
    view->lowerParameter = lower;
    view->upperParameter = upper;
    // An info exists only for a non-null parameter, and attach, refresh and the right click all
    // need both.
    if (lower != nullptr)
        view->lowerInfo = std::make_unique<ParameterInfo> (*lower);
    if (upper != nullptr)
        view->upperInfo = std::make_unique<ParameterInfo> (*upper);
}

DoubleSliderContainer::~DoubleSliderContainer()
{
    binding.detach();
}

void DoubleSliderContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // Without both infos the container binds nothing, and the view's host parameters stay null.
    if (view->lowerInfo == nullptr || view->upperInfo == nullptr)
        return;
    // The order of the ids sets the slots: 0 is the lower edge and 1 the upper, as the refresh
    // callback expects.
    binding.attach (tree, { juce::String (view->lowerInfo->id), juce::String (view->upperInfo->id) });
    view->lowerHostParameter = binding.getHostParameter (0);
    view->upperHostParameter = binding.getHostParameter (1);
    view->tree = &tree;
    refresh();
}

void DoubleSliderContainer::refresh()
{
    // The callback runs once for each slot whose value changed and converts the value in hertz
    // into a proportion of the width on that edge's own scale.
    binding.applyPending ([this] (size_t slot, float value) {
        if (slot == 0)
            view->lowerPosition = DoubleSliderView::proportionOf (value, *view->lowerInfo);
        else
            view->upperPosition = DoubleSliderView::proportionOf (value, *view->upperInfo);
        view->dirty = true;
    });
    // The labels are updated and the view repainted only after a change, so idle ticks cost
    // nothing.
    if (! view->dirty)
        return;
    view->updateLabels();
    view->repaint();
    view->dirty = false;
}

void DoubleSliderContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    view->greyedOut = shouldBeGreyedOut;
    view->repaint();
}

void DoubleSliderContainer::mouseDown (const juce::MouseEvent& event)
{
    // Only a right click opens the control editor, and only when a delegate and both infos exist.
    if (! event.mods.isRightButtonDown() || delegate == nullptr || view->lowerInfo == nullptr || view->upperInfo == nullptr)
        return;
    delegate->showControlEditor ({ ControlEditorItem (juce::String (makeDisplayName (view->lowerInfo->id)), view->lowerParameter),
                                   ControlEditorItem (juce::String (makeDisplayName (view->upperInfo->id)), view->upperParameter) });
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    // The view fills the area inside the margins, below the label row.
    const float left = getLeftMargin();
    const float top = getTopMargin();
    view->setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                     (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
