/*
 * Keeps the store of held notes. noteOn replaces any event with the same note and clamped offset,
 * then appends a serial-stamped event while reserved capacity lasts. noteOff either marks a note
 * released under the pedal or removes all its events, and lifting the pedal removes every released
 * note. Each change sets changed and keeps heldKeys in step for notes 0..127. The removal that
 * empties the store records that note and its channel in lastNote and lastChannel.
 */
#include "NotesState.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int64_t> serialCounter { 0 };

// A note and a sample offset identify an event, so this bounds the store; reserving it up front
// keeps the audio thread from allocating.
constexpr size_t kReservedEvents = 1024;
} // namespace

int64_t nextNoteSerial() noexcept
{
    // fetch_add returns the previous value, so the first serial is 1, and each call gets a
    // distinct serial even across threads.
    return serialCounter.fetch_add (1, std::memory_order_relaxed) + 1;
}

NotesState::NotesState()
{
    events.reserve (kReservedEvents);
}

void NotesState::noteOn (int note, int velocity, int channel, int sampleOffset)
{
    // Offsets are clamped to 0..8192, so -5 becomes 0, and the duplicate check compares clamped
    // offsets.
    const int offset = std::clamp (sampleOffset, 0, 8192);
    events.erase (std::remove_if (events.begin(), events.end(),
                                  [&] (const NoteEvent& e) { return e.note == note && e.sampleOffset == offset; }),
                  events.end());

    // Once the reserved capacity is full a new event is dropped rather than growing the vector,
    // yet the key below is still marked held.
    if (events.size() < events.capacity())
    {
        NoteEvent e;
        e.note = note;
        e.velocity = velocity;
        e.channel = channel;
        // Note 60 maps to 0, note 120 to 1 and note 0 to -1.
        e.notePosition = (float) (note - 60) / 60.0f;
        e.sampleOffset = offset;
        e.serial = nextNoteSerial();
        events.push_back (e);
    }

    if (note >= 0 && note < 128)
        heldKeys[(size_t) note] = true;
    changed = true;
}

void NotesState::removeNote (int note)
{
    for (auto it = events.begin(); it != events.end();)
    {
        if (it->note != note)
        {
            ++it;
            continue;
        }
        const int channel = it->channel;
        it = events.erase (it);
        // Only the removal that empties the store updates lastNote and lastChannel.
        if (events.empty())
        {
            lastNote = note;
            lastChannel = channel;
        }
    }
    if (note >= 0 && note < 128)
        heldKeys[(size_t) note] = false;
    changed = true;
}

void NotesState::noteOff (int note, bool force)
{
    if (sustain && ! force)
    {
        for (auto& e : events)
            if (e.note == note)
                e.released = true;
        return;
    }
    removeNote (note);
}

void NotesState::setSustain (bool down)
{
    sustain = down;
    if (down)
        return;

    // Released notes in event order; a removal takes every event of its note, so look again from
    // the start after each one.
    for (;;)
    {
        const auto released = std::find_if (events.begin(), events.end(), [] (const NoteEvent& e) { return e.released; });
        if (released == events.end())
            break;
        removeNote (released->note);
    }
}

void NotesState::clear()
{
    events.clear();
    std::fill (std::begin (heldKeys), std::end (heldKeys), false);
    sustain = false;
    changed = true;
}

int NotesState::numHeldKeys() const noexcept
{
    return (int) std::count (std::begin (heldKeys), std::end (heldKeys), true);
}

bool NotesState::hasEventOnChannel (int channel) const noexcept
{
    return std::any_of (events.begin(), events.end(), [channel] (const NoteEvent& e) { return e.channel == channel; });
}
