// The arpeggiator and the motion sequencer inside the product kernel, driven directly and through
// the processor with a host transport that the test controls.
#include "engine/QuillmoorDSPKernel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace
{
using namespace ParameterIds;

constexpr int C4 = 60, E4 = 64, G4 = 67;

// Notes the arpeggiator started, read from its sounding notes after every render: a note's age
// tells its start frame exactly; the longest age seen tells its length to within one render.
class ArpWatcher
{
public:
    // One started note as rebuilt from the looks: its start frame counted from the first rendered
    // frame, the note played, and the greatest age seen.
    struct Note
    {
        int64_t start;
        int note;
        int64_t longestAge;
    };

    // Called after each render with the total frames rendered so far. A note sounding across
    // several renders keeps one start, since the total and its age grow by the same amount, so all
    // its sightings land on one map entry. Example: age 40 after 11,065 frames and age 104 after
    // 11,129 both give start 11,025.
    void look (const QuillmoorDSPKernel& kernel, int64_t framesRendered)
    {
        for (const auto& n : kernel.arpStage->arpeggiator->soundingNotes)
        {
            const auto key = std::make_pair (framesRendered - (int64_t) n.age, n.playedNote);
            auto& age = longest[key];
            age = std::max (age, (int64_t) n.age);
        }
    }

    // The map orders keys by start frame, then by note number, so the result is in playing order
    // and tests index it by position; notes started on one frame come out lowest note first.
    std::vector<Note> notes() const
    {
        std::vector<Note> out;
        for (const auto& [key, age] : longest)
            out.push_back ({ key.first, key.second, age });
        return out;
    }

    std::vector<int64_t> starts() const
    {
        std::vector<int64_t> out;
        for (const auto& n : notes())
            out.push_back (n.start);
        return out;
    }

private:
    // Keyed by (start frame, note); the value is the longest age seen for that pair.
    std::map<std::pair<int64_t, int>, int64_t> longest;
};

// The kernel on its own; parameters reach it through its reactions directly.
struct KernelRig
{
    // Rate and channel count are assigned before prepare(), which is called last.
    explicit KernelRig (double rate = 44100.0)
    {
        kernel.sampleRate = rate;
        kernel.numChannels = 2;
        kernel.prepare();
    }

    // Passes the plain value straight to the kernel with no range conversion or clamping, so tests
    // can send values a host parameter would never send.
    void set (int index, float value) { kernel.parameterChanged (index, value); }

    // Sends a three-byte channel-1 note-on at velocity 100, or a note-off at velocity 0. Without
    // an explicit time each key takes the next clockTicks value (1001, 1002, ...), so every key
    // gets its own time; passing one time for several keys makes them one chord.
    void key (int note, bool down, int64_t eventTime = -1)
    {
        const uint8_t bytes[] = { (uint8_t) (down ? 0x90 : 0x80), (uint8_t) note, (uint8_t) (down ? 100 : 0) };
        kernel.handleMidiMessage (bytes, 3, eventTime < 0 ? ++clockTicks : eventTime, 0);
    }

    // Renders in blocks of at most `block` frames, the last one shorter: 50,100 frames at 64 are
    // 782 full blocks and one of 52. The watcher looks after every block, so starts are exact but
    // ages are sampled once per block.
    void render (size_t frames, size_t block = 64)
    {
        for (size_t done = 0; done < frames; done += block)
        {
            const size_t n = std::min (block, frames - done);
            // Output pointers are set anew before each block; both buffers hold 4,096 frames, so
            // `block` must not exceed that.
            float* channels[] = { left.data(), right.data() };
            kernel.outputChannels = channels;
            kernel.render (n, 0, 0);
            rendered += (int64_t) n;
            if (watching)
                watcher.look (kernel, rendered);
        }
    }

    // The sequencer's current step; tests expect -1 before it has taken any step.
    int step() const { return kernel.motionSequencer->sequencer->currentStep; }

    QuillmoorDSPKernel kernel;
    std::vector<float> left = std::vector<float> (4096), right = std::vector<float> (4096);
    int64_t rendered = 0;
    int64_t clockTicks = 1000;
    ArpWatcher watcher;
    bool watching = true; // the watcher's bookkeeping allocates
};

// A host whose transport the test sets; the position moves on with every block while it plays.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    // Reports whatever the test set, always in 4/4; it never moves the position itself,
    // ProcessorRig::render does that.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
};

