#pragma once

#include "ui/kit/DisplayCells.h"
#include "ui/kit/ParameterListenerBinding.h"
#include "ui/kit/UIContainer.h"
#include "DoubleFilterView.h"

#include <memory>
#include <string>

// The two-filter response editor. Host changes of any bound parameter may arrive on any thread:
// the listener only stores the value and a dirty flag, and the view takes them at the next
// refresh, where it also recomputes its handles for its current size.
class DoubleFilterContainer : public UIContainer
{
public:
    DoubleFilterContainer (FilterParameters first, FilterParameters second, std::string containerName);
    ~DoubleFilterContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // As attach, with the engine's display cells taken from the given map.
    void attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells);
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    // A right click offers the highpass frequency, then the lowpass frequency.
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    std::unique_ptr<DoubleFilterView> view;
    ParameterListenerBinding binding;
};
