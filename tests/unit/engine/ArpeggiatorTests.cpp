/*
 * Unit tests for the arpeggiator pattern table and the arp stage, driven without the kernel.
 * ArpRig builds the stage with five named patterns and a parameter map, points the arpeggiator's
 * input at its own held-note state, and runs process() over trigger arrays it writes frame by
 * frame. press() must come before play(): it adds keys, rebuilds the pattern and restarts, as the
 * kernel does. Each play() collects what the arpeggiator output and then clears it, so every call
 * sees only its own render's events.
 */
#include "dsp/ArpPattern.h"
#include "dsp/Random.h"
#include "engine/ArpStage.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int C4 = 60, E4 = 64, G4 = 67, C5 = 72, E5 = 76, G5 = 79;

// The stage as the kernel builds it: the product's five patterns and its parameter map.
struct ArpRig
{
    ArpRig()
        : stage ([] {
              std::vector<ArpPattern> p;
              for (const char* name : { "Normal", "Up", "Down", "Up & Down", "Random" })
                  p.push_back (findArpPattern (name));
              return p;
          }())
    {
        using namespace ParameterIds;
        // Maps each parameter id to slot 0 to 4; setParameter with an id outside this map changes
        // nothing.
        stage.parameterMap = { { ArpeggiatorSyncMode, 0 }, { ArpeggiatorGate, 1 }, { ArpeggiatorPlayMode, 2 }, { ArpeggiatorOctaveRange, 3 }, { ArpeggiatorRepeat, 4 } };
        stage.prepare (44100.0);
        // Pointed at held after prepare; held is declared before stage, so it already exists.
        arp().input = &held;
    }

    TandroDSP::Arpeggiator& arp() { return *stage.arpeggiator; }

    // Keys are added at velocity 100; pressing nothing still rebuilds and restarts, leaving an
    // empty pattern.
    void press (std::initializer_list<int> keys)
    {
        for (int k : keys)
            held.noteOn (k, 100, 0, 0);
        arp().buildPattern();
        stage.restart(); // as the kernel does on the first note after silence
    }

    // Runs one render of n frames with a trigger at each of the given frames and returns the
    // notes it started, in order. The output is then taken, as the voices take it.
    std::vector<int> play (size_t n, std::vector<size_t> triggerAt)
    {
        // Every index in triggerAt must be below n.
        std::vector<float> triggers (n, 0.0f);
        for (auto f : triggerAt)
            triggers[f] = 1.0f;
        arp().process (triggers.data(), n);

        std::vector<int> started;
        for (const auto& e : arp().output.events)
        {
            // Velocity 0 marks a release; only starts are returned, but every event is kept in
            // events.
            if (e.velocity != 0)
                started.push_back (e.note);
            events.push_back (e);
        }
        arp().output.clearChanged();
        return started;
    }

    // One trigger per frame for `steps` frames.
    std::vector<int> playSteps (size_t steps)
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < steps; ++i)
            at.push_back (i);
        return play (steps, at);
    }

    NotesState held;
    ArpStage stage;
    std::vector<NoteEvent> events; // everything the arpeggiator handed on
};
} // namespace

