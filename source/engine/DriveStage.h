#pragma once

#include "../dsp/Gain.h"
#include "../dsp/ProcessBlock.h"
#include "../dsp/Waveshaper.h"

// Per-sample buffers of the sub-block; a null one reads as the parameter's default.
struct DriveParameters
{
    const float* drive = nullptr;    // input gain, dB
    const float* strength = nullptr; // shape amount, 0..1
    const float* blend = nullptr;    // percent of the shaped signal
};

// The voice's drive: input gain, a waveshaper, a tanh and a dry/wet blend. Off, it passes the
// signal unchanged.
class DriveStage
{
public:
    virtual ~DriveStage() = default;

    void prepare (int channels, double rate);
    // Waveshaper curve for a PreFilterShape value: hard clip, soft clip, fold, tanh.
    void setShape (int shape) noexcept;
    void process (float* io, size_t numFrames, size_t channel, const DriveParameters& parameters);

    bool on = false;
    Waveshaper waveshaper;
    Gain gain;
    TandroDSP::DryWet mixer;
    FloatBuffer work;
};
