#pragma once

#include "dsp/LinearRamp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

// Per MIDI channel, the smoothed expression values that feed the voices: pitch bend, channel
// pressure, slide (controller 74) and controller 75. The MIDI side publishes targets; the ramps
// start on the audio thread when a voice reads them.
class ExpressionSmoothers
{
public:
    enum Kind
    {
        Zero = 0,
        PitchBend = 1,
        Pressure = 2,
        Slide = 3,
        Controller75 = 4,
        numKinds
    };

    ExpressionSmoothers();

    void setPitchBends (const float values[16], float curve) noexcept { set (PitchBend, values, curve); }
    void setPressures (const float values[16], float curve) noexcept { set (Pressure, values, curve); }
    void setSlides (const float values[16], float curve) noexcept { set (Slide, values, curve); }
    void setController75 (const float values[16], float curve) noexcept { set (Controller75, values, curve); }

    // Advances the channel's ramp by n frames and returns its values. Every read advances the ramp,
    // so voices sharing a channel move it on faster.
    const float* read (Kind kind, int channel, size_t n) noexcept
    {
        bool steady = false;
        return read (kind, channel, n, steady);
    }
    // As read(); steady tells that the n values returned all equal the ramp's end, readEnd().
    const float* read (Kind kind, int channel, size_t n, bool& steady) noexcept;
    float readEnd (Kind kind, int channel) const noexcept { return ramp (kind, channel).getEnd(); }
    // Every ramp at its target at once.
    void settle() noexcept;

    double sampleRate = 44100.0;

private:
    void set (Kind kind, const float values[16], float curve) noexcept;
    LinearRamp& ramp (Kind kind, int channel) const noexcept { return *ramps[(size_t) std::clamp (channel, 0, 15)][kind]; }

    std::array<std::array<std::unique_ptr<LinearRamp>, numKinds>, 16> ramps;
};
