#pragma once

#include "Arpeggiator.h"
#include "SyncStage.h"

#include <memory>
#include <vector>

// The arpeggiator with its clock. The kernel sets the clock and the arpeggiator's rate before
// every render, runs the arpeggiator on the clock's triggers while the stage is enabled, and hands
// the arpeggiator's output to the voices.
class ArpStage : public SyncStage
{
public:
    // Parameter roles of parameterMap.
    enum Role
    {
        SyncModeRole = 0,
        GateRole = 1,
        PlayModeRole = 2,
        OctaveRangeRole = 3,
        RepeatRole = 4
    };

    explicit ArpStage (std::vector<ArpPattern> patterns);

    void prepare (double rate) override;
    void setTransport (const TransportInfo& transport, bool isPlaying) override;

    // Applies a parameter of the stage's map; other indices change nothing.
    void setParameter (int parameterIndex, float value);
    // Makes the next trigger play the first step.
    void restart();

    bool enabled = false;
    int syncMode = 0; // 0 free, 1 tempo, 2 tempo locked to the host's beat grid
    std::unique_ptr<TandroDSP::Arpeggiator> arpeggiator;
};
