/*
 * Hosts a slider bound to one host parameter by the framework's slider attachment and drawn by a
 * look and feel that can mark the engine's modulated value. attach makes the attachment and
 * fetches the parameter's display cells; refresh then polls them and repaints only when the value
 * moves. Colour, greying and modulation changes clear the look and feel's cached paths so the next
 * paint rebuilds them.
 */
#include "SliderContainer.h"

#include "DisplayCells.h"

SliderContainer::SliderContainer (Parameter* sliderParameter, std::string containerName, std::vector<std::string> options)
    : UIContainer (sliderParameter, std::move (containerName))
{
    lookAndFeel.valueTexts = std::move (options);
    lookAndFeel.valueTextParameter = sliderParameter;
    lookAndFeel.accentColour = accentColour;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (slider);
}

SliderContainer::~SliderContainer()
{
    // Members are destroyed in reverse order, so without this the attachment would outlive the
    // slider it is attached to.
    sliderAttachment.reset();
    slider.setLookAndFeel (nullptr);
}

void SliderContainer::setParameter (ParameterBase* newParameter)
{
    UIContainer::setParameter (newParameter);
    // A parameter that is not a Parameter leaves the look and feel without one, so only the
    // options or a fixed text can be shown.
    lookAndFeel.valueTextParameter = dynamic_cast<Parameter*> (newParameter);
}

void SliderContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // An id the tree does not know leaves the slider unbound and without display cells.
    if (parameter == nullptr || tree.getParameter (parameter->id) == nullptr)
        return;
    sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameter->id, slider);
    const auto cells = displayCells.cellsFor (parameter->index);
    displayValue = cells.values;
    modulatedFlag = cells.modulated;
    if (displayValue != nullptr)
        needsRefresh = true;
}

void SliderContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    lookAndFeel.accentColour = colour;
    lookAndFeel.clearPaths();
    repaint();
    slider.repaint();
}

void SliderContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    lookAndFeel.greyedOut = shouldBeGreyedOut;
    lookAndFeel.clearPaths();
    repaint();
    slider.repaint();
}

void SliderContainer::refresh()
{
    // The cells are allocated once per kernel and never move, so those found at attach stay valid.
    if (! showModulation || displayValue == nullptr || modulatedFlag == nullptr)
        return;
    const float v = displayValue->load (std::memory_order_relaxed);
    // Compared exactly: a change of the modulated flag alone is picked up only with the next
    // change of value.
    if (v == lastDisplayValue)
        return;
    lastDisplayValue = v;
    lookAndFeel.modulated = modulatedFlag->load (std::memory_order_relaxed);
    lookAndFeel.modulatedValue = v;
    lookAndFeel.clearPaths();
    repaint();
    slider.repaint();
}

void SliderContainer::resized()
{
    UIContainer::resized();
    // A rotary knob ignores the margins and uses the whole component.
    const bool knob = slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag;
    const float left = knob ? 0.0f : getLeftMargin();
    const float right = knob ? 0.0f : getRightMargin();
    const float top = knob ? 0.0f : getTopMargin();
    const float bottom = knob ? 0.0f : getBottomMargin();

    const float w0 = (float) getWidth() - left - right;
    // Narrow example: 60.7 pixels and a title row of 12 give 60 - 12 + 6 = 54; the slider is
    // centred and starts below the title row.
    const float sliderWidth = narrow ? (float) (int) w0 - labelRowHeight + 6.0f : w0;
    const float sliderHeight = (float) (int) ((float) getHeight() - top - bottom) - labelRowHeight;
    const int w = std::max ((int) sliderWidth, 0);
    slider.setBounds ((getWidth() - w) / 2, (int) (labelRowHeight + top), w, std::max ((int) sliderHeight, 0));
}
