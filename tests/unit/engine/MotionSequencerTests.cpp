/*
 * Exercises MotionSequencerStage and the Sequencer it owns through a rig built as the kernel
 * builds it: parameters mapped to slots, prepared at 44100, switched on, with step k holding k /
 * 16. In note mode, triggers in a buffer advance the step once every TrigForSteps triggers,
 * wrapping at Length. In host-beat mode the step comes from the transport's song position. The
 * tests also cover random offsets per trigger, out-of-range lengths, reset and a disabled stage.
 */
#include "dsp/Random.h"
#include "engine/MotionSequencerStage.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The stage as the kernel builds it, with step k holding the value k / 16.
struct SequencerRig
{
    SequencerRig()
    {
        using namespace ParameterIds;
        // Each parameter id is mapped to a slot from 0 to 5; prepare comes before the first
        // setParameter.
        stage.parameterMap = { { MotionSeqState, 0 }, { MotionSeqMode, 1 },   { MotionSeqTrigForSteps, 2 },
                               { MotionSeqRandomness, 3 }, { MotionSeqLength, 4 }, { MotionSeqArpReset, 5 } };
        stage.prepare (44100.0);
        stage.setParameter (MotionSeqState, 1.0f);
        for (size_t k = 0; k < 16; ++k)
            stage.setStepValue (k, (float) k / 16.0f);
    }

    Sequencer& seq() { return *stage.sequencer; }

    // One render of 64 frames with a restart trigger (mode 0) at frame 10; returns the output at
    // its last frame.
    float noteStart()
    {
        std::vector<float> triggers (64, 0.0f), out (64, 0.0f);
        triggers[10] = 1.0f;
        // The stage runs first on the same out buffer; the sequencer then reads the local trigger
        // array, so only the trigger at frame 10 moves it.
        stage.process (out.data(), 64, 0, nullptr);
        seq().process (triggers.data(), out.data(), 64, 0);
        return out[63];
    }

    MotionSequencerStage stage;
};
} // namespace

TEST (MotionSequencer, NoteModeAdvancesEveryTrigForStepsTriggersAndWrapsAtTheLength)
{
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
    rig.stage.setParameter (ParameterIds::MotionSeqTrigForSteps, 2.0f);
    rig.stage.setParameter (ParameterIds::MotionSeqLength, 4.0f);

    std::vector<int> steps;
    std::vector<float> values;
    for (int note = 0; note < 10; ++note)
    {
        values.push_back (rig.noteStart());
        steps.push_back (rig.seq().currentStep);
    }
    // With two triggers per step, the first note leaves the step at -1. Every second note then
    // advances it, so step 3 is reached on the eighth note and the tenth wraps to 0.
    EXPECT_EQ (steps, (std::vector<int> { -1, 0, 0, 1, 1, 2, 2, 3, 3, 0 }));
    EXPECT_EQ (values[0], 0.0f) << "no step yet";
    EXPECT_FLOAT_EQ (values[3], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ (values[9], 0.0f);
}

TEST (MotionSequencer, OutputHoldsBetweenTriggers)
{
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
    rig.noteStart();
    // The trigger at frame 20 is the only change in this block; the frames before it keep the
    // earlier value and the frames after it keep the new step's value.
    std::vector<float> triggers (64, 0.0f), out (64, 0.0f);
    triggers[20] = 1.0f;
    rig.seq().process (triggers.data(), out.data(), 64, 0);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[19], 0.0f);
    EXPECT_FLOAT_EQ (out[20], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ (out[63], 1.0f / 16.0f);
}

TEST (MotionSequencer, HostBeatModeTakesTheStepFromTheSongPosition)
{
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 1.0f);
    const float stepsPerBeat = 4.0f;

    struct Case
    {
        double ppq;
        int step;
    };
    // At 4 steps per beat, the step is ppq * 4 wrapped to 16 steps: 2.0 gives 8, 4.0 gives 16,
    // which wraps to 0, 1.0 gives 4 and 3.5 gives 14.
    for (const auto& c : { Case { 2.0, 8 }, Case { 4.0, 0 }, Case { 1.0, 4 }, Case { 3.5, 14 } })
    {
        TransportInfo t;
        t.isPlaying = true;
        t.ppqPosition = c.ppq;
        rig.stage.setTransport (t, true);
        std::vector<float> out (32);
        rig.stage.process (out.data(), 32, 0, &stepsPerBeat);
        // The sequencer here reads the triggers the stage made from the transport, not a hand-made
        // array.
        rig.seq().process (rig.stage.triggers.data, out.data(), 32, 0);
        EXPECT_EQ (rig.seq().currentStep, c.step) << "at " << c.ppq;
        EXPECT_FLOAT_EQ (out[31], (float) c.step / 16.0f) << "at " << c.ppq;
    }
}

