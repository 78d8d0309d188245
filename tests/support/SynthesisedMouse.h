#pragma once

#include <gtest/gtest.h>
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

// A left click at the centre of a component, as its own mouse handlers receive it.
inline void click (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto press = mouseEventAt (component, centre);
    component.mouseDown (press);
    component.mouseUp (press.withNewPosition (centre));
}

// A click on a list row's name, which the list box's own row component handles; the row must be
// on screen.
inline ::testing::AssertionResult clickRow (juce::ListBox& list, int row)
{
    auto* item = list.getComponentForRowNumber (row);
    if (item == nullptr)
        return ::testing::AssertionFailure() << "row " << row << " is not on screen";
    auto& rowComponent = *item->getParentComponent();
    const juce::Point<float> onName ((float) rowComponent.getWidth() * 0.6f, (float) rowComponent.getHeight() / 2.0f);
    const auto press = mouseEventAt (rowComponent, onName);
    rowComponent.mouseDown (press);
    rowComponent.mouseUp (press);
    return ::testing::AssertionSuccess();
}
} // namespace uitest
