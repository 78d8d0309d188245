/*
 * Shows a UI parameter's display values as a row of lights. attach finds the parameter's cells,
 * and each tick refresh copies them, or in decay mode flashes and fades them, into the view's
 * levels.
 */
#include "LEDContainer.h"

#include "DisplayCells.h"

#include <algorithm>

LEDContainer::LEDContainer (ParameterUI* ledParameter, std::string containerName)
    : UIContainer (ledParameter, std::move (containerName)), view (std::make_unique<LEDView>())
{
    addAndMakeVisible (*view);
    // The lights are polled on each tick, and no host parameter is bound.
    needsRefresh = true;
}

void LEDContainer::attach (juce::AudioProcessorValueTreeState&)
{
    if (parameter == nullptr)
        return;
    view->values = displayCells.cellsFor (parameter->index).values;
    // valueCount is 0 when the parameter has no cells, so refresh then reads nothing.
    view->valueCount = view->values != nullptr ? parameter->displayValueCount : 0;
}

void LEDContainer::refresh()
{
    auto& v = *view;
    // Lights beyond the parameter's display values have nothing to read and stay dark.
    const int lights = std::min ({ v.count, v.valueCount, (int) v.levels.size() });
    bool changed = false;
    for (int i = 0; i < lights; ++i)
    {
        auto& cell = v.values[i];
        auto& level = v.levels[(size_t) i];
        // In decay mode a positive value sets a light's brightness, and the light then fades on
        // its own.
        if (v.decayMode)
        {
            float value = cell.load (std::memory_order_relaxed);
            // A dark light with no new flash is left alone and does not cause a repaint.
            if (level <= 0.0f && value <= 0.0f)
                continue;
            // A flash is consumed by exchange, so one the engine writes meanwhile is never lost.
            if (value > 0.0f)
                value = cell.exchange (0.0f, std::memory_order_relaxed);
            if (value > 0.0f)
                level = value;
            else
                level = std::max (level - (1.2f - level * level * level * level) * 0.6f, 0.0f);
            changed = true;
        }
        else
        {
            // Outside decay mode a light simply shows its cell's current value.
            const float value = cell.load (std::memory_order_relaxed);
            if (level != value)
            {
                level = value;
                changed = true;
            }
        }
    }
    // The view repaints only when a level changed.
    if (changed)
        view->repaint();
}

void LEDContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
    view->repaint();
}

void LEDContainer::resized()
{
    UIContainer::resized();
    // The view fills the area inside the margins, below the label row.
    const float left = getLeftMargin();
    const float top = getTopMargin();
    view->setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                     (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
