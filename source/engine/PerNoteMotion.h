#pragma once

#include <cstdint>

// What the kernel's per-note motion dispatch shares with one voice. The voice writes the newest
// note-on it was handed when the notes are assigned; the kernel then gives a voice whose newest
// note started in this render the motion sequencer's value at that note's frame, and says whether
// the voice takes its motion from that held value or from the sequencer's running output.
struct PerNoteMotion
{
    // Serial and frame offset (in the segment) of the newest note-on handed to the voice.
    int64_t newestSerial = 0;
    int newestOffset = 0;

    bool perNoteMotion = false;
    float perNoteMotionValue = 0.0f;
};
