/*
 * Wraps a one-channel Lfo for a voice. render fills output from the rate and offset buffers,
 * either smoothed at once or left raw while smoothLater is set, so that finishSmoothing can smooth
 * two stages side by side. applyToDestinations then adds a signal into each destination.
 */
#include "LfoStage.h"

void LfoStage::prepare (double sampleRate)
{
    lfo.prepare (1, sampleRate);
    lfo.smoothing = true;
    lfo.squareAmount = false;
}

void LfoStage::render (size_t n, const float* trigger) noexcept
{
    LfoParameters parameters;
    parameters.rate = rate;
    parameters.phaseOffset = offset;
    if (smoothLater)
        lfo.renderUnsmoothed (output.data, n, 0, parameters, trigger);
    else
        lfo.render (output.data, n, 0, parameters, trigger);
}

void LfoStage::finishSmoothing (LfoStage& first, LfoStage& second, size_t n) noexcept
{
    Lfo::smoothSideBySide (first.lfo, first.output.data, second.lfo, second.output.data, n);
    first.smoothLater = second.smoothLater = false;
}

void LfoStage::applyToDestinations (size_t n, const float* signal, ModulationDestinationCatalog& catalogue)
{
    for (auto& d : destinations)
        d.apply (n, signal, scratch.data, catalogue, false, 1.0f);
}

void LfoStage::setWaveform (int waveform) noexcept
{
    // Out-of-range numbers, such as 0 or 6, fall back to the sine.
    lfo.waveform = waveform >= 1 && waveform <= 5 ? waveform : Lfo::sine;
}
