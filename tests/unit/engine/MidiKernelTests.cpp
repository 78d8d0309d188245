/*
 * Drives the MIDI kernel's byte parser through a test subclass that attaches a parameter list with
 * no special parameters. The subclass counts the note-start, note-end and controller-114
 * callbacks. send packs ints into bytes and passes them to handleMidiMessage; the tests then read
 * the kernel's note list, pedal state and per-channel expression arrays. Later checks depend on
 * state left by earlier sends, so the order inside each test matters.
 */
#include "engine/MidiKernel.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
class EmptyList : public ParameterList
{
public:
    EmptyList() : ParameterList (1) {}
    std::vector<size_t> getSpecialParameters() override { return {}; }
};

class TestMidiKernel : public MidiKernel
{
public:
    TestMidiKernel() { attachParameterList (new EmptyList()); }
    void reset() override {}
    void parameterChanged (int, float) override {}
    void noteStarted (int64_t) override { ++started; }
    void noteEnded (int64_t) override { ++ended; }
    void controller114Changed() override { ++c114; }

    // Each int is cut to its low 8 bits, so values above 255 do not reach the parser intact.
    void send (std::initializer_list<int> bytes)
    {
        std::vector<uint8_t> data;
        for (int b : bytes)
            data.push_back ((uint8_t) b);
        handleMidiMessage (data.data(), (int) data.size(), 0, 0);
    }

    int started = 0, ended = 0, c114 = 0;
};
} // namespace

TEST (MidiKernel, NotesPedalAndVelocityZero)
{
    TestMidiKernel k;
    k.send ({ 0x90, 60, 100 });
    ASSERT_EQ (k.notes.events.size(), 1u);
    EXPECT_EQ (k.notes.events[0].velocity, 100);
    EXPECT_FLOAT_EQ (k.notes.events[0].notePosition, 0.0f);
    EXPECT_TRUE (k.notes.isKeyHeld (60));
    EXPECT_TRUE (k.notesChanged);

    // The note is removed at once, and noteEnded fires once.
    k.send ({ 0x90, 60, 0 }); // velocity 0 is a note-off
    EXPECT_TRUE (k.notes.events.empty());
    EXPECT_FALSE (k.notes.isKeyHeld (60));
    EXPECT_EQ (k.ended, 1);

    // With the pedal down a note-off only marks the note; releasing the pedal removes it.
    k.send ({ 0x90, 62, 90 });
    // Controller 64 at 64 sets the pedal; the later 63 clears it, so 64 is the lowest value that
    // holds.
    k.send ({ 0xb0, 64, 64 });
    EXPECT_TRUE (k.notes.sustain);
    k.send ({ 0x80, 62, 40 });
    ASSERT_EQ (k.notes.events.size(), 1u);
    EXPECT_TRUE (k.notes.events[0].released);
    EXPECT_TRUE (k.notes.isKeyHeld (62));
    // The release velocity is kept scaled to 0..1: 40 / 127, about 0.315.
    EXPECT_FLOAT_EQ (k.releaseVelocities[0], 40.0f / 127.0f);

    // Clearing the flag by hand lets the next check show that lifting the pedal sets it again.
    k.notes.changed = false;
    k.send ({ 0xb0, 64, 63 }); // 63 lifts the pedal
    EXPECT_FALSE (k.notes.sustain);
    EXPECT_TRUE (k.notes.events.empty());
    EXPECT_TRUE (k.notes.changed);
    // lastNote still names 62 after that note was removed.
    EXPECT_EQ (k.notes.lastNote, 62);

    // The same note at two sample offsets is two events; one note-off removes both.
    k.notes.noteOn (64, 100, 0, 10);
    k.notes.noteOn (64, 100, 0, 20);
    k.notes.noteOn (64, 100, 0, 20);
    EXPECT_EQ (k.notes.events.size(), 2u);
    EXPECT_LT (k.notes.events[0].serial, k.notes.events[1].serial);
    k.notes.noteOff (64, false);
    EXPECT_TRUE (k.notes.events.empty());
}

