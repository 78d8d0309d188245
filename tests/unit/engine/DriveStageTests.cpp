// The drive stage's short ways through a run of samples, checked against the separate blocks.
#include "engine/DriveStage.h"
#include "dsp/Gain.h"
#include "dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Runs the separate blocks' way: Gain, Waveshaper, vec::tanh, then the DryWet mix.
void referenceDrive (float* io, size_t n, int curveType, const float* drive, const float* blend)
{
    FloatBuffer shaped;
    vec::copy (io, shaped.data, n);
    Gain gain;
    GainParameters g;
    g.gain.setBuffer (drive);
    gain.process (shaped.data, (unsigned) n, g);
    Waveshaper shaper;
    shaper.prepare (1, 44100.0);
    shaper.type = curveType;
    WaveshaperParameters s;
    s.amount.value = 0.25f;
    shaper.process (shaped.data, n, 0, s);
    vec::tanh (shaped.data, shaped.data, n);
    if (blend != nullptr)
    {
        TandroDSP::DryWet mixer;
        mixer.powerCurve = false;
        mixer.process (io, shaped.data, io, n, blend);
    }
    else
        vec::copy (shaped.data, io, n);
}
} // namespace

TEST (DriveStage, RunsThatClipWholeOrStayOnOneSideOfTheTanhSwitchGiveTheSameBitsAsEverySampleAlone)
{
    // Hand-made runs of eight (the stage's run length) for each way through: all below the tanh's
    // switch at 0.625, all clipped, all above the switch without clipping, the switch crossed in
    // the middle, clipping begun in the middle, a NaN among clipped and among small samples, the
    // infinities, both zeros and exactly +-1; then a fine sweep through every region, whose length
    // leaves a tail shorter than a run.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float runs[][8] = {
        { 0.01f, -0.02f, 0.05f, -0.1f, 0.2f, -0.3f, 0.35f, -0.001f },
        { 3.0f, -3.0f, 1.5f, -1.01f, 1.0001f, 20.0f, -7.0f, 2.0f },
        { 0.5f, -0.6f, 0.7f, -0.8f, 0.9f, -0.95f, 0.99f, -0.55f },
        { -0.6f, -0.45f, -0.3f, -0.15f, 0.15f, 0.3f, 0.45f, 0.6f },
        { 0.9f, 1.0f, 1.1f, -1.0f, -0.99f, 2.0f, -2.0f, 0.5f },
        { 3.0f, -3.0f, nan, 2.0f, 2.0f, -2.0f, 5.0f, 1.5f },
        { inf, -inf, -0.0f, 0.0f, 1.0f, -1.0f, inf, -inf },
        { 0.01f, nan, -0.01f, 0.1f, -0.1f, 0.0f, 0.05f, -0.05f },
        { 0.996f, -0.999f, 1.5f, -2.0f, 0.9999f, 3.0f, -1.0f, 1.0f },
    };
    constexpr size_t handMade = sizeof (runs) / sizeof (float);
    constexpr size_t n = handMade + 965;

    FloatBuffer input, driveStill, driveMoving, blendMoving;
    std::memcpy (input.data, runs, sizeof (runs));
    for (size_t i = handMade; i < n; ++i)
        input[i] = -1.3f + 2.6f * (float) (i - handMade) / 965.0f;
    for (size_t i = 0; i < n; ++i)
    {
        driveMoving[i] = 12.0f * (float) std::sin (0.003 * (double) i) - 3.0f;
        blendMoving[i] = 120.0f * (float) i / (float) n - 10.0f;
    }
    vec::set (12.0f, driveStill.data, n);

    const float* drives[] = { nullptr, driveStill.data, driveMoving.data };
    const float* blends[] = { nullptr, blendMoving.data };
    for (int shape = 0; shape < 4; ++shape)
        for (const float* drive : drives)
            for (const float* blend : blends)
            {
                DriveStage stage;
                stage.prepare (1, 44100.0);
                stage.setShape (shape);
                stage.on = true;

                FloatBuffer signal, reference;
                vec::copy (input.data, signal.data, n);
                vec::copy (input.data, reference.data, n);
                stage.process (signal.data, n, 0, { drive, nullptr, blend });
                referenceDrive (reference.data, n, stage.curveType(), drive, blend);

                for (size_t i = 0; i < n; ++i)
                {
                    if (std::isnan (reference[i]))
                        ASSERT_TRUE (std::isnan (signal[i])) << "shape " << shape << " sample " << i;
                    else
                        ASSERT_EQ (bitsOf (signal[i]), bitsOf (reference[i])) << "shape " << shape << " sample " << i;
                }
            }
}