TEST (ArpPattern, TableDescriptors)
{
    // 22 patterns in the table; eight are checked by name for mode, flags and extra. A pattern
    // built with empty flags has flags 0.
    EXPECT_EQ (kNumArpPatterns, 22u);
    struct Case
    {
        std::string name;
        int mode, flags, extra;
    };
    const Case cases[] = {
        { "Normal", 0, 0, 0 },  { "Up", 1, 0, 0 },     { "Down", 1, 1, 0 },      { "Up & Down", 1, 2, 0 },
        { "Down & Up", 1, 3, 0 }, { "Random", 11, 0, 0 }, { "Trance 4 Up", 8, 0, 3 }, { "Brisklatch", 10, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto& p = findArpPattern (c.name);
        EXPECT_EQ (p.name, c.name);
        EXPECT_EQ (p.mode, c.mode) << c.name;
        EXPECT_EQ (p.flags, c.flags) << c.name;
        EXPECT_EQ (p.extra, c.extra) << c.name;
    }
    EXPECT_EQ (ArpPattern ("x", 0, {}, 0).flags, 0);
}

TEST (Arpeggiator, PlayModesOrderTheHeldNotes)
{
    struct Case
    {
        int playMode, octaves;
        std::vector<int> expected;
    };
    // Keys go down as G4, C4, E4, and each expectation runs one note past a full cycle to show the
    // wrap. Up & Down turns at G4 and C4 without repeating them, a cycle of four; octave range 1
    // adds the octave above, so Up over two octaves cycles six notes.
    const Case cases[] = {
        { 0, 0, { G4, C4, E4, G4 } },             // Normal: the order the keys went down
        { 1, 0, { C4, E4, G4, C4 } },             // Up
        { 2, 0, { G4, E4, C4, G4 } },             // Down
        { 3, 0, { C4, E4, G4, E4, C4, E4 } },     // Up & Down, the turning notes once
        { 1, 1, { C4, E4, G4, C5, E5, G5, C4 } }, // Up over two octaves
        { 3, 1, { C4, E4, G4, C5, E5, G5, E5, C5, G4, E4, C4 } },
    };

    for (const auto& c : cases)
    {
        ArpRig rig;
        rig.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, (float) c.playMode);
        rig.stage.setParameter (ParameterIds::ArpeggiatorOctaveRange, (float) c.octaves);
        rig.press ({ G4, C4, E4 });
        EXPECT_EQ (rig.playSteps (c.expected.size()), c.expected) << "mode " << c.playMode << ", octaves " << c.octaves;
    }
}

TEST (Arpeggiator, RepeatPlaysEachStepThatOftenAndZeroActsAsOne)
{
    // Repeat 3 plays each Up step three times before moving on; repeat 0 acts as 1.
    ArpRig three;
    three.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 1.0f);
    three.stage.setParameter (ParameterIds::ArpeggiatorRepeat, 3.0f);
    three.press ({ E4, C4 });
    EXPECT_EQ (three.playSteps (7), (std::vector<int> { C4, C4, C4, E4, E4, E4, C4 }));

    ArpRig zero;
    zero.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 1.0f);
    zero.stage.setParameter (ParameterIds::ArpeggiatorRepeat, 0.0f);
    zero.press ({ E4, C4 });
    EXPECT_EQ (zero.playSteps (3), (std::vector<int> { C4, E4, C4 }));
}

TEST (Arpeggiator, RandomPlaysOnlyHeldNotes)
{
    // Seeded so the random run is the same every time. One held key must always play; over 300
    // steps with three keys every held note appears and no other.
    Random::seed (7);
    ArpRig single;
    single.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 4.0f);
    single.press ({ E4 });
    EXPECT_EQ (single.playSteps (5), (std::vector<int> (5, E4)));

    ArpRig three;
    three.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 4.0f);
    three.press ({ G4, C4, E4 });
    const auto played = three.playSteps (300);
    EXPECT_EQ (std::set<int> (played.begin(), played.end()), (std::set<int> { C4, E4, G4 }));
}

TEST (Arpeggiator, NoHeldNotesPlayNothing)
{
    ArpRig rig;
    rig.press ({});
    EXPECT_TRUE (rig.arp().steps.empty());
    EXPECT_TRUE (rig.playSteps (10).empty());
}

TEST (Arpeggiator, SyncedSixteenthAtHalfGateReleasesAfter2999Frames)
{
    ArpRig rig;
    // Re-prepared at 48 kHz: a synced sixteenth at 120 bpm is 48,000 × 60 / 120 / 4 = 6,000
    // frames. The release lands 2,999 frames after the start at 2,000, at 4,999, which is frame
    // 903 of the second 4,096-frame render.
    rig.stage.prepare (48000.0);
    rig.arp().synced = true;
    rig.arp().bpm = 120.0;
    rig.arp().stepsPerBeat = 4.0;
    rig.stage.setParameter (ParameterIds::ArpeggiatorGate, 50.0f);
    rig.press ({ C4 });

    rig.play (4096, { 2000 });
    EXPECT_EQ (rig.arp().stepLength, 6000u);
    rig.play (4096, {});

    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_EQ (rig.events[0].sampleOffset, 2000);
    EXPECT_EQ (rig.events[1].velocity, 0);
    EXPECT_EQ (rig.events[1].sampleOffset, 2000 + 2999 - 4096) << "in the second render";
    EXPECT_EQ (rig.events[1].serial, 0) << "its note-on went out with the first render";
}

