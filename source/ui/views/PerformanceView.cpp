/*
 * Holds the keyboard and two wheels and splits their updates by thread. Note and wheel calls from
 * the processor only record state on a key or a wheel. refresh, run from the editor's tick,
 * applies what was recorded on each key and on both wheels.
 */
#include "PerformanceView.h"

PerformanceView::PerformanceView (KeyboardKeyDelegate* keys, WheelViewDelegate* wheels)
    : keyboard (std::make_unique<KeyboardView> (keys)),
      pitchWheel (std::make_unique<WheelView> (wheels, 0)),
      modWheel (std::make_unique<WheelView> (wheels, 1))
{
    addAndMakeVisible (*keyboard);
    addAndMakeVisible (*pitchWheel);
    addAndMakeVisible (*modWheel);
}

PerformanceView::~PerformanceView() = default;

void PerformanceView::setNote (int note, bool secondary, bool on) noexcept
{
    // Notes outside 0 to keyCount - 1 are dropped before a key is indexed.
    if (note < 0 || note >= KeyboardView::keyCount)
        return;
    keyboard->getKey (note).setLitFromProcessor (secondary, on);
}

void PerformanceView::noteOn (int note, bool secondary)
{
    setNote (note, secondary, true);
}

void PerformanceView::noteOff (int note, bool secondary)
{
    setNote (note, secondary, false);
}

void PerformanceView::pitchWheelMoved (float value)
{
    pitchWheel->setPendingValue (value);
}

void PerformanceView::modWheelMoved (float value)
{
    modWheel->setPendingValue (value);
}

void PerformanceView::refresh()
{
    for (int note = 0; note < KeyboardView::keyCount; ++note)
        keyboard->getKey (note).applyPendingRepaint();
    pitchWheel->applyPendingValue();
    modWheel->applyPendingValue();
}

void PerformanceView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = margin;
    // Example: 1000 pixels wide gives wheels 20 apart and 16 wide, and the keyboard from x = 42
    // with width 956, which leaves a 2-pixel margin on the right.
    wheelWidth = (int) ((float) w * 0.02f);
    pitchWheel->setBounds (m, 2 * m, wheelWidth - 2 * m, h - 3 * m);
    modWheel->setBounds (m + wheelWidth, 2 * m, wheelWidth - 2 * m, h - 3 * m);
    keyboard->setBounds (m + 2 * wheelWidth, 2 * m, w - 2 * (m + wheelWidth), h - 3 * m);
}
