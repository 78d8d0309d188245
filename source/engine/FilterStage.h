#pragma once

#include "dsp/ADSR.h"
#include "dsp/BiquadFilter.h"
#include "dsp/ProcessBlock.h"

#include <vector>

// Per-sample buffers of the sub-block, both from the voice's own copies.
struct FilterStageParameters
{
    float* cutoff = nullptr;            // note number; the last channel writes the modulated cutoff back
    const float* resonance = nullptr;   // Q in dB
};

// The voice's filter: a four-pole biquad cascade whose cutoff is summed in notes (parameter plus
// envelope and keyboard offset), smoothed at 100 Hz, held inside the audible range and only then
// turned into Hz. Off, it passes the signal unchanged.
class FilterStage
{
public:
    FilterStage();
    virtual ~FilterStage() = default;

    void prepare (int channels, double rate);
    // Switching on starts the filter from silence, so no ringing from an earlier note comes back.
    void setOn (bool shouldBeOn) noexcept;
    // Lowpass, highpass, bandpass or notch; any change starts the filter from silence.
    void setType (int type) noexcept;
    void process (float* io, size_t numFrames, size_t channel, const FilterStageParameters& parameters);
    // Channels 0 and 1 of a stereo stage: each gets exactly what process on channel 0 and then on
    // channel 1 gives, but where both filter with the same cutoff they are filtered side by side.
    void processStereo (float* left, float* right, size_t numFrames, const FilterStageParameters& parameters);
    // processStereo in steps, for an owner that smooths several stages' cutoffs side by side:
    // startStereo, then (only when it returned true) smoothingFilter's channel 0 on cutoff with
    // smoothingParameters, then finishStereo with the same parameters.
    bool startStereo (size_t numFrames, const FilterStageParameters& parameters) noexcept;
    void finishStereo (float* left, float* right, size_t numFrames, const FilterStageParameters& parameters);
    static BiquadFilterParameters smoothingParameters() noexcept;
    // Filter memories, cutoff smoothing and envelope as a new stage has them.
    void startAfresh() noexcept;

    bool on = true;
    TandroDSP::ADSR envelope;
    float referenceNote = 0.0f;
    BiquadFilter mainFilter;
    BiquadFilter smoothingFilter;
    FloatBuffer cutoff;
    FloatBuffer cutoffOffset;
    double sampleRate = 44100.0;
    int numChannels = 2;

private:
    // Whether this channel can take channel 0's smoothed cutoff instead of smoothing its own: its
    // smoother stood where channel 0's did before channel 0's last call and has not run since, and
    // its summed cutoff is channel 0's to the bit. Then its own smoother would give exactly what
    // channel 0's gave, and it takes over channel 0's memory.
    bool takeChannel0Cutoff (const float* sum, size_t numFrames, size_t channel, size_t chunk) noexcept;
    // The channel's summed cutoff (parameter plus offset); the last channel also writes it back.
    const float* sumCutoff (size_t numFrames, size_t channel, const FilterStageParameters& parameters) noexcept;
    // The main filter's parameters of a sub-block, and the length of the chunks it designs for.
    BiquadFilterParameters mainParameters (const FilterStageParameters& parameters) const noexcept;
    size_t chunkLength (const BiquadFilterParameters& filterParameters, size_t numFrames) const noexcept;
    // The smoothed cutoff of a channel that cannot take channel 0's, into cutoff: the summed cutoff
    // goes in, is smoothed, and the first sample of every chunk is turned into Hz.
    void ownCutoff (const float* sum, size_t numFrames, size_t channel, size_t chunk) noexcept;
    void startOwnCutoff (const float* sum, size_t numFrames, size_t channel, size_t chunk) noexcept;
    void cutoffToHz (size_t numFrames, size_t chunk) noexcept;

    // Channel 0's summed cutoff of its last call, with the length and chunk it was converted for.
    FloatBuffer channel0Sum;
    size_t channel0Length = 0;
    size_t channel0Chunk = 0;
    // The summed cutoff of a later channel.
    FloatBuffer channelSum;
    // Per channel: its smoother held channel 0's memory when channel 0 last ran, and has not run since.
    std::vector<char> followsChannel0;
};
