#pragma once

#include "Sequencer.h"
#include "SequencerStage.h"

// The motion sequencer: a 16-step modulation source for the voices that steps with the notes
// (mode 0, on the kernel's restart triggers) or with the host's beat grid (mode 1, on its clock).
class MotionSequencerStage : public SequencerStage<Sequencer>
{
public:
    // Parameter roles of parameterMap.
    enum Role
    {
        StateRole = 0,
        ModeRole = 1,
        TrigForStepsRole = 2,
        RandomnessRole = 3,
        LengthRole = 4,
        ArpResetRole = 5
    };

    void prepare (double rate) override;
    void setTransport (const TransportInfo& transport, bool isPlaying) override;
    // step 0..15; value -1..1.
    void setStepValue (size_t step, float value) override;
    void process (float* out, size_t numFrames, size_t startFrame, const float* stepsPerBeat) override;

    // Applies a parameter of the stage's map; other indices change nothing.
    void setParameter (int parameterIndex, float value);

    int mode = 0; // 0 notes, 1 host beat
    bool enabled = false;
    bool arpReset = false;
};