TEST (Arpeggiator, ReleaseInTheSameRenderCarriesTheNoteOnSerial)
{
    ArpRig rig;
    // 1 % of the default 11,025-frame step is 110.25, so the release comes at 5 + 110; both events
    // share one non-zero serial.
    rig.stage.setParameter (ParameterIds::ArpeggiatorGate, 0.0f); // raised to 1 %: 110 frames
    rig.press ({ C4 });
    rig.play (200, { 5 });
    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_EQ (rig.events[1].sampleOffset, 5 + 110);
    EXPECT_NE (rig.events[0].serial, 0);
    EXPECT_EQ (rig.events[1].serial, rig.events[0].serial);
}

TEST (Arpeggiator, ARepeatedNoteStartsItsGateAnew)
{
    ArpRig rig; // 250 ms steps, gate 50 %: 5,512.5 frames
    rig.press ({ C4 });
    // Notes at 0 and 4,000, each with a 5,512.5-frame gate. The second starts before the first
    // gate ends, so one release follows, at 4,000 + 5,512 = 9,512, which is 1,320 into the third
    // render.
    rig.play (4096, { 0, 4000 });
    rig.play (4096, {});
    rig.play (4096, {});

    std::vector<int> releases;
    for (const auto& e : rig.events)
        if (e.velocity == 0)
            releases.push_back (e.sampleOffset);
    EXPECT_EQ (releases, (std::vector<int> { 4000 + 5512 - 2 * 4096 })) << "only the second note ends, on its own gate";
}

TEST (Arpeggiator, PatternChangeKeepsThePositionWrappedIntoTheNewSteps)
{
    ArpRig rig;
    rig.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 1.0f);
    rig.press ({ G4, C4, E4 });
    EXPECT_EQ (rig.playSteps (2), (std::vector<int> { C4, E4 }));
    // After C4 and E4 in Up the position is index 2. Down orders the keys G4, E4, C4, so the next
    // step is C4, then it wraps to G4; restart returns to index 0.
    rig.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 2.0f);
    EXPECT_EQ (rig.playSteps (2), (std::vector<int> { C4, G4 })) << "step 2 of Down, then around";

    rig.stage.restart();
    EXPECT_EQ (rig.playSteps (1), (std::vector<int> { G4 }));
}

TEST (ArpStage, SettingsFromUnclampedParameterValues)
{
    ArpRig rig;
    auto& arp = rig.arp();
    // Values arrive unclamped: gate percent becomes a fraction with a floor of 0.01, play mode is
    // capped at 4, the last of five patterns, octave range floors at 0 and sync mode 1.6 rounds to
    // 2.
    rig.stage.setParameter (ParameterIds::ArpeggiatorGate, 0.0f);
    EXPECT_DOUBLE_EQ (arp.gate, 0.01);
    rig.stage.setParameter (ParameterIds::ArpeggiatorGate, 75.0f);
    EXPECT_DOUBLE_EQ (arp.gate, 0.75);
    rig.stage.setParameter (ParameterIds::ArpeggiatorPlayMode, 99.0f);
    EXPECT_EQ (arp.playMode, 4);
    rig.stage.setParameter (ParameterIds::ArpeggiatorOctaveRange, -3.0f);
    EXPECT_EQ (arp.octaveRange, 0);
    rig.stage.setParameter (ParameterIds::ArpeggiatorSyncMode, 1.6f);
    EXPECT_EQ (rig.stage.syncMode, 2);
    rig.stage.setParameter (ParameterIds::Volume, 3.0f);
    EXPECT_EQ (rig.stage.syncMode, 2) << "an index outside the map changes nothing";

    TransportInfo t;
    t.bpm = 90.0;
    rig.stage.setTransport (t, false);
    EXPECT_DOUBLE_EQ (arp.bpm, 90.0);
}
