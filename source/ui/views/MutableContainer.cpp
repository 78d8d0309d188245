/*
 * Runs a mode-driven panel. The constructor builds every control hidden over the parameters,
 * setLayoutEntries picks which are shown and stacks them, and the mode table gives each layout
 * position a display mapping. Position k in the layout is also parameter k in the binding, so a
 * change reported at position k relabels the control in entry k, and a right click on entry k
 * edits parameter k. refresh drains the binding's pending changes before it lays out and refreshes
 * the shown controls.
 */
#include "MutableContainer.h"

#include <algorithm>

namespace
{
Parameter* parameterAt (const std::vector<Parameter*>& parameters, size_t i)
{
    // Past the end gives nullptr, which leaves the control built for that index unbound.
    return i < parameters.size() ? parameters[i] : nullptr;
}
} // namespace

MutableContainer::MutableContainer (std::vector<Parameter*> panelParameters, std::string containerName)
    : UIContainer (parameterAt (panelParameters, 0), std::move (containerName)), parameters (std::move (panelParameters))
{
    for (size_t i = 0; i < 3; ++i)
    {
        const auto title = std::to_string (i + 1);
        sliders[i] = std::make_unique<SliderContainer> (parameterAt (parameters, i), title, std::vector<std::string>());
        knobs[i] = std::make_unique<KnobContainer> (parameterAt (parameters, i), title, std::vector<std::string>());
    }
    // The scale choice and the switch both sit on the second parameter, as slider 2 and knob 2 do.
    scaleChoice = std::make_unique<RadioContainer> (parameterAt (parameters, 1), "", std::vector<std::string> { "Chrom", "Major", "Minor" });
    scaleChoice->normalised = true;
    onOffSwitch = std::make_unique<OnOffContainer> (parameterAt (parameters, 1), "", std::vector<std::string> { "ON", "OFF" });

    children = { sliders[0].get(), sliders[1].get(), sliders[2].get(), knobs[0].get(), knobs[1].get(),
                 knobs[2].get(),   scaleChoice.get(), onOffSwitch.get() };
    for (auto* control : children)
    {
        // Added hidden; only setLayoutEntries makes controls visible.
        addChildComponent (*control);
        control->setAccentColour (accentColour);
    }
    showLabel = false;
    labelRowHeight = 0.0f;
    titleLabel.setVisible (false);
    needsRefresh = true;
}

MutableContainer::~MutableContainer()
{
    binding.detach();
}

void MutableContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    for (auto* control : children)
    {
        control->displayCells = displayCells;
        control->attach (tree);
    }
    // A missing parameter still gets an empty id, so each binding position keeps the index of its
    // parameter.
    std::vector<juce::String> ids;
    for (auto* p : parameters)
        ids.push_back (p != nullptr ? juce::String (p->id) : juce::String());
    binding.attach (tree, ids);
}

void MutableContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto* control : children)
        control->setAccentColour (colour);
}

void MutableContainer::setLayoutEntries (std::vector<LayoutEntry> entries)
{
    layoutEntries = std::move (entries);
    for (auto* control : children)
        control->setVisible (false);
    for (const auto& entry : layoutEntries)
        if (entry.control != nullptr)
            entry.control->setVisible (true);
    layOutEntries();
}

void MutableContainer::layOutEntries()
{
    int sum = 0;
    // Example: weights 1, 2, 1 over 400 pixels give tops 0, 100 and 300 and heights 100, 200 and
    // 100. An entry with no control still takes its share.
    for (const auto& entry : layoutEntries)
        sum += entry.weight;
    if (sum <= 0)
        return;
    const float h = (float) getHeight();
    int before = 0;
    for (const auto& entry : layoutEntries)
    {
        if (entry.control != nullptr)
            entry.control->setBounds (0, std::max (0, (int) (h * (float) before / (float) sum)), getWidth(),
                                      std::max (0, (int) (h * (float) entry.weight / (float) sum)));
        before += entry.weight;
    }
}

void MutableContainer::resized()
{
    layOutEntries();
}

const MutableControlDescription* MutableContainer::descriptionAt (size_t position) const
{
    if (modeTable == nullptr)
        return nullptr;
    // Null when no table is set, when the current mode is not in it, or when the mode lists fewer
    // descriptions than position + 1.
    const auto mode = modeTable->find (currentMode);
    if (mode == modeTable->end() || position >= mode->second.size())
        return nullptr;
    return &mode->second[position];
}

float MutableContainer::toDisplayValue (const MutableControlDescription& description, float value) const
{
    if (description.toDisplay)
    {
        description.toDisplay (description.displayMinimum, description.displayMaximum, &value, 1);
        return value;
    }
    // Linear mapping: with a range of 20 to 200, a value of 0.5 shows as 110.
    return description.displayMinimum + (description.displayMaximum - description.displayMinimum) * value;
}

void MutableContainer::applyChange (size_t position, float value)
{
    if (position >= layoutEntries.size())
        return;
    const auto* description = descriptionAt (position);
    if (description == nullptr)
        return;
    const float shown = toDisplayValue (*description, value);
    // The target entry greys out while the host parameter at this position reads 0 in its plain
    // range.
    if (description->greyTarget >= 0 && (size_t) description->greyTarget < layoutEntries.size())
        if (auto* target = layoutEntries[(size_t) description->greyTarget].control)
            if (auto* host = binding.getHostParameter (position))
                target->setGreyedOut (host->convertFrom0to1 (host->getValue()) == 0.0f);
    // Only slider entries show the value, as text with one decimal followed by the unit. The
    // look-and-feel's paths are cleared before the repaint so the slider redraws with the new
    // text.
    if (auto* slider = dynamic_cast<SliderContainer*> (layoutEntries[position].control))
    {
        slider->lookAndFeel.fixedText = juce::String (shown, 1) + description->unitText;
        slider->lookAndFeel.clearPaths();
        slider->slider.repaint();
    }
}

void MutableContainer::refresh()
{
    binding.applyPending ([this] (size_t position, float value) { applyChange (position, value); });
    layOutEntries();
    for (const auto& entry : layoutEntries)
        if (entry.control != nullptr)
            entry.control->refresh();
}

void MutableContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    int sum = 0;
    for (const auto& entry : layoutEntries)
        sum += entry.weight;
    size_t position = 0;
    if (sum > 0)
    {
        const float y = event.getEventRelativeTo (this).position.y;
        const float h = (float) getHeight();
        int running = 0;
        // Picks the entry under the press: the first whose cumulative bottom lies below y, else
        // the last. With weights 1, 2, 1 over 400 pixels, y = 250 passes 100, then 300 > 250 gives
        // position 1. When the weights add up to 0 or less, position 0 is used.
        position = layoutEntries.size() - 1;
        for (size_t k = 0; k < layoutEntries.size(); ++k)
        {
            running += layoutEntries[k].weight;
            if (h * (float) running / (float) sum > y)
            {
                position = k;
                break;
            }
        }
    }
    const auto* description = descriptionAt (position);
    if (description == nullptr)
        return;
    // The editor item takes the mode's caption, unit, range and mappings, and the parameter's
    // default, or 0 when the parameter is missing.
    auto* p = parameterAt (parameters, position);
    ControlEditorItem item (juce::String (description->name), p);
    item.hasDisplayMapping = true;
    item.defaultValue = p != nullptr ? p->defaultValue : 0.0f;
    item.unitText = description->unitText;
    item.displayMinimum = description->displayMinimum;
    item.displayMaximum = description->displayMaximum;
    item.fromDisplay = description->fromDisplay;
    item.toDisplay = description->toDisplay;
    delegate->showControlEditor ({ item });
}
