#pragma once

#include "dsp/ProcessBlock.h"
#include "dsp/Waveshaper.h"

// Per-sample buffers of the sub-block; a null one reads as the parameter's default.
struct DriveParameters
{
    const float* drive = nullptr;    // input gain, dB
    const float* strength = nullptr; // shape amount, 0..1
    const float* blend = nullptr;    // percent of the shaped signal
};

// The voice's drive: input gain, a waveshaper, a tanh and a dry/wet blend. Off, it passes the
// signal unchanged.
//
// Each sample goes through all four steps in one pass, with the arithmetic of the Gain, the
// Waveshaper's curve, vec::tanh and the DryWet mix run one after the other. Runs of samples take
// short ways that give the same bits: a run the curve clips whole takes the tanh of the curve's
// ends, and a run on one side of the tanh's switch between its two forms evaluates only that
// side. The drive gain, an
// exponential per sample when it is modulated, is the same for every channel: it is turned into
// linear factors once and kept for as long as the drive buffer brings the same values.
class DriveStage
{
public:
    virtual ~DriveStage() = default;

    void prepare (int channels, double rate);
    // Waveshaper curve for a PreFilterShape value: hard clip, soft clip, fold, tanh.
    void setShape (int shape) noexcept;
    void process (float* io, size_t numFrames, size_t channel, const DriveParameters& parameters);

    // The Waveshaper curve the shape selects.
    int curveType() const noexcept { return curve; }

    bool on = false;

private:
    // The linear drive gain per sample, or nullptr with the one gain of the whole sub-block in factor.
    const float* gainFactors (const float* driveDb, size_t numFrames, float& factor) noexcept;

    // Factors turned from the drive values in factorSource, the first factorLength of them.
    FloatBuffer factors;
    FloatBuffer factorSource;
    size_t factorLength = 0;
    int curve = Waveshaper::hard;
};