struct ProcessorRig
{
    // The play head is attached before prepareToPlay; the processor is prepared for 44.1 kHz and
    // blocks of up to 512 frames, the largest these tests render through it.
    ProcessorRig()
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (rate, 512);
    }

    // Looks the parameter up by its string id and converts the plain value into the parameter's
    // normalised form, so unlike KernelRig::set it goes through the parameter's range. An unknown
    // id fails the test and returns before anything is set.
    void set (const char* id, float plain)
    {
        auto* p = processor.valueTreeState->getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // The given MIDI goes only into the first block, at the positions it carries. While playing,
    // the position advances after each block by n / rate * bpm / 60 quarter notes, so each block's
    // getPosition reports its own first frame: a 512-frame block at 120 bpm moves it about 0.0232.
    void render (int frames, juce::MidiBuffer midi = {}, int block = 64)
    {
        for (int done = 0; done < frames; done += block)
        {
            const int n = std::min (block, frames - done);
            juce::AudioBuffer<float> buffer (2, n);
            buffer.clear();
            juce::MidiBuffer blockMidi;
            if (done == 0)
                blockMidi = midi;
            processor.processBlock (buffer, blockMidi);
            rendered += n;
            if (head.playing)
                head.ppq += n / rate * head.bpm / 60.0;
            watcher.look (kernel(), rendered);
        }
    }

    // All keys go down at sample 0 on channel 1 at velocity 100, in the order given.
    static juce::MidiBuffer notesOn (std::initializer_list<int> keys)
    {
        juce::MidiBuffer midi;
        for (int k : keys)
            midi.addEvent (juce::MidiMessage::noteOn (1, k, (juce::uint8) 100), 0);
        return midi;
    }

    QuillmoorDSPKernel& kernel() { return static_cast<QuillmoorDSPKernel&> (*processor.kernel); }
    // Reads element 0 of the current-step display slot with an atomic load; -1 means no step.
    float currentStepDisplay() { return kernel().displayValues[(size_t) MotionSeqCurrentStep][0].load(); }

    const double rate = 44100.0;
    QuillmoorProcessor processor;
    TestPlayHead head;
    int64_t rendered = 0;
    ArpWatcher watcher;
};
} // namespace

// 250 ms at 44.1 kHz is 11,025 frames, so 50,100 frames hold starts at 0, 11,025, 22,050, 33,075
// and 44,100: five notes, the last with 6,000 frames left, more than its 5,512.5-frame gate.
TEST (ArpInKernel, UpPlaysHeldGCEAsCEGEvery11025FramesEachForHalfAStep)
{
    KernelRig rig;
    rig.set (ArpeggiatorState, 1.0f);
    rig.set (ArpeggiatorPlayMode, 1.0f);
    rig.key (G4, true);
    rig.key (C4, true);
    rig.key (E4, true);
    rig.render (44100 + 6000);

    const auto notes = rig.watcher.notes();
    ASSERT_EQ (notes.size(), 5u);
    const int expected[] = { C4, E4, G4, C4, E4 };
    for (size_t k = 0; k < notes.size(); ++k)
    {
        EXPECT_EQ (notes[k].start, 11025 * (int64_t) k);
        EXPECT_EQ (notes[k].note, expected[k]);
        EXPECT_NEAR ((double) notes[k].longestAge, 5512.0, 64.0) << "gate 50 % of 11,025 frames";
    }
}

// Gate 100 holds each note for its whole step. 12,000 frames cover starts at 0 and 11,025; once
// both keys are up one frame empties the sounding list, and 30,000 more frames add no start.
TEST (ArpInKernel, ReleasingAllKeysReleasesEverySoundingNoteAtOnce)
{
    KernelRig rig;
    rig.set (ArpeggiatorState, 1.0f);
    rig.set (ArpeggiatorGate, 100.0f);
    rig.key (C4, true);
    rig.key (E4, true);
    rig.render (12000);
    ASSERT_FALSE (rig.kernel.arpStage->arpeggiator->soundingNotes.empty());

    rig.key (C4, false);
    rig.key (E4, false);
    rig.render (1);
    EXPECT_TRUE (rig.kernel.arpStage->arpeggiator->soundingNotes.empty());

    rig.render (30000);
    EXPECT_EQ (rig.watcher.starts(), (std::vector<int64_t> { 0, 11025 })) << "no step without held notes";
}

