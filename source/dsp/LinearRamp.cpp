/*
 * Keeps a value moving linearly from where it stands to a target and renders it into its own
 * buffer. The ramp is held as end, step and remaining, so the value now is end plus remaining
 * steps. A target arrives through setValue, or through requestTarget, whose version update
 * compares with appliedVersion.
 */
#include "LinearRamp.h"

#include "VectorOps.h"

#include <algorithm>
#include <cmath>

LinearRamp::LinearRamp (float initialValue) : target (initialValue), end (initialValue) {}

void LinearRamp::update (uint64_t rampSamples) noexcept
{
    const auto v = version.load (std::memory_order_acquire);
    if (v == appliedVersion)
        return;

    appliedVersion = v;
    const float newTarget = target.load (std::memory_order_acquire);

    if (rampSamples > 0)
    {
        // step points from the target back to the start: from 0 to 1 over 4 samples, step is -0.25
        // and currentValue is 1 + 4 x -0.25 = 0.
        step = (currentValue() - newTarget) / (float) rampSamples;
        end = newTarget;
        remaining = rampSamples;
    }
    else
    {
        end = newTarget;
        step = 0.0f;
        remaining = 0;
        // With filled cleared, the next render writes the new constant even at an unchanged
        // length.
        filled = false;
    }
}

void LinearRamp::setValue (float value, uint64_t rampSamples, bool roundToInteger) noexcept
{
    if (roundToInteger)
        value = std::round (value);

    const float start = currentValue();
    target.store (value, std::memory_order_release);
    end = value;

    if (rampSamples > 0)
    {
        step = (start - value) / (float) rampSamples;
        remaining = rampSamples;
    }
    else
    {
        step = 0.0f;
        remaining = 0;
        filled = false;
    }
}

void LinearRamp::settle() noexcept
{
    // The version first: a target published after it is taken up by the next update.
    appliedVersion = version.load (std::memory_order_acquire);
    end = target.load (std::memory_order_acquire);
    step = 0.0f;
    remaining = 0;
    filled = false;
}

void LinearRamp::reset (float value) noexcept
{
    target.store (value, std::memory_order_release);
    settle();
}

void LinearRamp::requestTarget (float value) noexcept
{
    // An unchanged target bumps no version, so update starts no ramp for it.
    if (target.load (std::memory_order_relaxed) == value)
        return;

    // The target is stored before the version moves, so an update that acquires the new version
    // also reads this target.
    target.store (value, std::memory_order_release);
    version.fetch_add (1, std::memory_order_acq_rel);
}

const float* LinearRamp::render (uint64_t numSamples, bool& changed) noexcept
{
    const auto n = (size_t) std::min<uint64_t> (numSamples, buffer.capacity);

    if (remaining > 0)
    {
        const float start = currentValue();
        const float lo = std::min (start, end);
        const float hi = std::max (start, end);
        // The ramp starts at currentValue and moves by -step; the clamp holds samples past the
        // ramp's end at end: from 0.5 to 1 with 2 samples left, a 4-sample call gives 0.5, 0.75,
        // 1, 1.
        vec::ramp (buffer.data, n, start, -step);
        vec::clamp (buffer.data, buffer.data, n, lo, hi);
        remaining = remaining > n ? remaining - n : 0;
        filled = false;
        changed = true;
    }
    else if (! filled || n != filledLength)
    {
        vec::set (end, buffer.data, n);
        filled = true;
        filledLength = n;
        changed = true;
    }

    return buffer.data;
}
