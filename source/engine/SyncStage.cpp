/*
 * Holds the setup shared by the clock-driven stages: the sample rate handed to the clock, the host
 * transport made finite and copied into both the stage and its clock, and the lookup of a
 * parameter's role.
 */
#include "SyncStage.h"

#include <algorithm>
#include <cmath>

namespace
{
// Hosts report anything; the stages' step lengths stay finite with a tempo in this range.
constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 1000.0;
} // namespace

int roundedSetting (float value, int lo, int hi) noexcept
{
    // A NaN fails every comparison, so it lands here and gives lo.
    if (! (value >= (float) lo))
        return lo;
    if (value >= (float) hi)
        return hi;
    return (int) std::lround (value);
}

SyncStage::SyncStage() : clock (std::make_unique<Clock>()) {}

void SyncStage::prepare (double rate)
{
    sampleRate = rate;
    clock->prepare (1, rate);
}

void SyncStage::setTransport (const TransportInfo& transport, bool isPlaying)
{
    // A non-finite tempo keeps the last one, and a non-finite position becomes 0.
    const double bpm = std::isfinite (transport.bpm) ? std::clamp (transport.bpm, kMinTempo, kMaxTempo) : tempo;
    const double position = std::isfinite (transport.ppqPosition) ? transport.ppqPosition : 0.0;

    playing = isPlaying;
    tempo = bpm;

    // The reset happens only when a stopped clock starts, so a running clock keeps its last tick
    // across blocks.
    if (! clock->playing && isPlaying)
        clock->lastTick = -1;
    clock->bpm = bpm;
    clock->ppqPosition = position;
    clock->playing = isPlaying;
    if (! isPlaying)
        clock->armed = false;
}

int64_t SyncStage::roleOf (int parameterIndex) const
{
    const auto it = parameterMap.find (parameterIndex);
    return it != parameterMap.end() ? it->second : -1;
}