// The keys go down at frame 3,000, off the free clock's 11,025-frame grid, yet the first note
// starts there. Held to 7,000, before any second step, released until 12,000 and pressed again,
// the arpeggiator starts at 12,000 on C4.
TEST (ArpInKernel, FirstNoteAfterSilencePlaysTheFirstStepAtOnce)
{
    KernelRig rig;
    rig.set (ArpeggiatorState, 1.0f);
    rig.set (ArpeggiatorPlayMode, 1.0f);
    rig.render (3000); // the free clock runs meanwhile
    rig.key (E4, true);
    rig.key (C4, true);
    rig.render (4000);
    rig.key (E4, false);
    rig.key (C4, false);
    rig.render (5000);
    rig.key (E4, true);
    rig.key (C4, true);
    rig.render (64);

    const auto notes = rig.watcher.notes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].start, 3000);
    EXPECT_EQ (notes[0].note, C4);
    EXPECT_EQ (notes[1].start, 12000);
    EXPECT_EQ (notes[1].note, C4) << "from the first step again";
}

TEST (ArpInKernel, HostLockedModeRunsFreeAtTheTempoPeriodWhileTheHostIsStopped)
{
    // Each call builds a fresh rig with the host stopped at 150 bpm and renders six seconds with
    // one held key; tempo mode (1) and host-locked mode (2) must start notes on the same frames,
    // and free mode (0) must not.
    auto startsIn = [] (float syncMode) {
        KernelRig rig;
        rig.kernel.transport.isPlaying = false;
        rig.kernel.transport.bpm = 150.0;
        rig.set (ArpeggiatorState, 1.0f);
        rig.set (ArpeggiatorSyncMode, syncMode);
        rig.key (C4, true);
        rig.render (3 * 88200, 512);
        return rig.watcher.starts();
    };

    const auto tempo = startsIn (1.0f);
    ASSERT_GE (tempo.size(), 3u);
    EXPECT_EQ (startsIn (2.0f), tempo);
    EXPECT_NE (startsIn (0.0f), tempo) << "the free rate differs from the tempo's period";
}

// Ten two-key chords, each held for one 64-frame render. With two triggers per step over four
// steps, the step is -1 after the first chord, then each step lasts two chords, wrapping from 3 to
// 0 at the tenth; this holds only if a chord counts once.
TEST (MotionSequencerInKernel, NoteStartsStepItWithOneRestartPerChord)
{
    KernelRig rig;
    rig.set (MotionSeqState, 1.0f);
    rig.set (MotionSeqTrigForSteps, 2.0f);
    rig.set (MotionSeqLength, 4.0f);

    std::vector<int> steps;
    for (int i = 0; i < 10; ++i)
    {
        // Two notes of one chord share their event time.
        rig.key (C4, true, 5000 + i);
        rig.key (G4, true, 5000 + i);
        rig.render (64);
        rig.key (C4, false);
        rig.key (G4, false);
        rig.render (64);
        steps.push_back (rig.step());
    }
    EXPECT_EQ (steps, (std::vector<int> { -1, 0, 0, 1, 1, 2, 2, 3, 3, 0 }));
}

TEST (MotionSequencerInKernel, ArpeggiatorNotesStepItAndArpResetRestartsIt)
{
    // One held C4 gives notes at 0, 11,025 and 22,050 before frame 32,975, leaving step 2. After a
    // release and a new key the arpeggiator starts again; the sequencer then stands at 0 with arp
    // reset and moves on to 3 without.
    for (const bool arpReset : { false, true })
    {
        KernelRig rig;
        rig.set (ArpeggiatorState, 1.0f);
        rig.set (MotionSeqState, 1.0f);
        rig.set (MotionSeqArpReset, arpReset ? 1.0f : 0.0f);
        rig.key (C4, true);
        rig.render (3 * 11025 - 100);
        EXPECT_EQ (rig.step(), 2) << "three arpeggiated notes";

        rig.key (C4, false);
        rig.render (64);
        rig.key (E4, true);
        rig.render (64);
        EXPECT_EQ (rig.step(), arpReset ? 0 : 3) << "arp reset " << arpReset;
    }
}

