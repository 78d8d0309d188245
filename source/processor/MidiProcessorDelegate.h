#pragma once

// The note display that the processor tells about played notes and wheel moves, on the audio
// thread. Implementations return at once and only store values and flags.
class MidiProcessorDelegate
{
public:
    virtual ~MidiProcessorDelegate() = default;
    virtual void noteOn (int note, bool secondary) = 0;
    virtual void noteOff (int note, bool secondary) = 0;
    virtual void pitchWheelMoved (float value) = 0;
    virtual void modWheelMoved (float value) = 0;
};

class InstrumentProcessorDelegate : public MidiProcessorDelegate
{
};
