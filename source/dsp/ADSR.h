#pragma once

#include "ProcessBlock.h"

struct ADSRParameters
{
    ModulatedValue attack;  // ms
    ModulatedValue decay;   // ms
    ModulatedValue sustain; // fraction of the peak, 0..1
    ModulatedValue release; // ms

    // What the caller knows to hold one value through the block: the gate and peak buffers given to
    // process, and the buffers of the times and the level. Anything not flagged is looked at.
    bool steadyGate = false;
    bool steadyPeak = false;
    bool steadyDecay = false;
    bool steadySustain = false;
    bool steadyRelease = false;
};

namespace TandroDSP
{
// Envelope generator: a linear attack to the peak, an exponential decay towards the sustain level
// (time constant = decay time), a linear release that takes the release time from whatever level it
// starts, a short fade before a hard restart, and a forced fade-out for the owner to silence a voice.
class ADSR : public ProcessBlock
{
public:
    enum Stage : int
    {
        attackStage = 0,
        decayStage = 1,
        releaseStage = 2, // also the idle stage
        restartFadeStage = 3,
        forcedFadeStage = 4,
    };

    void prepare (int channels, double rate) override;
    void reset() override;

    // Writes numSamples levels into out, at most kMaxBlockSamples. gate, peak and retrigger are
    // per-sample buffers of the sub-block; a null one reads as 0. A gate of exactly 1 after 0
    // triggers; a gate of 0 after a non-zero gate releases.
    void process (float* out, size_t numSamples, const float* gate, const float* peak, const float* retrigger,
                  const ADSRParameters& parameters) noexcept;

    // The arguments of one envelope's process call.
    struct Block
    {
        ADSR* envelope = nullptr;
        float* out = nullptr;
        const float* gate = nullptr;
        const float* peak = nullptr;
        const float* retrigger = nullptr;
        const ADSRParameters* parameters = nullptr;
    };
    // process for every block, each over numSamples. A decay runs serially from sample to sample,
    // so the envelopes that only decay, towards a target and at a rate that both hold still, run
    // side by side, each exactly as process would run it.
    static void processSideBySide (const Block* blocks, size_t count, size_t numSamples) noexcept;

    bool squareOutput = true;
    // A trigger restarts the attack from the current level; when clear it first fades the level to 0.
    bool restartFromLevel = true;
    bool retriggerEnabled = false;
    // Follow a buffered attack time sample by sample instead of latching it while idle.
    bool attackFromBuffer = false;
    // Set by an owner that leaves what process writes untouched until the next call: a level that
    // holds still is then not written again over the frames that already hold it.
    bool keepsOutput = false;

    // The owner writes forcedFadeStage to fade the envelope out; only a trigger leaves it.
    int stage = releaseStage;
    float latchedAttack = 0.0f;
    FloatBuffer attackRates;
    FloatBuffer decayRates;
    FloatBuffer releaseRates;
    float level = 0.0f;
    bool previousGate = false;
    float releaseLevel = 1.0f;

private:
    // With keepsOutput: the buffer whose first heldLength frames hold heldValue.
    const float* heldOut = nullptr;
    float heldValue = 0.0f;
    size_t heldLength = 0;

    bool holdsSteady (size_t numSamples, const float* gate, const float* peak, const float* retrigger,
                      const ADSRParameters& parameters) const noexcept;
    // Whether this block holds nothing but the decay towards the sustain level: no note event.
    bool decaysUndisturbed (size_t numSamples, const float* gate, const float* retrigger, bool steadyGate) const noexcept;
    // The stage machine's decay stage over a block without note events.
    void decay (float* out, size_t numSamples, const float* peak, const ADSRParameters& parameters) noexcept;
    // Whether the block is the decay alone with one target and one rate, and these if so.
    bool decaysSteadily (size_t numSamples, const float* gate, const float* peak, const float* retrigger,
                         const ADSRParameters& parameters, float& target, float& rate) const noexcept;
    void fillRates (const ModulatedValue& timeMs, bool steady, float* rates, size_t numSamples) const noexcept;
    float rateOf (float timeMs) const noexcept;
};
} // namespace TandroDSP
