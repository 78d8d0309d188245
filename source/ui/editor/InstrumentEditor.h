#pragma once

#include "ui/views/KeyboardKeyDelegate.h"
#include "ui/views/WheelViewDelegate.h"
#include "Editor.h"

#include "processor/KeyboardMidiFifo.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>

class InstrumentProcessor;
class PerformanceView;

// The editor of an instrument: an Editor with the keyboard and wheels panel across the bottom of
// the window. Key presses and wheel moves become MIDI on channel 1 (velocity 100, 14-bit pitch
// bend, controller 1) that the processor hands to the engine on the audio thread before its next
// block; the notes and wheel moves the processor receives light the keys and move the wheels.
//
// The editor never calls the engine. Its messages go through the processor's keyboard queue in
// the order they were made; when the queue is full, that message and every later one wait here,
// in order, and are handed over at the next tick, so that no note-off is ever lost.
class InstrumentEditor : public Editor, public KeyboardKeyDelegate, public WheelViewDelegate
{
public:
    InstrumentEditor (InstrumentProcessor& processor, PluginDesign* design, ContainerBuilder* builder);
    ~InstrumentEditor() override;

    void resized() override;
    void timerCallback() override;

    void keyPressed (int note) override;
    void keyReleased (int note) override;
    void wheelMoved (int wheel, float value) override;

    // Messages waiting for room in the processor's queue.
    size_t getHeldBackCount() const noexcept { return heldBack.size(); }

    InstrumentProcessor& instrumentProcessor;
    std::unique_ptr<PerformanceView> performanceView;
    // Tenths of a millisecond, when the editor was built.
    double eventTimeBase = 0.0;

private:
    void send (uint8_t status, uint8_t data1, uint8_t data2, int64_t eventTime);
    // Hands over the held-back messages, in order, while the queue has room.
    void handOverHeldBack();
    // Tenths of a millisecond since the editor was built; every call gives a later time than the
    // one before, so two presses never count as the same moment.
    int64_t nextEventTime();

    std::deque<KeyboardMidiFifo::Message> heldBack;
    int64_t lastEventTime = -1;
    // Keys the mouse holds down, released when the editor closes under a held key.
    std::bitset<128> keysDown;
};
