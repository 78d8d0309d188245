/*
 * Fills a trigger buffer that drives the arpeggiator's steps. In free mode a trigger fires
 * whenever counter wraps to 0 after periodMs worth of frames. In synced mode the beat position
 * advances frame by frame, and reaching a new tick divisible by ticksPerStep arms a trigger.
 * counter, ppqPosition, lastTick and armed carry over between renders, and after reset free mode
 * triggers on its first frame.
 */
#include "Clock.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int64_t floorClamped (double x, int64_t lo, int64_t hi) noexcept
{
    // A NaN fails this test and returns lo, and clamping before the cast keeps the conversion
    // defined for huge values.
    if (! (x >= (double) lo))
        return lo;
    if (x >= (double) hi)
        return hi;
    return (int64_t) std::floor (x);
}

void Clock::reset()
{
    ppqPosition = 0.0;
    lastTick = -1;
    counter = 0;
    armed = false;
}

void Clock::render (float* triggers, size_t numFrames, size_t startFrame)
{
    vec::zero (triggers, numFrames);

    if (synced)
    {
        renderSynced (triggers, numFrames, startFrame);
        return;
    }

    // A period shorter than two frames gives a step on every frame.
    const int64_t stepLength = floorClamped ((double) periodMs / 1000.0 * sampleRate, 0, INT32_MAX);
    // 250 ms at 48000 Hz gives 12000, so counter runs 0..11999 and triggers at 0.
    for (size_t i = 0; i < numFrames; ++i)
    {
        if (counter == 0)
            triggers[i] = 1.0f;
        if (++counter >= stepLength)
            counter = 0;
    }
}

void Clock::renderSynced (float* triggers, size_t numFrames, size_t startFrame)
{
    // At least one tick per step, so that no rate asks for a remainder by zero.
    const int64_t ticksPerStep = std::max<int64_t> (1, (int64_t) std::llround (std::min (1.0e9, std::fabs ((double) ticksPerBeat / stepsPerBeat))));
    const double beatsPerFrame = bpm / 60.0 / sampleRate;
    constexpr int64_t tickLimit = INT64_C (1) << 60;

    // Skips the beat position of the frames before startFrame, and each frame then reads the
    // position at its own end.
    ppqPosition += (double) startFrame * beatsPerFrame;
    for (size_t i = 0; i < numFrames; ++i)
    {
        ppqPosition += beatsPerFrame;
        const int64_t tick = floorClamped ((double) ticksPerBeat * ppqPosition, -tickLimit, tickLimit);
        // Each tick is handled once even when several frames fall inside it, so a step arms only
        // one trigger.
        if (tick != lastTick)
        {
            if (tick % ticksPerStep == 0)
                armed = true;
            lastTick = tick;
        }
        if (armed)
        {
            armed = false;
            // armed is cleared even while stopped, so a step reached with playing false emits no
            // trigger later.
            triggers[i] = playing ? 1.0f : 0.0f;
        }
    }
}
