/*
 * Builds the arpeggio's step list from the held note events, and plays one step for each nonzero
 * frame of a trigger buffer. It also releases each note once its age reaches the gate length.
 * buildPattern orders, transposes, reverses and mirrors the steps. playStep then chooses among
 * them with position and repeatCount, and release writes a velocity-0 event that carries the
 * serial of the matching output event. append adds only while below the reserved capacity and
 * drops anything past it.
 */
#include "Arpeggiator.h"

#include "dsp/Random.h"
#include "Clock.h"

#include <algorithm>
#include <utility>

namespace
{
// Held notes come from MIDI keys, one event per key, so at most 128; each may be repeated in
// five more octaves and played there and back.
constexpr size_t kMaxHeldNotes = 128;
// 128 notes × 6 octaves × 2 for there and back gives 1536 step slots.
constexpr size_t kMaxSteps = kMaxHeldNotes * (TandroDSP::Arpeggiator::maxOctaveRange + 1) * 2;
// Played notes reach 127 + 60; each sounds at most once.
constexpr size_t kMaxSoundingNotes = 256;

// Pattern modes handled here: 0 keeps the order of input->events instead of sorting by pitch, and
// 11 picks each step at random.
constexpr int kOrderOfNoteOn = 0;
constexpr int kRandomStep = 11;

// Drops the event once the vector is full, so a vector reserved up front never reallocates here.
void append (std::vector<NoteEvent>& to, const NoteEvent& e)
{
    if (to.size() < to.capacity())
        to.push_back (e);
}
} // namespace

void NotesStateArpeggiatorOut::clearChanged()
{
    events.clear();
    std::fill (std::begin (heldKeys), std::end (heldKeys), false);
    sustain = false;
    changed = false;
}

namespace TandroDSP
{
Arpeggiator::Arpeggiator (std::vector<ArpPattern> p) : patterns (std::move (p))
{
    steps.reserve (kMaxSteps);
    returnSteps.reserve (kMaxSteps);
    currentNotes.reserve (kMaxSoundingNotes);
    soundingNotes.reserve (kMaxSoundingNotes);
}

void Arpeggiator::buildPattern()
{
    steps.clear();
    if (input == nullptr || input->events.empty() || patterns.empty())
        return;

    // An out-of-range playMode falls back to the first or last pattern.
    const auto& pattern = patterns[(size_t) std::clamp (playMode, 0, (int) patterns.size() - 1)];

    for (const auto& e : input->events)
        append (steps, e);
    if (pattern.mode != kOrderOfNoteOn)
        std::sort (steps.begin(), steps.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.note < b.note; });

    // Octave copies come only from the first oneOctave entries: notes 60 and 64 with octaveRange 2
    // give 60 64 72 76 84 88.
    const size_t oneOctave = steps.size();
    for (int k = 1; k <= std::min (octaveRange, maxOctaveRange); ++k)
    {
        for (size_t j = 0; j < oneOctave; ++j)
        {
            NoteEvent e = steps[j];
            e.note += 12 * k;
            e.sampleOffset = 0;
            e.serial = 0;
            e.released = false;
            append (steps, e);
        }
    }

    if ((pattern.flags & ArpPattern::reverse) != 0)
        std::reverse (steps.begin(), steps.end());

    // With steps 1 2 3 4, the mirror without keepEnds appends 3 2, giving 1 2 3 4 3 2; with
    // keepEnds it appends 4 3 2 1.
    if ((pattern.flags & ArpPattern::thereAndBack) != 0 && steps.size() >= 2)
    {
        returnSteps.assign (steps.begin(), steps.end());
        if ((pattern.flags & ArpPattern::keepEnds) == 0)
        {
            returnSteps.pop_back();
            returnSteps.erase (returnSteps.begin());
        }
        for (auto it = returnSteps.rbegin(); it != returnSteps.rend(); ++it)
            append (steps, *it);
    }
}

