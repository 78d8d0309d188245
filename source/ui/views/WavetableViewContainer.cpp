/*
 * Builds a table container around a new WavetableWindow, and spreads a greyed-out state over the
 * container, the mode button's look, the window's flag and both sliders.
 */
#include "WavetableViewContainer.h"

WavetableViewContainer::WavetableViewContainer (Parameter* main, Parameter* extra, std::string containerName)
    : TableViewContainer (main, extra, containerName, std::make_unique<WavetableWindow>(), 0.11f, 0.09f)
{
}

void WavetableViewContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    buttonLookAndFeel.greyedOut = shouldBeGreyedOut;
    // Repainted by hand because changing a field of its look-and-feel does not redraw the button.
    modeButton.repaint();
    window->greyedOut = shouldBeGreyedOut;
    mainSlider.setGreyedOut (shouldBeGreyedOut);
    extraSlider.setGreyedOut (shouldBeGreyedOut);
}
