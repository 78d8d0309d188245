#include "Effects.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// The delay reads its lines before writing the same samples into them, so it works in chunks
// shorter than their shortest delay (129 samples): every read then sees samples already written.
constexpr size_t kDelayChunk = 64;
constexpr float kLoopResonanceDb = -3.0f;
constexpr float kDefaultTempo = 120.0f;
constexpr float kReverbOutputGain = 0.7f;
constexpr float kReverbDampingPercent = 70.0f;

// The single-precision constants of noteToHz: 8.175799 e^(0.057762265 n).
constexpr float kNoteZeroHz = 8.175799f;
constexpr float kNoteExponent = 0.057762265f;
} // namespace

SimpleDelay::SimpleDelay()
{
    loopLowpass.type = BiquadType::lowpass;
    loopHighpass.type = BiquadType::highpass;
}

void SimpleDelay::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    lineA.prepare (channels, rate);
    lineB.prepare (channels, rate);
    loopLowpass.prepare (channels, rate);
    loopHighpass.prepare (channels, rate);
    loopLowpass.blockSize = 1024;
    loopHighpass.blockSize = 1024;
}

void SimpleDelay::reset()
{
    lineA.reset();
    lineB.reset();
    loopLowpass.clear();
    loopHighpass.clear();
}

float SimpleDelay::syncedTimeMs() const noexcept
{
    const float bpm = tempo > 0.0f && std::isfinite (tempo) ? tempo : kDefaultTempo;
    const float ms = 60.0f / bpm * 1000.0f * 4.0f * syncTime;
    return std::isfinite (ms) ? ms : 0.0f;
}

void SimpleDelay::process (float* x, size_t numSamples, size_t channel, const SimpleDelayParameters& parameters)
{
    process (x, x, numSamples, channel, parameters);
}

void SimpleDelay::computeDelayTimes (size_t n, const SimpleDelayParameters& parameters) noexcept
{
    // A broken time reads as none, which the lines hold at their shortest.
    if (synced)
    {
        vec::set (syncedTimeMs() * 0.001f, delayTimes.data, n);
    }
    else
    {
        vec::mulC (parameters.freeTime, 0.001f, delayTimes.data, n);
        vec::replaceNonFinite (delayTimes.data, n, 0.0f);
    }
}

namespace
{
// The ping-pong lines' echoes a and b mixed into out at the stereo width; line A's echo scaled by
// the feedback (for line B), and line B's scaled and added to the input x into the loop. Every buffer comes in as a restrict
// argument of its own, so that the loop vectorises.
template <bool ownIsA>
void mixPingPong (const float* __restrict x, float* __restrict a, const float* __restrict b, const float* __restrict width,
                  const float* __restrict feedback, float* __restrict out, float* __restrict loopIn, size_t c) noexcept
{
    for (size_t i = 0; i < c; ++i)
    {
        const float g = (width[i] + 1.0f) * 0.5f;
        const float own = ownIsA ? a[i] : b[i];
        const float other = ownIsA ? b[i] : a[i];
        out[i] = (own - other) * g + other;
        a[i] = a[i] * feedback[i];
        loopIn[i] = b[i] * feedback[i] + x[i];
    }
}

bool usable (const SimpleDelayParameters& parameters) noexcept
{
    return parameters.feedback != nullptr && parameters.freeTime != nullptr && parameters.lowpassFrequency != nullptr
           && parameters.highpassFrequency != nullptr && parameters.stereoWidth != nullptr;
}
} // namespace

void SimpleDelay::process (const float* x, float* wet, size_t numSamples, size_t channel,
                           const SimpleDelayParameters& parameters)
{
    if (x == nullptr || wet == nullptr || channel >= lineA.buffers.size() || ! usable (parameters))
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    computeDelayTimes (n, parameters);

    // The chunks read their input after writing their output, so in place they write a buffer of
    // their own first.
    const bool inPlace = x == wet;
    float* out = inPlace ? output[0].data : wet;
    for (size_t o = 0; o < n; o += kDelayChunk)
        processChunk (x + o, out + o, std::min (kDelayChunk, n - o), channel, parameters, o);

    if (inPlace)
        vec::copy (output[0].data, wet, n);
}

