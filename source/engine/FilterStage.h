#pragma once

#include "../dsp/ADSR.h"
#include "../dsp/BiquadFilter.h"
#include "../dsp/ProcessBlock.h"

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

    bool on = true;
    TandroDSP::ADSR envelope;
    float referenceNote = 0.0f;
    BiquadFilter mainFilter;
    BiquadFilter smoothingFilter;
    FloatBuffer cutoff;
    FloatBuffer cutoffOffset;
    double sampleRate = 44100.0;
    int numChannels = 2;
};
