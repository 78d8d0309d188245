#pragma once

#include "ProcessBlock.h"

#include <atomic>
#include <cstdint>

// A value smoothed linearly from its current value to a target, rendered into its own buffer.
//
// Two ways in: setValue() runs on the audio thread (or while nothing renders) and starts the ramp
// at once; requestTarget() may run on any thread and only publishes a target with a new version,
// which update() turns into a ramp at the audio thread's next sub-block.
class LinearRamp
{
public:
    explicit LinearRamp (float initialValue = 0.0f);

    // Starts a ramp towards the published target when its version moved since the last call.
    void update (uint64_t rampSamples) noexcept;

    // Sets a new target and starts the ramp at once. Leaves the version alone, so a later update()
    // does not restart the ramp.
    void setValue (float value, uint64_t rampSamples, bool roundToInteger) noexcept;

    // Ends any ramp at the published target at once, taking up a target published meanwhile.
    void settle() noexcept;
    // As a new ramp at value: no ramp, no pending target.
    void reset (float value) noexcept;

    // Publishes a target for update() to pick up; any thread. Nothing happens when it equals the
    // published target.
    void requestTarget (float value) noexcept;

    // Writes the next numSamples values and returns the buffer; sets changed when it wrote anything.
    const float* render (uint64_t numSamples, bool& changed) noexcept;

    float currentValue() const noexcept { return end + (float) remaining * step; }
    float getTarget() const noexcept { return target.load (std::memory_order_acquire); }
    float getEnd() const noexcept { return end; }
    uint64_t getRemaining() const noexcept { return remaining; }
    const float* getBuffer() const noexcept { return buffer.data; }

private:
    std::atomic<float> target;
    float end;
    float step = 0.0f;
    uint64_t remaining = 0;
    std::atomic<int32_t> version { 0 };
    int32_t appliedVersion = 0;
    bool filled = false;
    uint64_t filledLength = 0;
    FloatBuffer buffer;
};
