#pragma once

#include "DelayLine.h"
#include "ProcessBlock.h"

#include <memory>
#include <vector>

struct PitchShifterParameters
{
    ModulatedValue window; // ms
    ModulatedValue pitch;  // semitones
    bool usePitch = false;
};

// Transposes a signal by reading it back from a ring with two read heads whose delays sweep through
// a window at a rate set by the transposition, half a sweep apart and crossfaded with half-sine
// gains, so that one head is silent whenever the other jumps back to the start of the window.
class PitchShifter : public MultiChannelProcessBlock<PitchShifterParameters>
{
public:
    // Recreates one cleared channel record per channel; allocates.
    void prepare (int channels, double rate) override;
    // Silences every channel and restarts the sweeps, as after prepare.
    void reset() override;
    void process (float* samples, size_t numSamples, size_t channel, const PitchShifterParameters& parameters) override;
    // Channels 0 and 1 together, as process on each in turn: the heads' sweep, which both channels
    // follow alike, is worked out once for the pair.
    void processPair (float* left, float* right, size_t numSamples, const PitchShifterParameters& parameters);

    // The transposition used when the parameters' usePitch is clear.
    int semitones = 0;
    float fineSemitones = 0.0f;
    // A call is processed in chunks of ceil(numSamples / subdivisions) samples.
    int subdivisions = 1;
    float maxDelayMs = 5000.0f;

private:
    // Both heads read the same ring, each through its own reader.
    struct ChannelState
    {
        float phase = 0.0f; // head A's sweep position, in cycles
        FloatBuffer headA;
        FloatBuffer headB;
        DelayBuffer ring;
        DelayReader readerA;
        DelayReader readerB;
    };

    size_t chunkLength (size_t numSamples) const noexcept;
    // Writes the heads' delays (delaysA, delaysB) and gains (phasesA, phasesB) for c samples from
    // offset o of the call, the sweep starting at phase; returns the phase after them.
    float sweepHeads (float phase, size_t o, size_t c, const PitchShifterParameters& parameters) noexcept;
    // Reads both heads at those delays and replaces x with their sum under those gains.
    void readHeads (ChannelState& state, float* x, size_t c) noexcept;
    // Replaces x with the heads' sum under the gains.
    void mixHeads (ChannelState& state, float* x, size_t c) noexcept;

    std::vector<std::unique_ptr<ChannelState>> channelStates;
    FloatBuffer phasesA;
    FloatBuffer phasesB;
    FloatBuffer delaysA;
    FloatBuffer delaysB;
};
