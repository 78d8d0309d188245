#pragma once

#include "ControlEditorParameter.h"
#include "ControlEditorParameterDelegate.h"
#include "Overlay.h"

#include <memory>
#include <vector>

// The typed-value control editor: a small panel in the middle of the page area with one row per
// parameter of the container that was right-clicked (two for the double slider and the XY pad).
// OK, Return or the default button close it with the value applied; a press beside the panel
// closes it and applies nothing.
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    ControlEditorOverlay();
    ~ControlEditorOverlay() override;

    // Makes one more panel, a hidden child that reports to this overlay.
    ControlEditorParameter& addPanel();

    // Opens the editor for the items whose parameter is a host parameter of the tree, one panel
    // each (as many as there are panels); with no such item nothing happens.
    void showItems (const std::vector<ControlEditorItem>& items, juce::AudioProcessorValueTreeState& tree);

    void controlEditorClosed() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::vector<std::unique_ptr<ControlEditorParameter>> panels;
    // What is being edited, at most one entry per panel.
    std::vector<ControlEditorEntry> entries;
};
