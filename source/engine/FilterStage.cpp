#include "FilterStage.h"

#include "../dsp/DSPMath.h"
#include "../dsp/VectorOps.h"

#include <algorithm>

namespace
{
// Lowest cutoff, as a note number (about 29.1 Hz).
constexpr float kLowestCutoffNote = 22.0f;
// Highest cutoff as a fraction of the sample rate: 0.97 of the half rate.
constexpr double kHighestCutoffRatio = 0.485;
} // namespace

FilterStage::FilterStage()
{
    mainFilter.stages = 2;
    smoothingFilter.type = BiquadType::lowpass;
    smoothingFilter.blockSize = kMaxBlockSamples;
}

void FilterStage::prepare (int channels, double rate)
{
    sampleRate = rate;
    numChannels = channels;
    mainFilter.prepare (channels, rate);
    smoothingFilter.prepare (channels, rate);
    envelope.prepare (1, rate);
}

void FilterStage::setOn (bool shouldBeOn) noexcept
{
    if (shouldBeOn)
        mainFilter.clear();
    on = shouldBeOn;
}

void FilterStage::setType (int type) noexcept
{
    mainFilter.type = type >= 1 && type <= 3 ? (BiquadType) type : BiquadType::lowpass;
    mainFilter.clear();
}

void FilterStage::process (float* io, size_t n, size_t channel, const FilterStageParameters& parameters)
{
    if (! on || parameters.cutoff == nullptr)
        return;

    vec::add (parameters.cutoff, cutoffOffset.data, cutoff.data, n);
    // The last channel publishes the modulated cutoff for the display; earlier channels leave the
    // parameter alone, so the offset is added once.
    if (channel + 1 == (size_t) numChannels)
        vec::copy (cutoff.data, parameters.cutoff, n);

    BiquadFilterParameters smoothing;
    smoothing.frequency.setConstant (100.0f);
    smoothing.resonance.setConstant (-3.0f);
    smoothingFilter.process (cutoff.data, n, channel, smoothing);

    BiquadFilterParameters filter;
    filter.frequency.setBuffer (cutoff.data);
    filter.resonance.value = -3.0f;
    filter.resonance.setBuffer (parameters.resonance);

    // The filter designs its coefficients from the first sample of each chunk it filters, so only
    // those samples are held in range and turned into Hz.
    const size_t chunk = filter.resonance.useBuffer ? std::max<size_t> (mainFilter.blockSize, 1) : n;
    const float highest = hzToNote ((float) (kHighestCutoffRatio * sampleRate));
    for (size_t i = 0; i < n; i += chunk)
        cutoff[i] = noteToHz (std::min (std::max (cutoff[i], kLowestCutoffNote), highest));

    mainFilter.process (io, n, channel, filter);
}