void SimpleDelay::processStereo (const float* left, const float* right, float* wetLeft, float* wetRight,
                                 size_t numSamples, const SimpleDelayParameters& parameters)
{
    if (lineA.buffers.size() < 2 || left == nullptr || right == nullptr || wetLeft == nullptr || wetRight == nullptr
        || left == right || wetLeft == wetRight)
    {
        process (left, wetLeft, numSamples, 0, parameters);
        process (right, wetRight, numSamples, 1, parameters);
        return;
    }
    if (! usable (parameters))
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    computeDelayTimes (n, parameters);

    const float* x[2] = { left, right };
    float* wet[2] = { wetLeft, wetRight };
    float* out[2];
    for (size_t ch = 0; ch < 2; ++ch)
        out[ch] = x[ch] == wet[ch] ? output[ch].data : wet[ch];

    for (size_t o = 0; o < n; o += kDelayChunk)
    {
        const size_t c = std::min (kDelayChunk, n - o);
        for (size_t ch = 0; ch < 2; ++ch)
            readChunk (x[ch] + o, out[ch] + o, delayedA[ch].data, loop[ch].data, c, ch, parameters, o);
        // The channels' lines are apart, so both loops can be filtered once both are formed.
        loopHighpass.processStereo (loop[0].data, loop[1].data, c, loopFilterParameters (parameters.highpassFrequency + o));
        loopLowpass.processStereo (loop[0].data, loop[1].data, c, loopFilterParameters (parameters.lowpassFrequency + o));
        for (size_t ch = 0; ch < 2; ++ch)
            writeChunk (delayedA[ch].data, loop[ch].data, c, ch);
    }

    for (size_t ch = 0; ch < 2; ++ch)
        if (x[ch] == wet[ch])
            vec::copy (output[ch].data, wet[ch], n);
}

void SimpleDelay::processChunk (const float* x, float* out, size_t c, size_t channel,
                                const SimpleDelayParameters& parameters, size_t o)
{
    readChunk (x, out, delayedA[0].data, loop[0].data, c, channel, parameters, o);
    loopHighpass.process (loop[0].data, c, channel, loopFilterParameters (parameters.highpassFrequency + o));
    loopLowpass.process (loop[0].data, c, channel, loopFilterParameters (parameters.lowpassFrequency + o));
    writeChunk (delayedA[0].data, loop[0].data, c, channel);
}

void SimpleDelay::readChunk (const float* x, float* out, float* a, float* loopIn, size_t c, size_t channel,
                             const SimpleDelayParameters& parameters, size_t o) noexcept
{
    const float* feedback = parameters.feedback + o;

    lineA.readers[channel].read (delayTimes.data + o, a, lineA.buffers[channel], (int) c);

    if (pingPong)
    {
        float* b = delayedB.data;
        lineB.readers[channel].read (delayTimes.data + o, b, lineB.buffers[channel], (int) c);

        // G = (width + 1) / 2: this side's own line at G, the other line at 1 - G, formed as
        // other + G x (own - other). Channel 0 owns line A.
        if (channel == 0)
            mixPingPong<true> (x, a, b, parameters.stereoWidth + o, feedback, out, loopIn, c);
        else
            mixPingPong<false> (x, a, b, parameters.stereoWidth + o, feedback, out, loopIn, c);
    }
    else
    {
        for (size_t i = 0; i < c; ++i)
        {
            out[i] = a[i];
            a[i] = a[i] * feedback[i];
            loopIn[i] = a[i] + x[i];
        }
    }
}

BiquadFilterParameters SimpleDelay::loopFilterParameters (const float* frequency) noexcept
{
    BiquadFilterParameters filter;
    filter.resonance.setConstant (kLoopResonanceDb);
    filter.gain.setConstant (0.0f);
    filter.frequency.setBuffer (frequency);
    return filter;
}

void SimpleDelay::writeChunk (const float* a, const float* loopIn, size_t c, size_t channel) noexcept
{
    lineA.buffers[channel].write (loopIn, (int) c);
    // Line B takes line A's echo unfiltered: the filters shape each round trip once.
    if (pingPong)
        lineB.buffers[channel].write (a, (int) c);
}

