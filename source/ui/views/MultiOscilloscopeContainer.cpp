#include "MultiOscilloscopeContainer.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer (ParameterUI* uiParameter, std::string containerName)
    : UIContainer (uiParameter, std::move (containerName))
{
    addAndMakeVisible (curves);
    needsRefresh = true;
}

MultiOscilloscopeContainer::~MultiOscilloscopeContainer() = default;

void MultiOscilloscopeContainer::resized()
{
    // The width loses the top margin, not the right one: the gap on the right is twice the left.
    const float left = getLeftMargin();
    const float top = getTopMargin();
    curves.setBounds ((int) left, (int) top, (int) ((float) getWidth() - top - left),
                      (int) ((float) getHeight() - top - getBottomMargin()));
}
