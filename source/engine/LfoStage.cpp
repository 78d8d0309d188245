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
    lfo.render (output.data, n, 0, parameters, trigger);
}

void LfoStage::applyToDestinations (size_t n, const float* signal, ModulationDestinationCatalog& catalogue)
{
    for (auto& d : destinations)
        d.apply (n, signal, scratch.data, catalogue, false, 1.0f);
}

void LfoStage::setWaveform (int waveform) noexcept
{
    lfo.waveform = waveform >= 1 && waveform <= 5 ? waveform : Lfo::sine;
}