SimpleReverb::SimpleReverb()
{
    network.lineScale = 0.58f;
    network.earlyReflectionsOn = false;
    network.modulationPolarity = { 1.0f, 1.0f, -1.0f, -1.0f };
    lowCutFilter.type = BiquadType::highpass;
    lowCutFilter.blockSize = kMaxBlockSamples;
    vec::set (kReverbDampingPercent, dampingPercent.data, kMaxBlockSamples);
    vec::set (-3.0f, lowCutResonance.data, kMaxBlockSamples);
    for (size_t k = 0; k < modulationOffsets.size(); ++k)
        vec::set (0.25f * (float) k, modulationOffsets[k].data, kMaxBlockSamples);
}

void SimpleReverb::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    network.prepare (channels, rate);
    preDelayLine.prepare (channels, rate);
    lowCutFilter.prepare (channels, rate);
    lowCutFilter.blockSize = kMaxBlockSamples;
    // A channel per line, though only the first two render: the other two follow them upside down.
    modulator.prepare ((int) ShimmerReverb::lineCount, rate);
    modulator.randomTracking = false;
}

void SimpleReverb::reset()
{
    lowCutFilter.clear();
    network.reset();
    preDelayLine.reset();
    modulator.reset();
}

void SimpleReverb::process (float* left, float* right, size_t numSamples, const SimpleReverbParameters& parameters)
{
    const bool stereo = numChannels >= 2;
    if (left == nullptr || (stereo && right == nullptr) || preDelayLine.buffers.empty() || numSamples == 0
        || parameters.preDelay == nullptr || parameters.lowCut == nullptr || parameters.length == nullptr
        || parameters.colour == nullptr || parameters.roomSize == nullptr || parameters.modulationRate == nullptr
        || parameters.modulationAmount == nullptr)
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);

    // Four free-running sines a quarter cycle apart, one per line, at depth (amount / 100)^2. The
    // last two are half a cycle behind the first two: their negatives, which the network's
    // polarities make of them.
    for (size_t k = 0; k < modulationSignals.size(); ++k)
    {
        LfoParameters lfo;
        lfo.rate = parameters.modulationRate;
        lfo.stereoOffset = modulationOffsets[k].data;
        lfo.amount = parameters.modulationAmount;
        modulator.render (modulationSignals[k].data, n, k, lfo, nullptr);
    }
    const float* const modulations[4] = { modulationSignals[0].data, modulationSignals[1].data,
                                          modulationSignals[0].data, modulationSignals[1].data };

    // The chain works in place on the outputs.
    float* const outputs[2] = { left, right };
    const size_t channels = stereo ? 2 : 1;
    const size_t chunk = std::min (blockSize, n);
    vec::mulC (parameters.preDelay, 0.001f, delaySeconds.data, n);
    vec::replaceNonFinite (delaySeconds.data, n, 0.0f);
    BiquadFilterParameters lowCut;
    lowCut.frequency.setBuffer (parameters.lowCut);
    lowCut.resonance.setBuffer (lowCutResonance.data);
    lowCut.gain.setConstant (0.0f);
    if (stereo)
        lowCutFilter.processStereo (left, right, n, lowCut);
    else
        lowCutFilter.process (left, n, 0, lowCut);
    for (size_t c = 0; c < channels; ++c)
    {
        float* signal = outputs[c];

        // The pre-delay reads each chunk before writing it, so its chunks stay shorter than its
        // shortest delay.
        for (size_t o = 0; o < n; o += chunk)
        {
            const auto length = std::min (chunk, n - o);
            preDelayLine.readers[c].read (delaySeconds.data + o, preDelayed.data, preDelayLine.buffers[c], (int) length);
            preDelayLine.buffers[c].write (signal + o, (int) length);
            vec::copy (preDelayed.data, signal + o, length);
        }
    }

    network.modulateTaps (parameters.roomSize, modulations, n);
    network.process (left, stereo ? right : nullptr, n, parameters.length, parameters.colour, dampingPercent.data);

    for (size_t c = 0; c < channels; ++c)
        vec::mulC (outputs[c], kReverbOutputGain, outputs[c], n);
}

void EffectSections::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    delay.prepare (channels, rate);
    reverb.prepare (channels, rate);
    shimmer.prepare (channels, rate);
    shimmerMix.prepare (channels, rate);
    delayMix.prepare (channels, rate);
    reverbMix.prepare (channels, rate);
    delayCleared = true;
    reverbCleared = true;
}

void EffectSections::reset()
{
    delay.reset();
    reverb.reset();
    shimmer.reset();
    shimmerMix.reset();
    delayMix.reset();
    reverbMix.reset();
    delayCleared = true;
    reverbCleared = true;
}