void Arpeggiator::process (const float* triggers, size_t numFrames)
{
    // Frames per step: 120 bpm at 48000 Hz with 4 steps per beat gives 0.5 × 48000 / 4 = 6000, and
    // 250 ms gives 12000 when free; a gate of 0.5 of 6000 releases after 3000.
    const double frames = synced ? 60.0 / bpm * sampleRate / stepsPerBeat : (double) periodMs / 1000.0 * sampleRate;
    stepLength = (uint64_t) floorClamped (frames, 0, INT32_MAX);
    const double gateLength = (double) stepLength * gate;

    for (size_t i = 0; i < numFrames; ++i)
    {
        if (triggers[i] != 0.0f)
            playStep ((int) i);

        // A note struck on this frame already reaches age 1 here, so a gate length of 1 frame or
        // less releases it on the frame it started.
        for (auto& note : soundingNotes)
        {
            if (! note.active)
                continue;
            note.age += 1;
            if ((double) note.age >= gateLength)
                release (note, (int) i);
        }
    }

    // release only marks notes inactive, and they are removed here after the loop so the range-for
    // is not disturbed.
    soundingNotes.erase (std::remove_if (soundingNotes.begin(), soundingNotes.end(), [] (const ArpNote& n) { return ! n.active; }),
                         soundingNotes.end());
}

void Arpeggiator::playStep (int frame)
{
    if (input == nullptr || input->events.empty() || patterns.empty())
        return;

    // A new step is taken only every `repeat` triggers, and in between the same currentNotes are
    // struck again; a repeat of 0 or 1 advances on every trigger.
    if (repeatCount >= repeat)
    {
        repeatCount = 0;
        const int n = (int) steps.size();
        // Wraps position into [0, n), also after a rebuild shrank the steps: position 7 with 6
        // steps plays step 1.
        position = n > 0 ? ((position % n) + n) % n : 0;
        currentNotes.clear();

        int s = position;
        if (patterns[(size_t) std::clamp (playMode, 0, (int) patterns.size() - 1)].mode == kRandomStep)
            s = n >= 2 ? std::min (n - 1, (int) (Random::uniform01() * (float) n)) : 0;

        // With no steps nothing is played, and the trigger only advances the counters.
        if (s < n)
        {
            ArpNote note;
            note.event = steps[(size_t) s];
            note.playedNote = note.event.note;
            note.active = true;
            currentNotes.push_back (note);
        }
        position += 1;
    }

    for (const auto& note : currentNotes)
        output.noteOn (note.playedNote, std::clamp (note.event.velocity, 1, 127), note.event.channel, frame);

    // A pitch struck again drops its older sounding entry without a release, so its gate restarts
    // from 0 and only one release follows.
    soundingNotes.erase (std::remove_if (soundingNotes.begin(), soundingNotes.end(),
                                         [this] (const ArpNote& sounding) {
                                             return std::any_of (currentNotes.begin(), currentNotes.end(),
                                                                 [&] (const ArpNote& c) { return c.playedNote == sounding.playedNote; });
                                         }),
                         soundingNotes.end());
    for (auto note : currentNotes)
    {
        if (soundingNotes.size() == soundingNotes.capacity())
            break;
        note.age = 0;
        note.active = true;
        soundingNotes.push_back (note);
    }

    repeatCount += 1;
}

void Arpeggiator::release (ArpNote& note, int frame)
{
    int64_t serial = 0;
    // Uses the serial of the newest output event with the same pitch, or 0 if output.events holds
    // none.
    for (auto it = output.events.rbegin(); it != output.events.rend(); ++it)
    {
        if (it->note == note.playedNote)
        {
            serial = it->serial;
            break;
        }
    }

    NoteEvent e;
    e.note = note.playedNote;
    e.velocity = 0;
    e.channel = note.event.channel;
    e.notePosition = note.event.notePosition;
    e.countValue = note.event.countValue;
    e.sampleOffset = std::clamp (frame, 0, 8192);
    e.serial = serial;
    append (output.events, e);
    output.changed = true;
    note.active = false;
}

void Arpeggiator::releaseSoundingNotes (int frame)
{
    // Each still-active note gets its release at the same frame, and the list is emptied
    // afterwards.
    for (auto& note : soundingNotes)
        if (note.active)
            release (note, frame);
    soundingNotes.clear();
}
} // namespace TandroDSP
