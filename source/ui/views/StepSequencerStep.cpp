/*
 * A single step bar tied to one host parameter. attach registers a listener whose callback only
 * sets an atomic flag, and the destructor removes it again. A press records whether the step was
 * above its minimum and where it started; a drag past a small threshold sets the value from the
 * pointer's height, and a release without a drag flips the step between the ends of its range.
 */
#include "StepSequencerStep.h"

#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

StepSequencerStep::StepSequencerStep (Parameter* stepParameter, std::string title)
    : UIContainer (stepParameter, std::move (title))
{
}

StepSequencerStep::~StepSequencerStep()
{
    // The listener exists only after a successful attach.
    if (tree != nullptr)
        tree->removeParameterListener (juce::String (parameter->id), this);
}

void StepSequencerStep::attach (juce::AudioProcessorValueTreeState& newTree)
{
    // Attaching twice, or without a parameter, does nothing; a second tree is ignored.
    if (parameter == nullptr || tree != nullptr)
        return;
    const juce::String id (parameter->id);
    tree = &newTree;
    tree->addParameterListener (id, this);
    // Stays null when the tree has no parameter with this id, which disables painting and editing.
    hostParameter = tree->getParameter (id);
}

void StepSequencerStep::parameterChanged (const juce::String&, float)
{
    changed.store (true, std::memory_order_release);
}

float StepSequencerStep::proportion() const
{
    if (hostParameter == nullptr)
        return 0.0f;
    const auto& range = hostParameter->getNormalisableRange();
    // Snapping first keeps the bar on a legal step of the range.
    return range.convertTo0to1 (range.snapToLegalValue (plainValueOf (*hostParameter)));
}

void StepSequencerStep::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float e = proportion();
    g.setColour (colour.withAlpha ((juce::uint8) 0x66));
    // The fill rises from the bottom edge to a height of the proportion times the view height.
    g.fillRect (0.0f, (1.0f - e) * h, w, e * h);
    g.setColour (colour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), UIScaleMetrics::strokeWidth());
}

void StepSequencerStep::mouseDown (const juce::MouseEvent& event)
{
    UIContainer::mouseDown (event);
    if (event.mods.isRightButtonDown() || hostParameter == nullptr)
        return;
    beginUndoTransaction (tree);
    dragged = false;
    // Decides what a plain click will toggle to in mouseUp.
    wasOn = plainValueOf (*hostParameter) > hostParameter->getNormalisableRange().start;
    pressY = event.getEventRelativeTo (this).position.y;
}

void StepSequencerStep::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || hostParameter == nullptr || getHeight() <= 0)
        return;
    const float y = event.getEventRelativeTo (this).position.y;
    const float h = (float) getHeight();
    // Movements of at most half a percent of the height are ignored: at h = 200 a one-pixel wobble
    // keeps it a click.
    if (std::abs (std::round (y - pressY)) / h <= 0.005f)
        return;
    dragged = true;
    // The top of the view gives the maximum, the bottom the minimum, and pointer positions outside
    // are clamped.
    setPlainValue (*hostParameter, hostParameter->convertFrom0to1 (std::clamp (1.0f - y / h, 0.0f, 1.0f)));
}

void StepSequencerStep::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || hostParameter == nullptr || dragged)
        return;
    setPlainValue (*hostParameter, hostParameter->convertFrom0to1 (wasOn ? 0.0f : 1.0f));
}
