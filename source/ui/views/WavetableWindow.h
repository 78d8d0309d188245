#pragma once

#include "TableWindow.h"

// The wavetable's window: up to six stacked rows in 3D, nothing behind the single curve in 2D.
// Opens in 3D.
class WavetableWindow : public TableWindow
{
public:
    WavetableWindow() : TableWindow (6, true) {}

    void resized() override;
    void paint (juce::Graphics& g) override;
};
