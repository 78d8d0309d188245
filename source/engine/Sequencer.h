#pragma once

#include "dsp/ProcessBlock.h"

#include <cstddef>
#include <vector>

// A step sequencer of up to 16 steps with a sample-and-hold output: on every trigger it draws a
// random offset, moves to its next step (every trigForSteps-th trigger) or to the step at the host
// position (beat-locked), and holds that step's value plus the offset until the next trigger.
class Sequencer : public ProcessBlock
{
public:
    static constexpr int maxSteps = 16;

    Sequencer();

    // Back to the start step, with no value and no counted triggers.
    void reset() override;
    // startFrame is the segment's offset in the host block.
    virtual void process (const float* triggers, float* out, size_t numFrames, size_t startFrame);

    int startStep = -1;
    bool beatLocked = true;
    float randomness = 0.0f; // percent
    int trigForSteps = 1;
    std::vector<float> steps; // maxSteps values, -1..1
    double stepsPerBeat = 4.0;
    int currentStep = -1;
    int length = maxSteps; // 1..maxSteps
    double ppqPosition = 0.0;
    double bpm = 120.0;
    int triggerCount = 0;
    float value = 0.0f;
    float randomOffset = 0.0f;
};
