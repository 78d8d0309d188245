#pragma once

#include "BiquadFilter.h"
#include "DelayLine.h"
#include "PitchShifter.h"

struct PitchShiftedDelayParameters
{
    ModulatedValue colour;    // Hz; the loop lowpass sits at 0.6 times it
    ModulatedValue delayTime; // ms
    ModulatedValue pitch;     // semitones
};

// A delay with a pitch shifter, a highpass and a lowpass in its feedback loop: every repeat is
// transposed once more, so the repeats climb or fall in pitch (the reverb's shimmer). The output is
// the delayed loop alone.
class PitchShiftedDelay : public MultiChannelProcessBlock<PitchShiftedDelayParameters>
{
public:
    PitchShiftedDelay();

    void prepare (int channels, double rate) override;
    // Silences the loop completely: the line, the shifter and both filters' memories.
    void reset() override;
    void process (float* samples, size_t numSamples, size_t channel, const PitchShiftedDelayParameters& parameters) override;
    // Channels 0 and 1 together, with the result of process on each in turn: the shifter works out
    // the sweep both channels share once for the pair.
    void processPair (float* left, float* right, size_t numSamples, const PitchShiftedDelayParameters& parameters);

    PitchShifter shifter;
    DelayLine line { 2100.0f };
    BiquadFilter loopHighpass;
    BiquadFilter loopLowpass;

    // Cleared, the block passes its input unchanged, after one reset on the way from set to clear.
    bool enabled = true;

private:
    // On a cleared switch (after the reset on the way from set): nothing to do.
    bool passesUnchanged() noexcept;
    PitchShifterParameters shiftParameters (const PitchShiftedDelayParameters& parameters, size_t offset) const noexcept;
    // A chunk of the loop: out becomes the line's echo and loop the input plus the echo fed back;
    // then, after the shifter, loop is filtered and written into the line, and x becomes out.
    void readLoop (const float* x, float* loop, float* out, size_t numSamples, size_t channel,
                   const PitchShiftedDelayParameters& parameters, size_t offset);
    // The line's delays of a chunk, in seconds (in lineDelays), and the echo's gain in the loop.
    const float* delaySeconds (const PitchShiftedDelayParameters& parameters, size_t numSamples, size_t offset) noexcept;
    static float feedbackGain (const PitchShiftedDelayParameters& parameters, size_t offset) noexcept;
    // loop = the echo out under the gain plus the input x.
    static void feedIn (const float* out, float gain, const float* x, float* loop, size_t numSamples) noexcept;
    void filterAndWrite (float* x, float* loop, const float* out, size_t numSamples, size_t channel,
                         const PitchShiftedDelayParameters& parameters, size_t offset);
    // The loop filters' parameters of a chunk: the lowpass follows the colour.
    static BiquadFilterParameters highpassParameters() noexcept;
    BiquadFilterParameters lowpassParameters (const PitchShiftedDelayParameters& parameters, size_t numSamples,
                                              size_t offset) noexcept;
    // The filtered loop into the line, and x becomes out.
    void write (float* x, const float* loop, const float* out, size_t numSamples, size_t channel);

    FloatBuffer lineDelays; // s
    FloatBuffer loopSignal;
    FloatBuffer output;
    FloatBuffer lowpassFrequency; // Hz
    FloatBuffer windowTimes;      // ms: the shifter's window
    bool wasEnabled = false;
};