TEST (MidiKernel, ExpressionValues)
{
    TestMidiKernel k;
    auto perChannel = [&] (float (&array)[16], int ch) { return array[ch]; };

    // Data bytes are LSB then MSB; MSB 64 with LSB 0 is the centre, 0. MSB 127 reads as 1 and MSB
    // 0 as -1.
    k.send ({ 0xe0, 0, 64 });
    EXPECT_FLOAT_EQ (k.pitchBend, 0.0f);
    k.send ({ 0xe0, 0, 127 });
    EXPECT_FLOAT_EQ (k.pitchBend, 1.0f);
    k.send ({ 0xe0, 0, 0 });
    EXPECT_FLOAT_EQ (k.pitchBend, -1.0f);
    k.send ({ 0xe1, 0, 64 });
    EXPECT_FLOAT_EQ (perChannel (k.channelPitchBends, 1), 0.0f);
    // A channel bend scales to plus or minus 48 around 8192: (16383 - 8192) / 8192 * 48 is about
    // 47.994.
    k.send ({ 0xe1, 127, 127 });
    EXPECT_NEAR (perChannel (k.channelPitchBends, 1), 47.994f, 1e-3f);
    EXPECT_FLOAT_EQ (k.pitchBend, -1.0f) << "a channel-2 bend leaves channel 1 alone";

    // Channel pressure is squared: (64 / 127)^2 is about 0.254.
    k.send ({ 0xd0, 64 });
    EXPECT_NEAR (perChannel (k.pressures, 0), 0.254f, 1e-3f);

    k.send ({ 0xb0, 1, 127 });
    EXPECT_FLOAT_EQ (k.modWheel, 1.0f);

    // Controller 75 counts only on a channel that holds a note.
    k.send ({ 0xb2, 75, 127 });
    EXPECT_EQ (perChannel (k.controller75s, 2), 0.0f);
    k.send ({ 0x92, 60, 100 });
    k.send ({ 0xb2, 75, 127 });
    EXPECT_FLOAT_EQ (perChannel (k.controller75s, 2), 1.0f);
    k.send ({ 0x92, 61, 100 });
    EXPECT_EQ (perChannel (k.controller75s, 2), 0.0f) << "a note-on resets its channel's controller 75";

    // Controller 114 is bipolar, so 0 reads as -1, and controller114Changed fires once.
    k.send ({ 0xb0, 114, 0 });
    EXPECT_FLOAT_EQ (k.controller114, -1.0f);
    EXPECT_EQ (k.c114, 1);
}

TEST (MidiKernel, RelativeSlideStartsFromTheValueAtNoteOn)
{
    TestMidiKernel k;
    k.slideRelative = true;
    k.send ({ 0xb0, 74, 32 }); // raw slide about 0.25
    // The note-on takes the current raw slide of 32 / 127 as its base, so the slide restarts at 0.
    k.send ({ 0x90, 60, 100 });
    EXPECT_EQ (k.slides[0], 0.0f);
    // These expectations fit twice the distance from the base. Going up, 2 * (1 - 0.252) is about
    // 1.5, which is held at 1. Going down, 0 gives -2 * 32 / 127, about -0.504.
    k.send ({ 0xb0, 74, 127 });
    EXPECT_FLOAT_EQ (k.slides[0], 1.0f);
    k.send ({ 0xb0, 74, 0 });
    EXPECT_NEAR (k.slides[0], -2.0f * 32.0f / 127.0f, 1e-6f);

    // In absolute mode 127 reads straight through as 1.
    k.slideRelative = false;
    k.send ({ 0xb0, 74, 127 });
    EXPECT_FLOAT_EQ (k.slides[0], 1.0f);
}

// Covered here: a note-on cut to two bytes, a lone bend status, a null pointer with length 3, note
// number 200 and a 0xf0 status. None of them may add a note, move the bend or fire noteStarted.
TEST (MidiKernel, ShortAndMalformedMessagesAreIgnored)
{
    TestMidiKernel k;
    const uint8_t truncatedNote[] = { 0x90, 60 };
    k.handleMidiMessage (truncatedNote, 2, 0, 0);
    const uint8_t statusOnly[] = { 0xe0 };
    k.handleMidiMessage (statusOnly, 1, 0, 0);
    k.handleMidiMessage (nullptr, 3, 0, 0);
    k.send ({ 0x90, 200, 100 });
    k.send ({ 0xf0, 1, 2 });
    EXPECT_TRUE (k.notes.events.empty());
    EXPECT_EQ (k.pitchBend, 0.0f);
    EXPECT_EQ (k.started, 0);
}
