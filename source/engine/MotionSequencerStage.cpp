/*
 * Drives a step sequencer from the stage's clock. prepare and setTransport pass the sample rate,
 * tempo and beat position on to the sequencer. process sets the steps-per-beat rate and renders
 * the clock's triggers for the block. setParameter maps parameter roles onto the enable flag, the
 * mode and the sequencer's settings.
 */
#include "MotionSequencerStage.h"

#include "dsp/VectorOps.h"

#include <algorithm>

void MotionSequencerStage::prepare (double rate)
{
    SyncStage::prepare (rate);
    sequencer->prepare (1, rate);
}

void MotionSequencerStage::setTransport (const TransportInfo& transport, bool isPlaying)
{
    SyncStage::setTransport (transport, isPlaying);
    sequencer->bpm = tempo;
    sequencer->ppqPosition = clock->ppqPosition;
}

void MotionSequencerStage::setStepValue (size_t step, float value)
{
    // Out-of-range steps are ignored, and values are clamped, so 1.7 is stored as 1.0.
    if (step < sequencer->steps.size())
        sequencer->steps[step] = std::clamp (value, -1.0f, 1.0f);
}

void MotionSequencerStage::process (float* out, size_t numFrames, size_t startFrame, const float* stepsPerBeat)
{
    // Cleared before the enabled check, so a disabled stage still leaves zeros in out.
    vec::zero (out, numFrames);
    if (! enabled)
        return;

    // Four steps per beat until the parameter has a buffer.
    const double rate = stepsPerBeat != nullptr ? (double) stepsPerBeat[0] : 4.0;
    // Only the first frame of the steps-per-beat buffer is read, so a change within the block
    // shows at the next block.
    clock->stepsPerBeat = rate;
    sequencer->stepsPerBeat = rate;
    clock->render (triggers.data, numFrames, startFrame);
    // Mode 1 locks the sequencer to the beat, and any other mode leaves it unlocked.
    sequencer->beatLocked = mode == 1;
}

void MotionSequencerStage::setParameter (int parameterIndex, float value)
{
    auto& seq = *sequencer;
    switch (roleOf (parameterIndex))
    {
        case StateRole:
            enabled = roundedSetting (value, -1, 1) != 0;
            break;
        case ModeRole:
            mode = roundedSetting (value, 0, 1);
            break;
        case TrigForStepsRole:
            seq.trigForSteps = roundedSetting (value, 1, Sequencer::maxSteps);
            break;
        case RandomnessRole:
            seq.randomness = std::clamp (value, 0.0f, 100.0f);
            break;
        case LengthRole:
            seq.length = roundedSetting (value, 1, Sequencer::maxSteps);
            break;
        case ArpResetRole:
            arpReset = roundedSetting (value, -1, 1) != 0;
            break;
        default:
            break;
    }
}
