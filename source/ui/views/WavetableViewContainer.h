#pragma once

#include "TableViewContainer.h"
#include "WavetableWindow.h"

#include <string>

// A wavetable with its position and second parameter. Opens in 3D with the mode button on.
class WavetableViewContainer : public TableViewContainer
{
public:
    WavetableViewContainer (Parameter* main, Parameter* extra, std::string containerName);

    // Greys the sliders and the button; the window's drawing stays as it is.
    void setGreyedOut (bool shouldBeGreyedOut) override;

    WavetableWindow& tableWindow() { return static_cast<WavetableWindow&> (*window); }
};
