/*
 * Connects a band view to two host parameters. attach gives the view the value tree and the float
 * parameters and registers the parameter ids with the binding. refresh applies the binding's
 * pending changes and also polls the two engine cells behind displayValues, repainting only on
 * change. Accent and greyed-out state are copied into the view so that it can paint on its own. A
 * right click opens the control editor for the parameters that exist.
 */
#include "MultibandCompressorBandContainer.h"

namespace
{
juce::AudioParameterFloat* floatParameter (juce::AudioProcessorValueTreeState& tree, const Parameter* p)
{
    // The result is null when the Parameter is null, when the tree has no such id, or when the
    // parameter found is not a float parameter.
    return p != nullptr ? dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (p->id)) : nullptr;
}
} // namespace

MultibandCompressorBandContainer::MultibandCompressorBandContainer (Parameter* lower, Parameter* upper, std::string bandName)
    : UIContainer (lower, std::move (bandName)), lowerParameter (lower), upperParameter (upper)
{
    addAndMakeVisible (view);
}

MultibandCompressorBandContainer::~MultibandCompressorBandContainer()
{
    binding.detach();
}

void MultibandCompressorBandContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    view.tree = &tree;
    std::vector<juce::String> ids;
    // Null parameters are skipped, so the binding is given zero, one or two ids.
    for (auto* p : { lowerParameter, upperParameter })
        if (p != nullptr)
            ids.push_back (juce::String (p->id));
    binding.attach (tree, ids);
    view.lowerParameter = floatParameter (tree, lowerParameter);
    view.upperParameter = floatParameter (tree, upperParameter);
}

void MultibandCompressorBandContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view.accentColour = colour;
}

void MultibandCompressorBandContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    view.greyedOut = shouldBeGreyedOut;
}

void MultibandCompressorBandContainer::refresh()
{
    if (displayValues != nullptr)
    {
        const float marker = displayValues[0].load (std::memory_order_relaxed);
        const float level = displayValues[1].load (std::memory_order_relaxed);
        // The comparison is exact, so any change in either value, however small, repaints, and
        // equal values cost nothing.
        if (marker != view.markerValue || level != view.levelValue)
        {
            view.markerValue = marker;
            view.levelValue = level;
            view.repaint();
        }
    }
    // The values themselves are read from the host parameters when painting.
    if (binding.applyPending ([] (size_t, float) {}))
        view.repaint();
}

void MultibandCompressorBandContainer::mouseDown (const juce::MouseEvent& event)
{
    // Only a right click opens the editor, and only when a delegate is set; other presses do
    // nothing here.
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlEditorItem> items;
    for (auto* p : { lowerParameter, upperParameter })
        if (p != nullptr)
            items.emplace_back (juce::String (makeDisplayName (p->id)), p);
    if (! items.empty())
        delegate->showControlEditor (std::move (items));
}

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    // The view starts below the band's label row and loses the margins on every side.
    view.setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                    (int) ((float) getHeight() - labelRowHeight - top - getBottomMargin()));
}
