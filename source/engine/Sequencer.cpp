/*
 * Renders the step sequencer's output frame by frame. The host position moves forward with every
 * frame. Each positive trigger picks a new step, either from that position (beat-locked) or by
 * counting triggers, then holds that step's value plus a fresh random offset until the next
 * trigger.
 */
#include "Sequencer.h"

#include "dsp/Random.h"
#include "dsp/VectorOps.h"
#include "Clock.h"

#include <algorithm>

Sequencer::Sequencer() : steps ((size_t) maxSteps, 0.0f) {}

void Sequencer::reset()
{
    // With the default start step of -1, the first counted advance gives (-1 + 1) % len, which is
    // step 0.
    currentStep = startStep;
    value = 0.0f;
    randomOffset = 0.0f;
    triggerCount = 0;
}

void Sequencer::process (const float* triggers, float* out, size_t numFrames, size_t startFrame)
{
    vec::zero (out, numFrames);

    // A length outside 1..maxSteps would divide by zero or read past the steps.
    const int len = std::clamp (length, 1, maxSteps);
    const double beatsPerFrame = (1.0 / sampleRate) * (bpm / 60.0);
    ppqPosition += (double) startFrame * beatsPerFrame;

    for (size_t i = 0; i < numFrames; ++i)
    {
        ppqPosition += beatsPerFrame;

        if (triggers[i] > 0.0f)
        {
            randomOffset = (Random::uniform01() - 0.5f) * 2.0f * (randomness / 100.0f);

            if (beatLocked)
            {
                // A negative position gives a negative step, which outputs 0.
                constexpr int64_t limit = INT64_C (1) << 60;
                // With stepsPerBeat 4, a position of 2.3 beats and len 16, the product 9.2 selects
                // step 9; the remainder's magnitude stays below len, so it fits an int.
                currentStep = (int) (floorClamped (stepsPerBeat * ppqPosition, -limit, limit) % len);
            }
            else if (++triggerCount >= trigForSteps)
            {
                triggerCount = 0;
                currentStep = (currentStep + 1) % len;
            }

            value = currentStep < 0 || currentStep >= maxSteps ? 0.0f : steps[(size_t) currentStep] + randomOffset;
        }

        out[i] = value;
    }
}