// Step values arrive as plain 0 to 1 and are stored as 2v - 1: 0 gives -1, 0.5 gives 0, 1 gives 1,
// and 3, which would give 5, lands at 1. No render is needed; parameterChanged updates the steps.
TEST (MotionSequencerInKernel, StepValuesMapFromZeroOneToMinusOneOne)
{
    KernelRig rig;
    auto& steps = rig.kernel.motionSequencer->sequencer->steps;
    rig.set (MotionSeqStep01, 0.0f);
    rig.set (MotionSeqStep02, 0.5f);
    rig.set (MotionSeqStep16, 1.0f);
    rig.set (MotionSeqStep03, 3.0f);
    EXPECT_FLOAT_EQ (steps[0], -1.0f);
    EXPECT_FLOAT_EQ (steps[1], 0.0f);
    EXPECT_FLOAT_EQ (steps[15], 1.0f);
    EXPECT_FLOAT_EQ (steps[2], 1.0f) << "an out-of-range value is clamped";
}

// Fault fence: these values reach the kernel unclamped (ArpeggiatorRepeat's default lies below its
// range); none may divide by zero.
TEST (MotionSequencerInKernel, ZeroLengthTrigForStepsAndRepeatKeepEverythingRunning)
{
    // Two held keys with zero repeat, length and triggers per step; 32,975 frames give three
    // notes, the sequencer must stand at 0, and the second note is E4.
    KernelRig rig;
    rig.set (ArpeggiatorState, 1.0f);
    rig.set (ArpeggiatorRepeat, 0.0f);
    rig.set (MotionSeqState, 1.0f);
    rig.set (MotionSeqLength, 0.0f);
    rig.set (MotionSeqTrigForSteps, 0.0f);
    rig.key (C4, true);
    rig.key (E4, true);
    rig.render (3 * 11025 - 100);
    EXPECT_EQ (rig.step(), 0);
    ASSERT_EQ (rig.watcher.notes().size(), 3u);
    EXPECT_EQ (rig.watcher.notes()[1].note, E4) << "a repeat of 0 advances on every step";
}

TEST (MotionSequencerInKernel, PerNoteDispatchGivesANewNoteTheValueAtItsStart)
{
    KernelRig rig;
    // Two local PerNoteMotion objects serve as the kernel's motion voices. Dispatch 1 turns
    // per-note motion on for both; host-beat mode and mono mode each turn it off.
    PerNoteMotion voices[2];
    rig.kernel.motionVoices = { &voices[0], &voices[1] };

    rig.set (MotionSeqDispatch, 1.0f);
    EXPECT_TRUE (voices[0].perNoteMotion && voices[1].perNoteMotion);
    rig.set (MotionSeqMode, 1.0f);
    EXPECT_FALSE (voices[0].perNoteMotion) << "not while the sequencer follows the host";
    rig.set (MotionSeqMode, 0.0f);
    EXPECT_TRUE (voices[0].perNoteMotion);
    rig.set (PolyMode, 0.0f);
    EXPECT_FALSE (voices[1].perNoteMotion) << "not in mono mode";
    rig.set (PolyMode, 1.0f);

    rig.set (MotionSeqState, 1.0f);
    // 0.875 maps to 2 × 0.875 - 1 = 0.75.
    rig.set (MotionSeqStep01, 0.875f);
    voices[0].perNoteMotionValue = 0.3f;
    // Serial 0: this voice reports no new note, so it must keep 0.3.
    voices[0].newestSerial = 0;

    rig.key (C4, true);
    // What the voice reports once it has been handed the note.
    voices[1].newestSerial = rig.kernel.notes.events.back().serial;
    // Offset 0 places the note at the start of the next render, where step 1 reads 0.75.
    voices[1].newestOffset = 0;
    rig.render (64);
    EXPECT_FLOAT_EQ (voices[1].perNoteMotionValue, 0.75f);
    EXPECT_FLOAT_EQ (voices[0].perNoteMotionValue, 0.3f) << "a voice without a new note keeps its value";

    // Step 1 drops to -1, but the voice's note is unchanged, so its value must not follow.
    rig.set (MotionSeqStep01, 0.0f);
    rig.render (64);
    EXPECT_FLOAT_EQ (voices[1].perNoteMotionValue, 0.75f) << "held for the note";
}

