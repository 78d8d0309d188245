#pragma once

#include "dsp/ProcessBlock.h"

#include <cstddef>
#include <cstdint>

// The whole number at or below x, limited to [lo, hi]; lo when x is not a number. Frame counts and
// musical ticks go through this so that no tempo or position a host reports can overflow them.
int64_t floorClamped (double x, int64_t lo, int64_t hi) noexcept;

// Step triggers: 1 on the frame where a step begins, 0 elsewhere. Free-running, a step every
// periodMs; synced, a step on every tick of the host's musical position that is a multiple of
// the step length, only while the host plays, so the steps sit on the host's beat grid.
class Clock : public ProcessBlock
{
public:
    // startFrame is the segment's offset in the host block: a synced clock starts that much
    // later than the block's position.
    void render (float* triggers, size_t numFrames, size_t startFrame);
    // Back to the position of a new clock.
    void reset() override;

    bool synced = true;
    double stepsPerBeat = 4.0;
    int ticksPerBeat = 96;
    float periodMs = 250.0f;
    double bpm = 120.0;
    // The clock's own running position in quarter notes.
    double ppqPosition = 0.0;
    bool playing = false;
    // At 96 ticks per beat a 32-bit count overflows after four months of song position at 120 bpm.
    int64_t lastTick = -1;
    // Frames since the last free-running step; runs on across renders.
    int64_t counter = 0;
    // A synced step has begun and fires on this frame.
    bool armed = false;

private:
    void renderSynced (float* triggers, size_t numFrames, size_t startFrame);
};
