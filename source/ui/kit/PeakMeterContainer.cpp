/*
 * Connects a peak meter view to the display values. attach points the view at the parameter's
 * cells in displayCells. refresh copies up to two values into the view's shown array and repaints
 * only when one changed or the stereo setting flipped. resized gives the view the area under the
 * label row.
 */
#include "PeakMeterContainer.h"

#include "DisplayCells.h"

#include <algorithm>

PeakMeterContainer::PeakMeterContainer (ParameterUI* meterParameter, std::string containerName)
    : UIContainer (meterParameter, std::move (containerName)), view (std::make_unique<PeakMeterView>())
{
    addAndMakeVisible (*view);
    needsRefresh = true;
}

void PeakMeterContainer::attach (juce::AudioProcessorValueTreeState&)
{
    if (parameter == nullptr)
        return;
    view->values = displayCells.cellsFor (parameter->index).values;
    // No cells means a count of zero, so refresh reads no values.
    view->valueCount = view->values != nullptr ? parameter->displayValueCount : 0;
}

void PeakMeterContainer::refresh()
{
    bool changed = false;
    // Switching stereo changes how many bars are drawn, so it forces a repaint even when no value
    // moved.
    if (view->stereo != view->lastStereo)
    {
        view->lastStereo = view->stereo;
        changed = true;
    }
    // A stereo meter over a parameter with one display value keeps its second bar as it was.
    const int bars = std::min (view->stereo ? 2 : 1, view->valueCount);
    for (int i = 0; i < bars; ++i)
    {
        const float v = view->values[i].load (std::memory_order_relaxed);
        // Shown values start at -1, so the first reading other than -1 triggers a repaint.
        if (view->shown[i] != v)
        {
            view->shown[i] = v;
            changed = true;
        }
    }
    if (changed)
        view->repaint();
}

void PeakMeterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
    view->repaint();
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    view->setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                     (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
