#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
// A press (or release) at a point of a component, as its mouse handlers would receive it, for
// components that are not on the desktop.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, bool rightButton = false)
{
    const auto mods = juce::ModifierKeys().withFlags (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                                  : juce::ModifierKeys::leftButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}
} // namespace uitest
