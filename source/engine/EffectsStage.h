#pragma once

#include "dsp/Effects.h"

class ParameterBufferList;
struct TransportInfo;

// The engine's effect chain: the chain of blocks, fed from the kernel's parameters. It reads its
// per-sample parameters by index from the parameter buffer list, and the on/off switches, the
// delay's modes and its synced time through setParameter.
class Effects : public EffectSections
{
public:
    // DelayState, DelayPingPong, DelaySyncMode, DelaySyncTime and ReverbState; other indices are
    // ignored.
    void setParameter (int parameterIndex, float value) noexcept;
    // The delay follows the host tempo.
    void setTransport (const TransportInfo& transport) noexcept;

    // The delay and its mix, in place on one channel. Until every buffer the section reads exists
    // (and for a channel that was not prepared) the samples pass unchanged.
    void processDelay (float* samples, size_t numSamples, size_t channel, ParameterBufferList& buffers);
    // Both channels at once: what processDelay on channel 0 and then on channel 1 gives.
    void processDelayStereo (float* left, float* right, size_t numSamples, ParameterBufferList& buffers);
    // The shimmer, the reverb and their mixes, in place on both channels; likewise unchanged until
    // the section's buffers exist and the chain is prepared with two channels.
    void processReverb (float* left, float* right, size_t numSamples, ParameterBufferList& buffers);
};