TEST (MotionSequencer, RandomnessOffsetsEveryTriggerWithinItsAmount)
{
    // A fixed seed makes the 200 random offsets the same on every run.
    Random::seed (3);
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
    rig.stage.setParameter (ParameterIds::MotionSeqLength, 1.0f); // always step 0, value 0

    float lo = 1.0f, hi = -1.0f;
    rig.stage.setParameter (ParameterIds::MotionSeqRandomness, 100.0f);
    // At randomness 100 the outputs must stay inside -1..1 yet reach past plus or minus 0.8 at
    // least once in 200 notes.
    for (int i = 0; i < 200; ++i)
    {
        const float v = rig.noteStart();
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    EXPECT_GE (lo, -1.0f);
    EXPECT_LE (hi, 1.0f);
    EXPECT_LT (lo, -0.8f);
    EXPECT_GT (hi, 0.8f);

    rig.stage.setParameter (ParameterIds::MotionSeqRandomness, 0.0f);
    // With no randomness, step 0's value of 0 comes out exactly.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (rig.noteStart(), 0.0f);
}

TEST (MotionSequencer, ShorterLengthWrapsAStepBeyondIt)
{
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
    // The step is put past the new length before the length is lowered, so the next trigger has to
    // bring it back into range.
    rig.seq().currentStep = 10;
    rig.stage.setParameter (ParameterIds::MotionSeqLength, 3.0f);
    rig.noteStart();
    EXPECT_EQ (rig.seq().currentStep, 2);
}

// Fault fence: MotionSeqLength and MotionSeqTrigForSteps reach the stage unclamped; a length of 0
// would divide by zero and one above 16 would read past the steps.
TEST (MotionSequencer, UnclampedLengthAndTrigForStepsStayWithinTheSteps)
{
    // Each length runs 40 notes with TrigForSteps 0. Lengths of 0 and -4 must keep the step at 0.
    // A length of 40 acts as 16 with one step per trigger, so 40 triggers from -1 end on 39 % 16 =
    // 7.
    for (const float length : { 0.0f, -4.0f, 40.0f })
    {
        SequencerRig rig;
        rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
        rig.stage.setParameter (ParameterIds::MotionSeqLength, length);
        rig.stage.setParameter (ParameterIds::MotionSeqTrigForSteps, 0.0f);
        for (int i = 0; i < 40; ++i)
        {
            rig.noteStart();
            EXPECT_GE (rig.seq().currentStep, 0);
            EXPECT_LT (rig.seq().currentStep, 16);
        }
        EXPECT_EQ (rig.seq().currentStep, length > 16.0f ? 39 % 16 : 0) << "length " << length;
    }
}

TEST (MotionSequencer, ResetReturnsToTheStartStep)
{
    SequencerRig rig;
    rig.stage.setParameter (ParameterIds::MotionSeqMode, 0.0f);
    rig.stage.setParameter (ParameterIds::MotionSeqTrigForSteps, 2.0f);
    rig.noteStart();
    rig.noteStart();
    rig.noteStart();
    // reset clears the step to -1, the trigger count to 0 and the held value to 0.
    rig.seq().reset();
    EXPECT_EQ (rig.seq().currentStep, -1);
    EXPECT_EQ (rig.seq().triggerCount, 0);
    EXPECT_EQ (rig.seq().value, 0.0f);
}

TEST (MotionSequencer, DisabledStageOutputsZero)
{
    SequencerRig rig;
    // With the state off, the output is overwritten with zeros even while the transport plays, and
    // even though it started at 5.
    rig.stage.setParameter (ParameterIds::MotionSeqState, 0.0f);
    TransportInfo t;
    t.isPlaying = true;
    rig.stage.setTransport (t, true);
    std::vector<float> out (64, 5.0f);
    rig.stage.process (out.data(), 64, 0, nullptr);
    EXPECT_EQ (out, std::vector<float> (64, 0.0f));
    EXPECT_FALSE (rig.stage.enabled);
}
