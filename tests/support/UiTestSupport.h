#pragma once

#include "ui/kit/UIScaleMetrics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// JUCE-internal on Linux; runDispatchLoopUntil exists only where modal loops are permitted.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace uitest
{
// Dispatches posted messages (async updates, timers) for about ms milliseconds.
inline void pumpMessagesFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Dispatches messages until the condition holds or ms milliseconds pass; returns the condition.
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int ms = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    return condition();
}

// Whether JUCE sees a screen: $DISPLAY alone is not enough (a dead server, a bare Xvfb).
inline bool displayAvailable()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Sets the editor-wide size values for a test and puts the earlier ones back afterwards.
class ScopedUIScaleMetrics
{
public:
    // All 1, as before any editor.
    ScopedUIScaleMetrics()
    {
        for (auto* value : { &UIScaleMetrics::referenceHeight, &UIScaleMetrics::currentHeight, &UIScaleMetrics::strokeUnit,
                             &UIScaleMetrics::fontUnit, &UIScaleMetrics::margin, &UIScaleMetrics::headerHeight,
                             &UIScaleMetrics::pageSelectorHeight, &UIScaleMetrics::keyboardHeight,
                             &UIScaleMetrics::pageAreaFraction })
            *value = 1.0f;
    }

    // What an editor of the given reference height sets, with its header, page selector and
    // keyboard bands (in units of a 360th of the reference height), shown at currentHeight.
    ScopedUIScaleMetrics (float referenceHeight, float currentHeight, float header = 35.0f, float pageSelector = 25.0f,
                          float keyboard = 50.0f)
    {
        UIScaleMetrics::referenceHeight = referenceHeight;
        UIScaleMetrics::currentHeight = currentHeight;
        const float unit = referenceHeight / 360.0f;
        UIScaleMetrics::headerHeight = header * unit;
        UIScaleMetrics::pageSelectorHeight = pageSelector * unit;
        UIScaleMetrics::keyboardHeight = keyboard * unit;
        UIScaleMetrics::pageAreaFraction = (360.0f - header - pageSelector - keyboard) / 360.0f;
        UIScaleMetrics::fontUnit = 20.0f * unit;
        UIScaleMetrics::strokeUnit = 1.5f * unit;
        UIScaleMetrics::margin = 2.2f * unit;
    }

    ~ScopedUIScaleMetrics() { UIScaleMetrics::apply (saved); }

    ScopedUIScaleMetrics (const ScopedUIScaleMetrics&) = delete;
    ScopedUIScaleMetrics& operator= (const ScopedUIScaleMetrics&) = delete;

private:
    UIScaleMetrics::Values saved = UIScaleMetrics::capture();
};

// The component drawn off-screen at scale 1 (software renderer, no display needed).
inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Presses (and releases) a mouse button at a point of a component on the desktop, through its
// native peer, as a real click arrives.
inline void clickThroughPeer (juce::Component& component, juce::Point<float> localPoint, bool rightButton)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const auto position = peer->globalToLocal (component.localPointToGlobal (localPoint));
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto time = juce::Time::getCurrentTime().toMilliseconds();
    auto source = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (source, position, juce::ModifierKeys().withFlags (button), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent (source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time + 10);
}
} // namespace uitest
