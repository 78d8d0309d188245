/*
 * Wraps a DoubleFilterView, binds its parameter ids to the host tree and passes pending host
 * changes to the view on each refresh. attachWithCells collects up to four ids per filter, plus
 * the engine's display cells for frequency, resonance and gain: slots 0 to 2 for the first filter
 * and 3 to 5 for the second. A right click hands the filters' frequency parameters to the
 * delegate's control editor. A colour change reaches the view and both switches: the first
 * filter's switch takes the lighter shade and the second's the darker.
 */
#include "DoubleFilterContainer.h"

DoubleFilterContainer::DoubleFilterContainer (FilterParameters first, FilterParameters second, std::string containerName)
    : UIContainer (first.frequency, std::move (containerName)), view (std::make_unique<DoubleFilterView> (first, second))
{
    addAndMakeVisible (*view);
    needsRefresh = true;
    setAccentColour (accentColour);
}

DoubleFilterContainer::~DoubleFilterContainer()
{
    // Detaching here stops host callbacks before the view and binding are destroyed.
    binding.detach();
}

void DoubleFilterContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    attachWithCells (tree, displayCells);
}

void DoubleFilterContainer::attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells)
{
    std::vector<juce::String> ids;
    std::array<std::atomic<float>*, 6> displayCells {};
    for (size_t g = 0; g < 2; ++g)
    {
        const auto& p = view->groups[g].parameters;
        for (auto* role : { p.frequency, p.resonance, p.gain, p.filterSwitch })
            if (role != nullptr)
                ids.push_back (juce::String (role->id));
        // The slot is 3 times the filter index plus the role. A missing role still advances k, so
        // its slot stays null and the later slots keep their meaning.
        size_t k = 3 * g;
        for (auto* role : { p.frequency, p.resonance, p.gain })
        {
            if (role != nullptr)
                displayCells[k] = cells.cellsFor (role->index).values;
            ++k;
        }
    }
    binding.attach (tree, ids);
    view->attach (tree, displayCells);
}

void DoubleFilterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->setColours (colour);
    auto& first = view->groups[0].filterSwitch;
    auto& second = view->groups[1].filterSwitch;
    if (second != nullptr)
        second->setAccentColour (view->darkerColour);
    if (first != nullptr)
        first->setAccentColour (view->lighterColour);
}

void DoubleFilterContainer::refresh()
{
    // Pending values are applied before the view refreshes, so the view uses them in the same
    // pass.
    binding.applyPending ([this] (size_t slot, float value) { view->parameterChanged (binding.getId (slot), value); });
    for (auto& group : view->groups)
        if (group.filterSwitch != nullptr)
            group.filterSwitch->refresh();
    view->refresh();
}

void DoubleFilterContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlEditorItem> items;
    // groups[1] is listed before groups[0]; filters without a frequency parameter are left out.
    for (size_t g : { (size_t) 1, (size_t) 0 })
        if (auto* frequency = view->groups[g].parameters.frequency)
            items.emplace_back (juce::String (makeDisplayName (frequency->id)), frequency);
    if (! items.empty())
        delegate->showControlEditor (std::move (items));
}

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    // The view fills the area inside the margins, below the label row.
    view->setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                     (int) ((float) getHeight() - top - getBottomMargin() - labelRowHeight));
}