TEST (ArpInKernel, ArpeggiatingAndSequencingAllocateNothing)
{
    // Forty keys, 40 to 79, are held while warming up with the watcher on, since it allocates.
    // Inside the counted scope the rig releases keys, changes play and sequencer mode, presses a
    // key and renders, including one 4,096-frame block; none of it may allocate.
    KernelRig rig;
    rig.set (ArpeggiatorState, 1.0f);
    rig.set (ArpeggiatorPlayMode, 3.0f);
    rig.set (ArpeggiatorOctaveRange, 5.0f);
    rig.set (ArpeggiatorGate, 10.0f);
    rig.set (MotionSeqState, 1.0f);
    rig.set (MotionSeqRandomness, 50.0f);
    for (int k = 0; k < 40; ++k)
        rig.key (40 + k, true);
    rig.render (30000, 512);

    // Counted before the watcher is switched off: 30,000 frames hold starts at 0, 11,025 and
    // 22,050.
    const auto notesBefore = rig.watcher.notes().size();
    rig.watching = false;
    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        for (int k = 0; k < 40; k += 2)
            rig.key (40 + k, false);
        rig.set (ArpeggiatorPlayMode, 4.0f);
        rig.render (30000, 512);
        for (int k = 0; k < 40; ++k)
            rig.key (40 + k, false);
        rig.render (4096, 4096);
        rig.key (C4, true);
        rig.set (MotionSeqMode, 1.0f);
        rig.render (30000, 512);
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (notesBefore, 3u) << "the arpeggiator did play";
}

TEST (ArpThroughProcessor, FreeClockAt250MsPlaysUpEvery11025FramesAtHalfGate)
{
    ProcessorRig rig;
    rig.set ("ArpeggiatorState", 1.0f);
    rig.set ("ArpeggiatorSyncMode", 0.0f);
    // ArpeggiatorFreeRate keeps its default, 250 ms: hosts see the curve in 1,001 positions, none
    // of which is exactly 250 ms.
    rig.set ("ArpeggiatorPlayMode", 1.0f);
    rig.set ("ArpeggiatorGate", 50.0f);
    // 39,075 frames hold starts at 0, 11,025, 22,050 and 33,075, in Up order from the lowest key,
    // each about 5,512 frames long.
    rig.render (33075 + 6000, ProcessorRig::notesOn ({ G4, C4, E4 }));

    const auto notes = rig.watcher.notes();
    ASSERT_EQ (notes.size(), 4u);
    const int expected[] = { C4, E4, G4, C4 };
    for (size_t k = 0; k < notes.size(); ++k)
    {
        EXPECT_EQ (notes[k].start, 11025 * (int64_t) k);
        EXPECT_EQ (notes[k].note, expected[k]);
        EXPECT_NEAR ((double) notes[k].longestAge, 5512.0, 64.0);
    }
}

TEST (ArpThroughProcessor, HostLockedSixteenthsFollowTheHostGridAndRunFreeWhenItStops)
{
    ProcessorRig rig;
    rig.set ("ArpeggiatorState", 1.0f);
    rig.set ("ArpeggiatorSyncMode", 2.0f);
    rig.set ("ArpeggiatorSyncRate", 3.0f); // 1/16
    // At 120 bpm one sixteenth is 0.25 quarter notes, 5,512.5 frames, so 20,000 frames hold four
    // steps.
    rig.head.playing = true;
    rig.render (20000, ProcessorRig::notesOn ({ C4 }));

    // Step k begins on the first frame at or past k sixteenths (5,512.5 frames at 120 bpm).
    EXPECT_EQ (rig.watcher.starts(), (std::vector<int64_t> { 0, 5512, 11024, 16537 }));

    rig.head.playing = false;
    // Stopped, the position no longer advances; stoppedAt separates notes started under the host
    // from those of the free clock, whose gaps must all be 5,512 frames.
    const auto stoppedAt = rig.rendered;
    rig.render (20000);
    std::vector<int64_t> free;
    for (auto s : rig.watcher.starts())
        if (s >= stoppedAt)
            free.push_back (s);
    ASSERT_GE (free.size(), 3u);
    for (size_t k = 1; k < free.size(); ++k)
        EXPECT_EQ (free[k] - free[k - 1], 5512) << "the tempo's period";
}

