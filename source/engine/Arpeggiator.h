#pragma once

#include "dsp/ArpPattern.h"
#include "dsp/ProcessBlock.h"
#include "NotesState.h"

#include <cstdint>
#include <vector>

// The arpeggiator's output: the note-on and release events of one render, emptied once the voices
// have taken them.
class NotesStateArpeggiatorOut : public NotesState
{
public:
    void clearChanged() override;
};

// A note of the step being played, or one that sounds until its gate ends.
struct ArpNote
{
    NoteEvent event;
    int playedNote = 0;
    uint64_t age = 0; // frames since it started
    bool active = false;
};

namespace TandroDSP
{
// Turns the held notes into a sequence of steps and plays one step per trigger, each note for
// the gate's fraction of the step length, each step `repeat` times.
//
// Every pattern this product uses plays one note per step, so a step is one note event. All
// storage is reserved at construction: rebuilding and playing happen on the audio thread.
class Arpeggiator : public ProcessBlock
{
public:
    static constexpr int maxOctaveRange = 5;

    explicit Arpeggiator (std::vector<ArpPattern> patterns);

    // Rebuilds the steps from the held notes in `input`.
    void buildPattern();
    void process (const float* triggers, size_t numFrames);
    // Releases every sounding note at `frame` and forgets them.
    void releaseSoundingNotes (int frame);

    bool synced = false;
    double gate = 0.5;
    int repeat = 1;
    double stepsPerBeat = 4.0;
    float periodMs = 250.0f;
    int playMode = 0;
    int octaveRange = 0;
    std::vector<ArpPattern> patterns;
    NotesState* input = nullptr;
    NotesStateArpeggiatorOut output;
    int position = 0;
    uint64_t stepLength = 0;
    int repeatCount = 0;
    double bpm = 120.0;
    std::vector<NoteEvent> steps;
    std::vector<ArpNote> currentNotes;
    std::vector<ArpNote> soundingNotes;

private:
    void playStep (int frame);
    void release (ArpNote& note, int frame);

    // The return half of a there-and-back pattern, built here before it is appended.
    std::vector<NoteEvent> returnSteps;
};
} // namespace TandroDSP
