/*
 * Passes the rate, tempo and parameters on to the arpeggiator it owns, and resets that arpeggiator
 * together with the clock. A change of play mode or octave range rebuilds the steps at once, but
 * only when the rounded setting differs from the current one.
 */
#include "ArpStage.h"

#include <algorithm>
#include <utility>

namespace
{
// Higher than any ArpeggiatorRepeat, so that the next trigger advances.
constexpr int kAdvanceAtOnce = 99;
} // namespace

ArpStage::ArpStage (std::vector<ArpPattern> patterns)
    : arpeggiator (std::make_unique<TandroDSP::Arpeggiator> (std::move (patterns)))
{
}

void ArpStage::prepare (double rate)
{
    SyncStage::prepare (rate);
    arpeggiator->prepare (1, rate);
}

void ArpStage::setTransport (const TransportInfo& transport, bool isPlaying)
{
    SyncStage::setTransport (transport, isPlaying);
    arpeggiator->bpm = tempo;
}

void ArpStage::setParameter (int parameterIndex, float value)
{
    auto& arp = *arpeggiator;
    switch (roleOf (parameterIndex))
    {
        case SyncModeRole:
            syncMode = roundedSetting (value, 0, 2);
            break;
        case GateRole:
            // Converts percent to a fraction with a floor of 1%, so 50 gives 0.5 and 0 still gives
            // a gate of 0.01 of the step.
            arp.gate = std::max ((double) value / 100.0, 0.01);
            break;
        case PlayModeRole:
            if (const int mode = roundedSetting (value, 0, (int) arp.patterns.size() - 1); mode != arp.playMode)
            {
                arp.playMode = mode;
                arp.buildPattern();
            }
            break;
        case OctaveRangeRole:
            if (const int range = roundedSetting (value, 0, TandroDSP::Arpeggiator::maxOctaveRange); range != arp.octaveRange)
            {
                arp.octaveRange = range;
                arp.buildPattern();
            }
            break;
        case RepeatRole:
            // 0, the parameter's default below its range, advances on every trigger as 1 does.
            arp.repeat = roundedSetting (value, 0, 8);
            break;
        default:
            break;
    }
}

void ArpStage::restart()
{
    arpeggiator->position = 0;
    // With repeatCount above any repeat setting, playStep takes a new step on the next trigger,
    // and position 0 makes that step the first one; a zero counter is what the free-running clock
    // triggers on.
    arpeggiator->repeatCount = kAdvanceAtOnce;
    clock->counter = 0;
}
