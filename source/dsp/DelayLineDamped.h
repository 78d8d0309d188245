#pragma once

#include "BiquadFilter.h"
#include "DelayLine.h"

// A delay line whose fed-back signal is darkened by a lowpass, blended in by a damping fraction:
// the reverb's lines, whose repeats lose their highs faster than their lows.
class DelayLineDamped : public DelayLine
{
public:
    explicit DelayLineDamped (float maxDelayMilliseconds);

    // As the plain line's, then prepares the damping filter; the owner writes dampingFrequency and
    // damping before each use.
    void prepare (int channels, double rate) override;
    // Silences the rings and the damping filter's memory.
    void reset() override;
    // x + (lowpass(x) - x) x damping[i], the lowpass at dampingFrequency (read at the first sample
    // of the call) on this channel.
    void processFeedback (float* samples, size_t numSamples, size_t channel) override;
    // processFeedback on channel 0 of two lines, their damping filters side by side where they can
    // be: each gets exactly what its own call gives.
    static void processFeedbackSideBySide (DelayLineDamped& first, float* firstSamples, DelayLineDamped& second,
                                           float* secondSamples, size_t numSamples);

    FloatBuffer dampingResonance; // dB, -3 throughout
    BiquadFilter dampingFilter;
    FloatBuffer dampingWork;
    FloatBuffer dampingFrequency; // Hz
    FloatBuffer damping;          // fractions 0..1

private:
    BiquadFilterParameters dampingParameters() const noexcept;
    // The damped signal from the filtered copy in dampingWork.
    void blendDamping (float* samples, size_t numSamples) noexcept;
};
