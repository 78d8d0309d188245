#pragma once

#include "processor/MidiProcessorDelegate.h"
#include "KeyboardView.h"
#include "WheelView.h"

#include <memory>

// The strip across the bottom of an instrument's editor: pitch wheel, modulation wheel and the
// 128-key keyboard. Keys and wheels report to the editor's delegates; the processor reports the
// notes and wheel moves it receives on the audio thread, which are only recorded here and shown
// when the editor's tick calls refresh.
class PerformanceView : public juce::Component, public InstrumentProcessorDelegate
{
public:
    PerformanceView (KeyboardKeyDelegate* keys, WheelViewDelegate* wheels);
    ~PerformanceView() override;

    // Audio thread: each stores a flag or one value and returns; notes outside the keys are ignored.
    void noteOn (int note, bool secondary) override;
    void noteOff (int note, bool secondary) override;
    void pitchWheelMoved (float value) override;
    void modWheelMoved (float value) override;

    // The editor's tick: repaints the keys the processor changed and moves the wheels it reported.
    void refresh();

    void resized() override;

    KeyboardView& getKeyboard() noexcept { return *keyboard; }
    WheelView& getPitchWheel() noexcept { return *pitchWheel; }
    WheelView& getModWheel() noexcept { return *modWheel; }

    static constexpr int margin = 2;

private:
    void setNote (int note, bool secondary, bool on) noexcept;

    std::unique_ptr<KeyboardView> keyboard;
    std::unique_ptr<WheelView> pitchWheel;
    std::unique_ptr<WheelView> modWheel;
    int wheelWidth = 24;
};
