#include "DriveStage.h"

#include "../dsp/VectorOps.h"

#include <algorithm>

void DriveStage::prepare (int channels, double rate)
{
    waveshaper.prepare (channels, rate);
    waveshaper.addHarmonics = false;
    waveshaper.dcBlock = false;
    mixer.prepare (channels, rate);
    mixer.powerCurve = false;
}

void DriveStage::setShape (int shape) noexcept
{
    static constexpr int kCurves[] = { Waveshaper::hard, Waveshaper::soft, Waveshaper::fold, Waveshaper::tanhCurve };
    waveshaper.type = kCurves[std::clamp (shape, 0, 3)];
}

void DriveStage::process (float* io, size_t n, size_t channel, const DriveParameters& parameters)
{
    if (! on)
        return;

    vec::copy (io, work.data, n);

    GainParameters g;
    g.gain.setBuffer (parameters.drive);
    gain.process (work.data, (unsigned) n, g);

    WaveshaperParameters shape;
    shape.amount.value = 0.25f;
    shape.amount.setBuffer (parameters.strength);
    waveshaper.process (work.data, n, channel, shape);
    vec::tanh (work.data, work.data, n);

    if (parameters.blend != nullptr)
        mixer.process (io, work.data, io, n, parameters.blend);
    else
        vec::copy (work.data, io, n);
}
