/*
 * Turns incoming MIDI channel messages into per-channel state (held notes, release velocity,
 * slide, pressure, pitch bends and several controllers), calling the matching change hook after
 * each update. Note and pedal changes only set notesChanged. renderPrologue runs from render after
 * the base kernel's render; it clears the output channels and then, on a block's first part, hands
 * those changes to processNotes. Kernels whose handlesNotes is false ignore all MIDI.
 */
#include "MidiKernel.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Maps 0..127 to -1..1 with 64 at 0; the two divisors let both ends reach exactly -1 (at 0) and 1
// (at 127).
float bipolar (int d2) noexcept
{
    return d2 < 64 ? (float) (d2 - 64) / 64.0f : (float) (d2 - 64) / 63.0f;
}

float unit (int value) noexcept
{
    return (float) ((double) value / 127.0);
}
} // namespace

// Bends x by c while keeping 0 and the ends fixed: c of 0 returns x, x 0.5 with c 0.5 gives 0.25 /
// 1 = 0.25, and x 1 stays 1.
float MidiKernel::curve (float x, float c) noexcept
{
    return (x - x * c) / (c - 2.0f * std::fabs (x) * c + 1.0f);
}

void MidiKernel::prepare()
{
    if (! handlesNotes())
        return;
    notes.clear();
    notesChanged = true;
}

void MidiKernel::allNotesOff()
{
    // Qualified, so the notes are cleared without going through any override of prepare.
    MidiKernel::prepare();
    reset();
}

void MidiKernel::allSoundOff()
{
    // The pedal state survives the clear, so a held pedal still applies to later notes.
    const bool pedal = notes.sustain;
    notes.clear();
    notes.sustain = pedal;
}

void MidiKernel::releaseAllKeys (int64_t eventTime)
{
    for (int key = 0; key < 128; ++key)
    {
        if (! notes.isKeyHeld (key))
            continue;
        notes.noteOff (key, false);
        noteEnded (eventTime);
    }
    notesChanged = true;
}

void MidiKernel::handleMidiMessage (const uint8_t* bytes, int numBytes, int64_t eventTime, int64_t)
{
    if (! handlesNotes() || bytes == nullptr || numBytes < 1)
        return;

    const int status = bytes[0] & 0xf0;
    const int ch = bytes[0] & 0x0f;
    // Channel pressure carries one data byte; every other status accepted here needs two.
    const int needed = (status == 0xd0) ? 2 : 3;
    // Data bytes without a status (below 0x80) and system messages are ignored.
    if (status < 0x80 || status == 0xf0 || numBytes < needed)
        return;

    const int d1 = bytes[1];
    const int d2 = needed == 3 ? bytes[2] : 0;

    switch (status)
    {
        case 0x80:
            if (d1 > 127 || d2 > 127)
                return;
            notes.noteOff (d1, false);
            noteEnded (eventTime);
            notesChanged = true;
            releaseVelocities[ch] = unit (d2);
            releaseVelocityChanged();
            return;

        case 0x90:
            // These resets run for every note-on, including velocity 0 and out-of-range data.
            controller75s[ch] = 0.0f;
            controller75Changed();
            releaseVelocities[ch] = 0.0f;
            releaseVelocityChanged();
            slideAtNoteOn[ch] = rawSlides[ch];
            if (slideRelative)
                slides[ch] = 0.0f;
            slideChanged();
            if (d1 > 127 || d2 > 127)
                return;
            if (d2 > 0)
            {
                notes.noteOn (d1, d2, ch, 0);
                noteStarted (eventTime);
            }
            else
            {
                notes.noteOff (d1, false);
                noteEnded (eventTime);
            }
            notesChanged = true;
            return;

        case 0xb0:
        {
            const float f = unit (d2);
            switch (d1)
            {
                case 1:
                    modWheel = f;
                    modWheelChanged();
                    break;
                case 64:
                    notes.setSustain (f > 0.5f);
                    notesChanged = true;
                    break;
                case 74:
                {
                    rawSlides[ch] = f;
                    // A relative slide doubles the move since note-on: a start of 0.5 and a value
                    // of 0.75 give 0.5, clamped to -1..1.
                    const float v = slideRelative ? (f - slideAtNoteOn[ch]) * 2.0f : f;
                    slides[ch] = std::clamp (v, slideRelative ? -1.0f : 0.0f, 1.0f);
                    slideChanged();
                    break;
                }
                case 75:
                    // Taken only when notes reports an event on this channel; otherwise the value
                    // is dropped.
                    if (notes.hasEventOnChannel (ch))
                    {
                        controller75s[ch] = bipolar (d2);
                        controller75Changed();
                    }
                    break;
                case 113:
                    controller113 = bipolar (d2);
                    controller113Changed();
                    break;
                case 114:
                    controller114 = bipolar (d2);
                    controller114Changed();
                    break;
                case 120:
                    allSoundOff();
                    notesChanged = true;
                    break;
                case 123:
                case 124:
                case 125:
                case 126:
                case 127:
                    releaseAllKeys (eventTime);
                    break;
                default:
                    break;
            }
            return;
        }

        case 0xd0:
        {
            const float p = unit (d1);
            // Squared, so half pressure (64) gives about 0.25.
            pressures[ch] = p * p;
            pressureChanged();
            return;
        }

        case 0xe0:
            if (ch == 0)
            {
                pitchBend = bipolar (d2);
                pitchBendChanged();
            }
            else
            {
                // The 14-bit bend is scaled to ±48: data 0, 64 gives 8192 / 16384 - 0.5 = 0, and
                // the top value lands just under 48.
                channelPitchBends[ch] = (float) (((double) (d2 * 128 + d1) / 16384.0 - 0.5) * 2.0 * 48.0);
                channelPitchBendChanged();
            }
            return;

        default:
            return;
    }
}

void MidiKernel::renderPrologue (size_t numFrames, size_t startFrame, int continuation)
{
    for (int c = 0; c < numChannels && outputChannels != nullptr; ++c)
        if (outputChannels[c] != nullptr)
            vec::zero (outputChannels[c] + startFrame, numFrames);

    // Runs only on a block's first part, so processNotes sees each batch of changes once.
    if (continuation <= 0 && handlesNotes() && notesChanged)
    {
        processNotes();
        channelPitchBendChanged();
        pressureChanged();
        slideChanged();
        notesChanged = false;
    }
}

void MidiKernel::render (size_t numFrames, size_t startFrame, int continuation)
{
    DSPKernel::render (numFrames, startFrame, continuation);
    renderPrologue (numFrames, startFrame, continuation);
}