TEST (MotionSequencerThroughProcessor, HostBeatModeFollowsTheSongPositionOnlyWhilePlaying)
{
    // Host beat mode: no step while stopped. 22,528 frames at 120 bpm are about 1.022 quarter
    // notes and give step 4, four steps per quarter note. Stopped, the display keeps 4; a jump to
    // 3.0 while playing gives 3 × 4 = 12 at once.
    ProcessorRig rig;
    rig.set ("MotionSeqState", 1.0f);
    rig.set ("MotionSeqMode", 1.0f);
    rig.render (64);
    EXPECT_EQ (rig.currentStepDisplay(), -1.0f) << "no step while stopped";

    rig.head.playing = true;
    rig.render (22528, {}, 512); // to just past one quarter note
    EXPECT_EQ (rig.currentStepDisplay(), 4.0f);

    rig.head.playing = false;
    rig.render (22528, {}, 512);
    EXPECT_EQ (rig.currentStepDisplay(), 4.0f) << "stopped: the display stands";

    rig.head.ppq = 3.0; // a jump, as at a loop
    rig.head.playing = true;
    rig.render (512, {}, 512);
    EXPECT_EQ (rig.currentStepDisplay(), 12.0f);
}

TEST (MotionSequencerThroughProcessor, NoteModeStepValuesAndTheCurrentStepDisplay)
{
    ProcessorRig rig;
    // Steps 1 to 4 get plain 0, 0.25, 0.5 and 0.75. Each 64-frame render carries a note-on at 0
    // and its note-off at 32; the output reads 0 before any step, then the value of the step
    // shown.
    rig.set ("MotionSeqState", 1.0f);
    rig.set ("MotionSeqTrigForSteps", 2.0f);
    rig.set ("MotionSeqLength", 4.0f);
    const char* ids[] = { "MotionSeqStep01", "MotionSeqStep02", "MotionSeqStep03", "MotionSeqStep04" };
    for (int k = 0; k < 4; ++k)
        rig.set (ids[k], 0.25f * (float) k); // -1, -0.5, 0, 0.5

    std::vector<float> display, value;
    for (int i = 0; i < 10; ++i)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, C4, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, C4), 32);
        rig.render (64, midi);
        display.push_back (rig.currentStepDisplay());
        value.push_back (rig.kernel().sequencerOutput[0]);
    }
    EXPECT_EQ (display, (std::vector<float> { -1, 0, 0, 1, 1, 2, 2, 3, 3, 0 }));
    EXPECT_EQ (value, (std::vector<float> { 0, -1, -1, -0.5f, -0.5f, 0, 0, 0.5f, 0.5f, -1 }));
}

// An offline render runs blocks much faster than real time, so the clock may not move between
// one block's notes and the next block's.
TEST (MotionSequencerThroughProcessor, EveryBlocksChordRestartsOnceHoweverFastTheBlocksCome)
{
    // Forty 16-frame blocks, each one render with a three-key chord down at 0 and up at 8. With
    // one trigger per step over sixteen steps block i must show step i mod 16; the first chord
    // already gives 0, and no chord may count three times.
    ProcessorRig rig;
    rig.set ("MotionSeqState", 1.0f);
    rig.set ("MotionSeqTrigForSteps", 1.0f);
    rig.set ("MotionSeqLength", 16.0f);

    std::vector<float> display;
    for (int i = 0; i < 40; ++i)
    {
        juce::MidiBuffer midi;
        for (int key : { C4, E4, G4 })
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, key), 8);
        }
        rig.render (16, midi, 16);
        display.push_back (rig.currentStepDisplay());
    }

    std::vector<float> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back ((float) (i % 16));
    EXPECT_EQ (display, expected) << "one step per block: each chord is one restart";
}
