#pragma once

#include "BiquadFilter.h"
#include "DelayLine.h"
#include "Gain.h"
#include "Lfo.h"
#include "PitchShiftedDelay.h"
#include "ReverbNetwork.h"

#include <array>

// Per-sample buffers of the sub-block.
struct SimpleDelayParameters
{
    const float* feedback = nullptr;          // fraction
    const float* freeTime = nullptr;          // ms
    const float* lowpassFrequency = nullptr;  // Hz
    const float* highpassFrequency = nullptr; // Hz
    const float* stereoWidth = nullptr;       // -1 ... 1
};

// A stereo delay with a highpass and a lowpass in its feedback loop. In ping-pong mode each channel
// runs two lines that hand every echo to each other, and the stereo width decides how much of each
// line a side hears, so the echoes bounce between left and right.
class SimpleDelay : public ProcessBlock
{
public:
    SimpleDelay();

    void prepare (int channels, double rate) override;
    // Silences both lines and the loop filters.
    void reset() override;
    // In place on one channel. Any null buffer leaves the samples unchanged.
    void process (float* samples, size_t numSamples, size_t channel, const SimpleDelayParameters& parameters);
    // The same from input into wet, which may be input itself.
    void process (const float* input, float* wet, size_t numSamples, size_t channel,
                  const SimpleDelayParameters& parameters);
    // Both channels from inputs into wets (each may be its input), their loop filters side by side:
    // each channel gets what its own process gives.
    void processStereo (const float* left, const float* right, float* wetLeft, float* wetRight, size_t numSamples,
                        const SimpleDelayParameters& parameters);

    // The delay time in ms while synced: syncTime bars of four beats at the tempo. A tempo that is
    // not positive counts as 120 bpm, and a time that is not finite as no time at all (the lines'
    // shortest delay).
    float syncedTimeMs() const noexcept;

    DelayLine lineA { 4000.0f };
    DelayLine lineB { 4000.0f };
    BiquadFilter loopLowpass;
    BiquadFilter loopHighpass;
    bool pingPong = true;
    bool synced = true;
    float tempo = 0.0f;    // bpm; 0 until the first transport update
    float syncTime = 0.0f; // fraction of a four-beat bar

private:
    // The delay times of a call, in seconds.
    void computeDelayTimes (size_t numSamples, const SimpleDelayParameters& parameters) noexcept;
    void processChunk (const float* x, float* out, size_t numSamples, size_t channel,
                       const SimpleDelayParameters& parameters, size_t offset);
    // A chunk in three steps: the lines read and the loop's input formed, the loop filtered, the
    // lines written. echo and loopIn hold the chunk's line A echo and loop input in between.
    void readChunk (const float* x, float* out, float* echo, float* loopIn, size_t numSamples, size_t channel,
                    const SimpleDelayParameters& parameters, size_t offset) noexcept;
    static BiquadFilterParameters loopFilterParameters (const float* frequency) noexcept;
    void writeChunk (const float* echo, const float* loopIn, size_t numSamples, size_t channel) noexcept;

    FloatBuffer delayTimes; // seconds
    std::array<FloatBuffer, 2> delayedA; // a channel's line A echo, channel 1's for stereo calls
    FloatBuffer delayedB;
    std::array<FloatBuffer, 2> loop;
    std::array<FloatBuffer, 2> output;
    FloatBuffer stereoGain;
};

// Per-sample buffers of the sub-block.
struct SimpleReverbParameters
{
    const float* preDelay = nullptr;         // ms
    const float* lowCut = nullptr;           // Hz
    const float* length = nullptr;           // s, first sample
    const float* colour = nullptr;           // Hz
    const float* roomSize = nullptr;         // percent
    const float* modulationRate = nullptr;   // Hz
    const float* modulationAmount = nullptr; // percent
};

// The reverb proper: a low cut and a pre-delay in front of the modulated feedback network, whose
// lines wander with four slow sines a quarter cycle apart.
class SimpleReverb : public ProcessBlock
{
public:
    SimpleReverb();

    void prepare (int channels, double rate) override;
    // Silences the low cut, the network and the pre-delay and restarts the modulation.
    void reset() override;
    // In place on left and right (left only when prepared with one channel). Any null buffer leaves
    // the samples unchanged.
    void process (float* left, float* right, size_t numSamples, const SimpleReverbParameters& parameters);

    ShimmerReverb network { 600.0f };
    DelayLine preDelayLine { 400.0f };
    BiquadFilter lowCutFilter;
    Lfo modulator;

private:
    FloatBuffer dampingPercent;
    FloatBuffer lowCutResonance;
    FloatBuffer delaySeconds;
    FloatBuffer preDelayed;
    std::array<FloatBuffer, 2> modulationSignals;
    std::array<FloatBuffer, 2> modulationOffsets;
};

// Parameters of the chain's reverb section beyond the reverb's own, as per-sample buffers.
struct ReverbSectionParameters
{
    const float* mix = nullptr;
    const float* shimmerAmount = nullptr;
    const float* shimmerTime = nullptr;  // ms
    const float* shimmerPitch = nullptr; // semitones
    const float* lowCutNotes = nullptr;  // note number, smoothed as such; the filter wants Hz
    SimpleReverbParameters reverb;       // lowCut is filled in from lowCutNotes
};

// The effect chain after the voices: the delay with its own mix on each channel, then on the pair
// the shimmer blended into the signal, the reverb and the reverb's mix. Its owner switches the
// sections, sets the delay's modes and tempo, and hands the per-sample parameters of each run.
class EffectSections : public ProcessBlock
{
public:
    void prepare (int channels, double rate) override;
    void reset() override;

    // Switching a section off asks for its state to be cleared.
    void setDelayOn (bool on) noexcept;
    void setReverbOn (bool on) noexcept;

    // Whether the delay is on; a delay turned off clears its lines once, when asked to.
    bool delayRuns();
    // Whether the reverb is on; a reverb turned off clears itself and the shimmer once, when asked to.
    bool reverbRuns();

    // The delay and its mix, in place on one prepared channel. Until every buffer exists the
    // samples pass unchanged.
    void runDelay (float* samples, size_t numSamples, size_t channel, const float* mix, const SimpleDelayParameters& parameters);
    // Both channels at once: what runDelay on channel 0 and then on channel 1 gives.
    void runDelayStereo (float* left, float* right, size_t numSamples, const float* mix, const SimpleDelayParameters& parameters);
    // The shimmer, the reverb and their mixes, in place on both channels of a chain prepared with
    // two; likewise unchanged until every buffer exists.
    void runReverb (float* left, float* right, size_t numSamples, const ReverbSectionParameters& parameters);

    SimpleDelay delay;
    SimpleReverb reverb;
    PitchShiftedDelay shimmer;
    TandroDSP::DryWet shimmerMix;
    TandroDSP::DryWet delayMix;
    TandroDSP::DryWet reverbMix;

    // Both sections are off until their state parameters arrive. Switching a section off asks for
    // its state to be cleared, and the request holds while it stays off, so switching it on again
    // starts from silence.
    bool delayOn = false;
    bool reverbOn = false;
    bool delayResetRequested = false;
    bool reverbResetRequested = false;

private:
    std::array<FloatBuffer, 2> delayWet;
    FloatBuffer reverbA;
    FloatBuffer reverbB;
    FloatBuffer lowCutHz;
    std::array<FloatBuffer, 2> shimmerSignals;
    // Whether the section's state is silent since its last reset: nothing writes into a switched-off
    // section, so one clear keeps it silent for as long as it stays off.
    bool delayCleared = false;
    bool reverbCleared = false;
};
