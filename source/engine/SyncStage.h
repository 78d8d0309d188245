#pragma once

#include "dsp/ProcessBlock.h"
#include "Clock.h"
#include "TransportInfo.h"

#include <cstdint>
#include <map>
#include <memory>

// A value that reached a stage unclamped, rounded to the nearest whole number and limited to
// [lo, hi]; lo when it is not a number.
int roundedSetting (float value, int lo, int hi) noexcept;

// Base of the stages that step on a clock (the arpeggiator and the motion sequencer): the clock,
// its triggers for the current segment, which parameter sets which setting of the stage, and the
// host transport handed over before every render.
class SyncStage
{
public:
    SyncStage();
    virtual ~SyncStage() = default;

    SyncStage (const SyncStage&) = delete;
    SyncStage& operator= (const SyncStage&) = delete;

    virtual void prepare (double rate);
    virtual void setTransport (const TransportInfo& transport, bool isPlaying);

    // Parameter index -> the stage's role number for it; filled by the kernel at construction.
    std::map<int64_t, int64_t> parameterMap;
    std::unique_ptr<Clock> clock;
    FloatBuffer triggers;
    bool playing = false;
    double tempo = 120.0;
    double sampleRate = 44100.0;

protected:
    // The role of a parameter index in this stage; -1 when the stage does not use it.
    int64_t roleOf (int parameterIndex) const;
};
