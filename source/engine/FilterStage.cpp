#include "FilterStage.h"

#include "dsp/DSPMath.h"
#include "dsp/VectorOps.h"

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
    followsChannel0.assign ((size_t) std::max (channels, 0), 0);
    channel0Length = 0;
}

void FilterStage::startAfresh() noexcept
{
    mainFilter.clear();
    smoothingFilter.clear();
    envelope.reset();
    std::fill (followsChannel0.begin(), followsChannel0.end(), 0);
    channel0Length = 0;
    channel0Chunk = 0;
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

    const float* sum = sumCutoff (n, channel, parameters);
    const auto filter = mainParameters (parameters);
    const size_t chunk = chunkLength (filter, n);
    if (! takeChannel0Cutoff (sum, n, channel, chunk))
        ownCutoff (sum, n, channel, chunk);
    mainFilter.process (io, n, channel, filter);
}

void FilterStage::processStereo (float* left, float* right, size_t n, const FilterStageParameters& parameters)
{
    if (! on || parameters.cutoff == nullptr)
        return;
    if (numChannels != 2 || left == right)
    {
        process (left, n, 0, parameters);
        process (right, n, 1, parameters);
        return;
    }

    startStereo (n, parameters);
    smoothingFilter.process (cutoff.data, n, 0, smoothingParameters());
    finishStereo (left, right, n, parameters);
}

bool FilterStage::startStereo (size_t n, const FilterStageParameters& parameters) noexcept
{
    if (! on || parameters.cutoff == nullptr || numChannels != 2)
        return false;
    const size_t chunk = chunkLength (mainParameters (parameters), n);
    startOwnCutoff (sumCutoff (n, 0, parameters), n, 0, chunk);
    return true;
}

BiquadFilterParameters FilterStage::smoothingParameters() noexcept
{
    BiquadFilterParameters smoothing;
    smoothing.frequency.setConstant (100.0f);
    smoothing.resonance.setConstant (-3.0f);
    return smoothing;
}

void FilterStage::finishStereo (float* left, float* right, size_t n, const FilterStageParameters& parameters)
{
    const auto filter = mainParameters (parameters);
    const size_t chunk = chunkLength (filter, n);
    cutoffToHz (n, chunk);

    // Channel 1's cutoff work touches neither channel 0's signal nor the main filter, so it can run
    // before channel 0 is filtered.
    const float* sum = sumCutoff (n, 1, parameters);
    if (takeChannel0Cutoff (sum, n, 1, chunk))
    {
        mainFilter.processStereo (left, right, n, filter);
        return;
    }

    // Channel 1 smooths its own cutoff into the buffer channel 0 reads: channel 0 goes first.
    mainFilter.process (left, n, 0, filter);
    ownCutoff (sum, n, 1, chunk);
    mainFilter.process (right, n, 1, filter);
}

const float* FilterStage::sumCutoff (size_t n, size_t channel, const FilterStageParameters& parameters) noexcept
{
    float* sum = channel == 0 ? channel0Sum.data : channelSum.data;
    vec::add (parameters.cutoff, cutoffOffset.data, sum, n);
    // The last channel publishes the modulated cutoff for the display; earlier channels leave the
    // parameter alone, so the offset is added once.
    if (channel + 1 == (size_t) numChannels)
        vec::copy (sum, parameters.cutoff, n);
    return sum;
}

BiquadFilterParameters FilterStage::mainParameters (const FilterStageParameters& parameters) const noexcept
{
    BiquadFilterParameters filter;
    filter.frequency.setBuffer (cutoff.data);
    filter.resonance.value = -3.0f;
    filter.resonance.setBuffer (parameters.resonance);
    return filter;
}

size_t FilterStage::chunkLength (const BiquadFilterParameters& filter, size_t n) const noexcept
{
    // The filter designs its coefficients from the first sample of each chunk it filters, so only
    // those samples are held in range and turned into Hz.
    return filter.resonance.useBuffer ? std::max<size_t> (mainFilter.blockSize, 1) : n;
}

void FilterStage::ownCutoff (const float* sum, size_t n, size_t channel, size_t chunk) noexcept
{
    startOwnCutoff (sum, n, channel, chunk);
    smoothingFilter.process (cutoff.data, n, channel, smoothingParameters());
    cutoffToHz (n, chunk);
}

void FilterStage::startOwnCutoff (const float* sum, size_t n, size_t channel, size_t chunk) noexcept
{
    if (channel == 0)
    {
        for (size_t c = 1; c < followsChannel0.size(); ++c)
            followsChannel0[c] = smoothingFilter.sameMemory (0, c) ? 1 : 0;
        channel0Length = n;
        channel0Chunk = chunk;
    }
    else
    {
        // This channel's own result replaces channel 0's in cutoff.
        channel0Length = 0;
    }
    vec::copy (sum, cutoff.data, n);
}

void FilterStage::cutoffToHz (size_t n, size_t chunk) noexcept
{
    const float highest = hzToNote ((float) (kHighestCutoffRatio * sampleRate));
    for (size_t i = 0; i < n; i += chunk)
        cutoff[i] = noteToHz (std::min (std::max (cutoff[i], kLowestCutoffNote), highest));
}

bool FilterStage::takeChannel0Cutoff (const float* sum, size_t n, size_t channel, size_t chunk) noexcept
{
    if (channel == 0 || channel >= followsChannel0.size() || followsChannel0[channel] == 0)
        return false;
    followsChannel0[channel] = 0;
    // cutoff still holds channel 0's result: nothing else writes it between the channels' calls.
    if (n != channel0Length || chunk != channel0Chunk || ! vec::identical (sum, channel0Sum.data, n))
        return false;
    smoothingFilter.copyMemory (0, channel);
    return true;
}
