#pragma once

#include "TableWindow.h"

// The table waveshaper's window: up to five stacked rows in 3D, a quarter grid behind the single
// curve in 2D, and a redraw flag of the table source besides the changed flag. Opens in 2D.
class TableWaveshaperWindow : public TableWindow
{
public:
    TableWaveshaperWindow() : TableWindow (5, false) {}

    // The shared changes, then the source's redraw flag. Returns whether a repaint is due.
    bool takeChanges() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::Path gridPath;
};
