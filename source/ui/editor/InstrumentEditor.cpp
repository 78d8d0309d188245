/*
 * Turns the keyboard and wheel panel's mouse input into three-byte MIDI messages for the
 * processor's keyboard queue, and keeps their order when that queue is full. send hands over
 * anything still held back before pushing directly, so a new message never overtakes an older one.
 * timerCallback retries the rest each tick. Note times come from nextEventTime, and keysDown lets
 * the destructor release keys still held.
 */
#include "InstrumentEditor.h"

#include "processor/InstrumentProcessor.h"
#include "ui/kit/UIScaleMetrics.h"
#include "ui/views/PerformanceView.h"

#include <algorithm>
#include <cmath>

namespace
{
// The low nibble of each status byte is 0, which is MIDI channel 1.
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kPitchBend = 0xe0;
constexpr uint8_t kController = 0xb0;
constexpr uint8_t kModWheelController = 1;
constexpr uint8_t kKeyVelocity = 100;

// For example, a counter of 1234.56 ms gives 12345.6.
double hiResTenthsOfMilliseconds()
{
    return 10.0 * juce::Time::getMillisecondCounterHiRes();
}
} // namespace

InstrumentEditor::InstrumentEditor (InstrumentProcessor& p, PluginDesign* design, ContainerBuilder* builder)
    : Editor (p, design, builder), instrumentProcessor (p)
{
    performanceView = std::make_unique<PerformanceView> (this, this);
    // From here the processor reports received notes and wheel moves to the panel. The destructor
    // clears this before the panel is destroyed.
    instrumentProcessor.noteDisplay.set (performanceView.get());
    addAndMakeVisible (*performanceView);
    // Any layout done during Editor's construction ran before performanceView existed, and virtual
    // calls there reach only Editor::resized. The panel is therefore placed here.
    resized();
    eventTimeBase = hiResTenthsOfMilliseconds();
}

InstrumentEditor::~InstrumentEditor()
{
    // Waits for a report in progress, so that none reaches the panel once it is gone.
    instrumentProcessor.noteDisplay.set (nullptr);

    // What could not be handed over yet still reaches the engine; when the queue stays full, the
    // queue keeps the note-offs aside, so no note is left sounding.
    for (const auto& m : heldBack)
        instrumentProcessor.keyboardMidi.push (m.bytes, m.size, m.eventTime);
    heldBack.clear();
    // Each key still down gets a note-off stamped later than every message pushed before it.
    for (int note = 0; note < 128; ++note)
    {
        if (! keysDown.test ((size_t) note))
            continue;
        const uint8_t bytes[3] { kNoteOff, (uint8_t) note, 0 };
        instrumentProcessor.keyboardMidi.push (bytes, 3, nextEventTime());
    }

    performanceView.reset();
}

int64_t InstrumentEditor::nextEventTime()
{
    // Equal or earlier readings are pushed one step past the previous time. If two calls both read
    // 57, the first returns 57 and the second 58. Because lastEventTime starts at -1, the first
    // time is never negative.
    auto t = (int64_t) (hiResTenthsOfMilliseconds() - eventTimeBase);
    t = std::max (t, lastEventTime + 1);
    lastEventTime = t;
    return t;
}

void InstrumentEditor::keyPressed (int note)
{
    // Masking keeps the index within the 128-bit set. For example, 130 becomes 2.
    keysDown.set ((size_t) (note & 0x7f));
    send (kNoteOn, (uint8_t) (note & 0x7f), kKeyVelocity, nextEventTime());
}

void InstrumentEditor::keyReleased (int note)
{
    keysDown.reset ((size_t) (note & 0x7f));
    send (kNoteOff, (uint8_t) (note & 0x7f), 0, nextEventTime());
}

void InstrumentEditor::wheelMoved (int wheel, float value)
{
    const double v = std::clamp ((double) value, 0.0, 1.0);
    if (wheel == 0)
    {
        // The value maps to 0..16383, and the LSB goes before the MSB. A centred 0.5 gives
        // lround(8191.5) = 8192, which is sent as LSB 0, MSB 64.
        const auto bend = (int) std::lround (v * 16383.0);
        send (kPitchBend, (uint8_t) (bend & 0x7f), (uint8_t) ((bend >> 7) & 0x7f), 0);
    }
    else if (wheel == 1)
    {
        // The value maps to 0..127, so 0.5 gives lround(63.5) = 64. Wheel indices other than 0 and
        // 1 send nothing.
        const auto amount = (int) std::lround (v * 127.0);
        send (kController, kModWheelController, (uint8_t) (amount & 0x7f), 0);
    }
}

void InstrumentEditor::send (uint8_t status, uint8_t data1, uint8_t data2, int64_t eventTime)
{
    KeyboardMidiFifo::Message m;
    m.bytes[0] = status;
    m.bytes[1] = data1;
    m.bytes[2] = data2;
    m.size = 3;
    m.eventTime = eventTime;

    handOverHeldBack();
    // The empty check keeps the order: while older messages still wait, a new one queues behind
    // them even if the queue has room.
    if (heldBack.empty() && instrumentProcessor.keyboardMidi.hasRoom())
        instrumentProcessor.keyboardMidi.push (m.bytes, m.size, m.eventTime);
    else
        heldBack.push_back (m);
}

void InstrumentEditor::handOverHeldBack()
{
    auto& queue = instrumentProcessor.keyboardMidi;
    while (! heldBack.empty() && queue.hasRoom())
    {
        const auto& m = heldBack.front();
        queue.push (m.bytes, m.size, m.eventTime);
        heldBack.pop_front();
    }
}

void InstrumentEditor::timerCallback()
{
    Editor::timerCallback();
    // This is the retry point for messages that found the queue full.
    handOverHeldBack();
    if (performanceView != nullptr)
        performanceView->refresh();
}

void InstrumentEditor::resized()
{
    Editor::resized();
    if (performanceView == nullptr)
        return;
    const auto& m = getMetrics();
    // The keyboard grows with the window. At 1.5 times the reference height, a keyboardHeight of
    // 100 becomes a 150-pixel strip at the bottom.
    const float kb = m.currentHeight / m.referenceHeight * m.keyboardHeight;
    performanceView->setBounds (0, (int) ((float) getHeight() - kb), getWidth(), (int) kb);
}
