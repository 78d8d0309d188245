/*
 * Passes every mouse press except a right-button one on to the slider.
 */
#include "CustomSlider.h"

void CustomSlider::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDown (event);
}
