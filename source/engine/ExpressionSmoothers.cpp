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

const float* ExpressionSmoothers::read (Kind kind, int channel, size_t n, bool& steady) noexcept
{
    auto& r = ramp (kind, channel);
    r.update ((uint64_t) (sampleRate * kRampSeconds[kind]));
    // A ramp with nothing left to run writes its end throughout.
    steady = r.getRemaining() == 0;
    bool changed = false;
    return r.render (n, changed);
}