void EffectSections::setDelayOn (bool on) noexcept
{
    delayOn = on;
    if (! delayOn)
        delayResetRequested = true;
}

void EffectSections::setReverbOn (bool on) noexcept
{
    reverbOn = on;
    if (! reverbOn)
        reverbResetRequested = true;
}

namespace
{
bool usable (const float* mix, const SimpleDelayParameters& parameters) noexcept
{
    return mix != nullptr && parameters.feedback != nullptr && parameters.freeTime != nullptr
           && parameters.lowpassFrequency != nullptr && parameters.highpassFrequency != nullptr
           && parameters.stereoWidth != nullptr;
}

bool usable (const ReverbSectionParameters& p) noexcept
{
    return p.mix != nullptr && p.shimmerAmount != nullptr && p.shimmerTime != nullptr && p.shimmerPitch != nullptr
           && p.lowCutNotes != nullptr && p.reverb.preDelay != nullptr && p.reverb.length != nullptr
           && p.reverb.colour != nullptr && p.reverb.roomSize != nullptr && p.reverb.modulationRate != nullptr
           && p.reverb.modulationAmount != nullptr;
}
} // namespace

bool EffectSections::delayRuns()
{
    if (delayOn)
        return true;
    if (delayResetRequested && ! delayCleared)
    {
        delay.reset();
        delayCleared = true;
    }
    return false;
}

bool EffectSections::reverbRuns()
{
    if (reverbOn)
        return true;
    // The shimmer feeds the reverb, so it goes silent with it.
    if (reverbResetRequested && ! reverbCleared)
    {
        reverb.reset();
        shimmer.reset();
        reverbCleared = true;
    }
    return false;
}

void EffectSections::runDelay (float* samples, size_t numSamples, size_t channel, const float* mix,
                            const SimpleDelayParameters& parameters)
{
    if (! usable (mix, parameters))
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    delay.process (samples, delayWet[0].data, n, channel, parameters);
    delayCleared = false;
    delayMix.process (samples, delayWet[0].data, samples, n, mix);
}

void EffectSections::runDelayStereo (float* left, float* right, size_t numSamples, const float* mix,
                                  const SimpleDelayParameters& parameters)
{
    if (! usable (mix, parameters))
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    delay.processStereo (left, right, delayWet[0].data, delayWet[1].data, n, parameters);
    delayCleared = false;
    delayMix.process (left, delayWet[0].data, left, n, mix);
    delayMix.process (right, delayWet[1].data, right, n, mix);
}

void EffectSections::runReverb (float* left, float* right, size_t numSamples, const ReverbSectionParameters& section)
{
    if (! usable (section))
        return;

    const auto n = std::min (numSamples, kMaxBlockSamples);
    auto parameters = section.reverb;

    // The low cut is smoothed as a note number, so that its sweeps move evenly in pitch; the filter
    // wants Hz.
    vec::mulC (section.lowCutNotes, kNoteExponent, lowCutHz.data, n);
    vec::exp (lowCutHz.data, lowCutHz.data, n);
    vec::mulC (lowCutHz.data, kNoteZeroHz, lowCutHz.data, n);
    parameters.lowCut = lowCutHz.data;

    // The reverb's input: the dry signal with the shimmer blended in.
    PitchShiftedDelayParameters shimmerParameters;
    shimmerParameters.colour.setBuffer (parameters.colour);
    shimmerParameters.delayTime.setBuffer (section.shimmerTime);
    shimmerParameters.pitch.setBuffer (section.shimmerPitch);
    const float* const dry[2] = { left, right };
    float* const channels[2] = { reverbA.data, reverbB.data };
    for (size_t c = 0; c < 2; ++c)
        vec::copy (dry[c], shimmerSignals[c].data, n);
    shimmer.processPair (shimmerSignals[0].data, shimmerSignals[1].data, n, shimmerParameters);
    for (size_t c = 0; c < 2; ++c)
        shimmerMix.process (dry[c], shimmerSignals[c].data, channels[c], n, section.shimmerAmount);

    reverb.process (reverbA.data, reverbB.data, n, parameters);
    reverbCleared = false;

    reverbMix.process (left, reverbA.data, left, n, section.mix);
    reverbMix.process (right, reverbB.data, right, n, section.mix);
}
