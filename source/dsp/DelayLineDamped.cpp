/*
 * Darkens a delay line's fed-back signal. processFeedback copies the echo into dampingWork,
 * lowpasses that copy on its channel at dampingFrequency with the -3 dB resonance, then blends it
 * with the untouched echo by the per-sample damping fraction. processFeedbackSideBySide does the
 * same for two lines, filtering both together. prepare zeroes dampingFrequency and damping, so the
 * owner fills them after prepare and before processing.
 */
#include "DelayLineDamped.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>

namespace
{
// x + (lowpassed - x) x damping, in one pass over restrict arguments (so that it vectorises).
void blend (const float* __restrict lowpassed, const float* __restrict damping, float* __restrict x, size_t n) noexcept
{
    // Example: lowpassed 0.2, x 1.0, damping 0.25 gives -0.8 x 0.25 + 1.0 = 0.8. Damping 0 leaves
    // x, and 1 gives the lowpassed value.
    for (size_t i = 0; i < n; ++i)
        x[i] = (lowpassed[i] - x[i]) * damping[i] + x[i];
}
} // namespace

DelayLineDamped::DelayLineDamped (float maxDelayMilliseconds) : DelayLine (maxDelayMilliseconds)
{
    // Nothing shown writes the resonance again, and prepare leaves it as set here.
    vec::set (-3.0f, dampingResonance.data, kMaxBlockSamples);
    vec::set (3000.0f, dampingFrequency.data, kMaxBlockSamples);
    dampingFilter.type = BiquadType::lowpass;
    dampingFilter.stages = 1;
}

void DelayLineDamped::prepare (int channels, double rate)
{
    DelayLine::prepare (channels, rate);
    dampingFilter.prepare (channels, rate);
    vec::zero (dampingWork.data, kMaxBlockSamples);
    // This replaces the 3000 Hz set in the constructor with zeros.
    vec::zero (dampingFrequency.data, kMaxBlockSamples);
    vec::zero (damping.data, kMaxBlockSamples);
    dampingFilter.blockSize = kMaxBlockSamples;
}

void DelayLineDamped::reset()
{
    DelayLine::reset();
    dampingFilter.clear();
}

BiquadFilterParameters DelayLineDamped::dampingParameters() const noexcept
{
    BiquadFilterParameters p;
    p.frequency.setBuffer (dampingFrequency.data);
    p.resonance.setBuffer (dampingResonance.data);
    p.gain.setConstant (0.0f);
    return p;
}

void DelayLineDamped::processFeedback (float* samples, size_t numSamples, size_t channel)
{
    const auto n = std::min (numSamples, kMaxBlockSamples);
    // Only the copy is filtered, so samples still holds the dry echo for the blend.
    vec::copy (samples, dampingWork.data, n);
    dampingFilter.process (dampingWork.data, n, channel, dampingParameters());
    blendDamping (samples, n);
}

void DelayLineDamped::processFeedbackSideBySide (DelayLineDamped& first, float* firstSamples, DelayLineDamped& second,
                                                 float* secondSamples, size_t numSamples)
{
    const auto n = std::min (numSamples, kMaxBlockSamples);
    vec::copy (firstSamples, first.dampingWork.data, n);
    vec::copy (secondSamples, second.dampingWork.data, n);
    // Both copies are made before this call; the dry signals stay in the two sample arrays.
    BiquadFilter::processSideBySide (first.dampingFilter, first.dampingWork.data, first.dampingParameters(),
                                     second.dampingFilter, second.dampingWork.data, second.dampingParameters(), n);
    first.blendDamping (firstSamples, n);
    second.blendDamping (secondSamples, n);
}

void DelayLineDamped::blendDamping (float* samples, size_t n) noexcept
{
    blend (dampingWork.data, damping.data, samples, n);
}
