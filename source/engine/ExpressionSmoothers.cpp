#include "ExpressionSmoothers.h"

#include "MidiKernel.h"

#include <algorithm>

namespace
{
// Smoothing time per kind in seconds; controller 75 jumps.
constexpr double kRampSeconds[] = { 0.0125, 0.0125, 0.080, 0.0245, 0.0 };
} // namespace

ExpressionSmoothers::ExpressionSmoothers()
{
    for (auto& channel : ramps)
        for (auto& ramp : channel)
            ramp = std::make_unique<LinearRamp> (0.0f);
}

void ExpressionSmoothers::set (Kind kind, const float values[16], float curve) noexcept
{
    for (int c = 0; c < 16; ++c)
        ramps[(size_t) c][kind]->requestTarget (MidiKernel::curve (values[c], curve));
}

void ExpressionSmoothers::settle() noexcept
{
    for (auto& channel : ramps)
        for (auto& ramp : channel)
            ramp->settle();
}

const float* ExpressionSmoothers::read (Kind kind, int channel, size_t n) noexcept
{
    auto& ramp = *ramps[(size_t) std::clamp (channel, 0, 15)][kind];
    ramp.update ((uint64_t) (sampleRate * kRampSeconds[kind]));
    bool changed = false;
    return ramp.render (n, changed);
}
