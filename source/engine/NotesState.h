#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

// One held note, and also the element of a voice's event queue.
struct NoteEvent
{
    int note = 0;
    int velocity = 0;
    int channel = 0;
    float notePosition = 0.0f;
    float countValue = 0.0f;
    int sampleOffset = 0;
    int64_t serial = 0;
    bool released = false;
};

// The held notes of the MIDI input, oldest first, with the sustain pedal.
//
// Storage is reserved at construction so that note handling on the audio thread never allocates;
// a store never holds more than one event per note and sample offset, and the held keys are a
// fixed 128-bit set.
class NotesState
{
public:
    NotesState();
    virtual ~NotesState() = default;

    virtual void clearChanged() { changed = false; }

    void noteOn (int note, int velocity, int channel, int sampleOffset);
    // force is set only when a voice is stolen: the pedal then does not hold the note.
    void noteOff (int note, bool force);
    void setSustain (bool down);
    void clear();

    bool isKeyHeld (int note) const noexcept { return note >= 0 && note < 128 && heldKeys[(size_t) note]; }
    int numHeldKeys() const noexcept;
    bool hasEventOnChannel (int channel) const noexcept;

    int lastNote = 60;
    int lastChannel = 0;
    bool sustain = false;
    std::vector<NoteEvent> events;
    bool heldKeys[128] {};
    bool changed = false;

private:
    void removeNote (int note);
};

// The next serial of the process-wide counter shared by every instance; starts at 1.
int64_t nextNoteSerial() noexcept;
