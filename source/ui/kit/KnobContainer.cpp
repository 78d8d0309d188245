#include "KnobContainer.h"

#include "DisplayCells.h"
#include "UIScaleMetrics.h"

#include <algorithm>

KnobContainer::KnobContainer (Parameter* knobParameter, std::string containerName, std::vector<std::string> options)
    : SliderContainer (knobParameter, std::move (containerName), std::move (options))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

void KnobContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    SliderContainer::attach (tree);
    if (feedback == nullptr)
        return;
    feedbackDisplay = displayCells.cellsFor (feedback->index).values;
    // The dot is polled even when the knob's own parameter has no display value.
    if (feedbackDisplay != nullptr)
        needsRefresh = true;
}

void KnobContainer::refresh()
{
    SliderContainer::refresh();
    if (feedbackDisplay == nullptr)
        return;

    float a = feedbackDisplay->load (std::memory_order_relaxed);
    // A positive value is a one-shot event: consumed by exchange, so that one the engine writes
    // between the read and the reset is never lost.
    if (a > 0.0f)
        a = feedbackDisplay->exchange (0.0f, std::memory_order_relaxed);

    if (activity > 0.0f)
        activity = a > 0.0f ? a : std::max (activity - (1.2f - activity * activity * activity * activity) * 0.2f, a);
    else if (a > 0.0f)
        activity = a;
    else
        return;
    repaint();
}

void KnobContainer::paint (juce::Graphics& g)
{
    SliderContainer::paint (g);
    if (feedbackDisplay == nullptr)
        return;
    const auto bounds = slider.getBounds();
    const float r = (float) std::min (bounds.getWidth() / 2, bounds.getHeight() / 2) - 2.0f * UIScaleMetrics::sideMargin();
    const float d = 0.24f * r;
    g.setColour (accentColour.withAlpha (std::clamp (activity * 0.6f + 0.4f, 0.0f, 1.0f)));
    g.fillEllipse ((float) (bounds.getX() + bounds.getWidth() / 2) + r - d, (float) (bounds.getY() + bounds.getHeight() / 2) - r, d, d);
}
