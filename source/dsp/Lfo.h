#pragma once

#include "BiquadFilter.h"
#include "ProcessBlock.h"
#include "VectorOps.h"

#include <cstdint>

// Per-sample buffers of the sub-block; each may be null.
struct LfoParameters
{
    const float* rate = nullptr;         // Hz, first sample only; null reads as 0 (the slowest rate)
    const float* phaseOffset = nullptr;  // percent of a cycle, synced mode only; null reads as 0
    const float* stereoOffset = nullptr; // fraction of a cycle between the channels; null means none
    const float* amount = nullptr;       // depth in percent; null means full depth
};

// Low-frequency oscillator: free-running at a rate in Hz, locked to the host's musical position while
// the host plays, or restarted by a trigger signal. One channel per call.
class Lfo : public ProcessBlock
{
public:
    enum Waveform : int
    {
        sine = 0,
        triangle = 1,
        rampUp = 2,
        rampDown = 3,
        square = 4,
        random = 5, // sample and hold
    };

    enum SyncMode : int
    {
        freeRunning = 0,
        synced = 1, // free-running at the tempo's period while the host is stopped
        triggered = 2,
    };

    Lfo();

    void prepare (int channels, double rate) override;
    void reset() override;

    // Writes numSamples values (at most kMaxBlockSamples) of one channel. Outside synced playback,
    // channel 0 must be rendered first in each sub-block and every other channel after it with the
    // same numSamples: they reuse its phases and held values. trigger is a per-sample buffer or null.
    void render (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                 const float* trigger) noexcept;
    // render without the smoothing, which smoothSideBySide then applies.
    void renderUnsmoothed (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                           const float* trigger) noexcept;
    // Channel 0 of two LFOs rendered unsmoothed over the same numSamples: smooths each as its render
    // would have, the two filters side by side (one filter alone waits on its own feedback).
    static void smoothSideBySide (Lfo& first, float* firstOut, Lfo& second, float* secondOut, size_t numSamples) noexcept;

    int waveform = sine;
    int syncMode = freeRunning;
    float tempo = 120.0f;
    // A synced cycle lasts syncRate x beatsPerBar beats, whatever the time signature.
    float beatsPerBar = 4.0f;
    float syncRate = 1.0f;
    // The owner stores the host position in beats plus barBeats here; the synced position is their
    // difference.
    double ppqPosition = 0.0;
    int barBeats = 4;
    bool playing = false;
    float minimumRate = 0.01f;
    bool smoothing = false;
    bool squareAmount = true;
    bool randomTracking = true;

    float phase = 0.0f;
    FloatBuffer channel0Phases;
    FloatBuffer amountBuffer;
    FloatBuffer work;
    float holdTimer = 99999.0f;
    // The free-running random values: channel 0's and the other channels'.
    float heldValues[2] = { 0.0f, 0.0f };

    struct SyncedHold
    {
        bool armed = true;
        float value = 0.0f;
    };
    // Channel 0's and channel 1's synced random state; armed at first, so the first cycle draws at once.
    SyncedHold syncedHeld[2];

    BiquadFilter smoother;

private:
    void renderSynced (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters) noexcept;
    void renderFree (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                     const float* trigger) noexcept;
    void advanceChannel0 (size_t numSamples, const LfoParameters& parameters, const float* trigger) noexcept;
    void trackRandom (size_t numSamples, float periodMs, const float* stereoOffset, const float* trigger) noexcept;
    void applyDepth (float* out, size_t numSamples, const LfoParameters& parameters) noexcept;
};

// One-pass loops of this block alone.
namespace LfoPhases
{
// frac (offset + slope x i) for i = 0 .. n - 1, n below 2^24: what ramp followed by frac gives, in
// one pass that vectorises.
inline void rampFraction (float* dst, size_t n, float offset, float slope) noexcept
{
    // A 32-bit counter converts to float in one vector step; a size_t one is narrowed first.
    const auto count = (std::int32_t) n;
    for (std::int32_t i = 0; i < count; ++i)
        dst[i] = vec::fractionKernel (offset + slope * (float) i);
}
} // namespace LfoPhases
