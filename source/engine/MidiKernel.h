#pragma once

#include "DSPKernel.h"
#include "NotesState.h"

// A kernel that understands MIDI: held notes, the sustain pedal, the wheels and per-channel
// expression for MPE controllers. Subclasses hear of every change through the hooks.
class MidiKernel : public DSPKernel
{
public:
    void prepare() override;
    void allNotesOff() override;
    void render (size_t numFrames, size_t startFrame, int continuation) override;
    void handleMidiMessage (const uint8_t* bytes, int numBytes, int64_t eventTime, int64_t samplePosition) override;

    virtual void noteStarted (int64_t) {}
    virtual void noteEnded (int64_t) {}
    virtual void releaseVelocityChanged() {}
    virtual void pitchBendChanged() {}
    virtual void channelPitchBendChanged() {}
    virtual void slideChanged() {}
    virtual void pressureChanged() {}
    virtual void controller75Changed() {}
    virtual void modWheelChanged() {}
    virtual void controller113Changed() {}
    virtual void controller114Changed() {}
    virtual void processNotes() {}
    virtual bool handlesNotes() { return true; }
    // All Sound Off: the held notes are forgotten (the pedal stays as it is); the product kernel
    // also silences its voices at once.
    virtual void allSoundOff();

    // The response curve of the wheels, pressure and slide: c = 0 leaves x unchanged.
    static float curve (float x, float c) noexcept;

    NotesState notes;
    float pitchBend = 0.0f;
    float modWheel = 0.0f;
    float controller113 = 0.0f;
    float controller114 = 0.0f;
    bool notesChanged = false;
    float releaseVelocities[16] {};
    float channelPitchBends[16] {};
    float pressures[16] {};
    float slides[16] {};
    float controller75s[16] {};
    float modWheelCurve = 0.0f;
    float slideCurve = 0.0f;
    float pressureCurve = 0.0f;
    bool slideRelative = false;
    float slideAtNoteOn[16] {};
    float rawSlides[16] {};

protected:
    // All Notes Off and the mode messages that imply it: every held key is released as its
    // note-off would release it, so the sustain pedal still holds what it holds.
    void releaseAllKeys (int64_t eventTime);

    // The MIDI part of the render prologue: zero the output frames and process changed notes.
    void renderPrologue (size_t numFrames, size_t startFrame, int continuation);
};
