#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Headless mouse input and repaint observation for widget tests.
namespace uitest
{
// A mouse event at a point of a component, as JUCE delivers it to that component. For a release,
// pass the button that is being released, as JUCE does.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, bool rightButton = false,
                                 bool buttonDown = true)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto mods = buttonDown ? juce::ModifierKeys (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                                   : juce::ModifierKeys::leftButtonModifier)
                                 : juce::ModifierKeys();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1,
                             false);
}

// A press, drags through the given points and a release at the last one, delivered to this
// component only: a container that forwards its children's presses does not see them.
inline void pressDragRelease (juce::Component& component, std::initializer_list<juce::Point<float>> points, bool rightButton = false)
{
    const auto* first = points.begin();
    const auto* last = points.end() - 1;
    component.mouseDown (mouseAt (component, *first, rightButton));
    for (const auto* p = first + 1; p <= last; ++p)
        component.mouseDrag (mouseAt (component, *p, rightButton));
    component.mouseUp (mouseAt (component, *last, rightButton));
}

// A left click: press and release at one point.
inline void clickAt (juce::Component& component, juce::Point<float> position)
{
    pressDragRelease (component, { position });
}

// A left click at the centre of a component, as its own mouse handlers receive it.
inline void clickCentre (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto press = mouseAt (component, centre);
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
    const auto press = mouseAt (rowComponent, onName);
    rowComponent.mouseDown (press);
    rowComponent.mouseUp (press);
    return ::testing::AssertionSuccess();
}

// Counts the repaints a component asks for, headless: JUCE hands every repaint of a visible
// component to its cached image first. While installed the component draws nothing, so take
// snapshots without it. Declare the counter after the component it watches.
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new CountingImage (count)); // the component owns it
        count = 0;
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    RepaintCounter (const RepaintCounter&) = delete;
    RepaintCounter& operator= (const RepaintCounter&) = delete;

    // Repaints asked for since the last call.
    int take()
    {
        const int n = count;
        count = 0;
        return n;
    }

private:
    struct CountingImage : juce::CachedComponentImage
    {
        explicit CountingImage (int& c) : counter (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++counter; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++counter; return true; }
        void releaseResources() override {}
        int& counter;
    };

    juce::Component& component;
    int count = 0;
};
} // namespace uitest
