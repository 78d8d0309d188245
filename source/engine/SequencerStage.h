#pragma once

#include "SyncStage.h"

#include <cstddef>
#include <memory>

// A stage that drives a step sequencer of type S from its clock or from triggers of its owner.
template <typename S>
class SequencerStage : public SyncStage
{
public:
    SequencerStage() : sequencer (std::make_unique<S>()) {}

    virtual void setStepValue (size_t step, float value) = 0;
    // Readies the clock and the sequencer for a segment and renders the clock's triggers; out is
    // zeroed. The owner then runs the sequencer on the trigger source of its choice.
    virtual void process (float* out, size_t numFrames, size_t startFrame, const float* stepsPerBeat) = 0;

    std::unique_ptr<S> sequencer;
};
