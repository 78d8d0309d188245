#include "Lfo.h"

#include "DSPMath.h"
#include "Random.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr float kPi = 3.14159265358979f;
constexpr float kMaximumRate = 80.0f;

float bipolarDraw() noexcept
{
    return Random::uniform01() * 2.0f - 1.0f;
}

float fraction (float x) noexcept
{
    return x - std::trunc (x);
}

// frac (p + offset + 1) in one pass, each step rounded as on its own.
void offsetPhases (const float* p, const float* offset, float* out, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        out[i] = vec::fractionKernel ((p[i] + offset[i]) + 1.0f);
}

// sin (2 pi p - pi / 2) in one pass, each step rounded as on its own.
void sineOfPhase (const float* p, float* out, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        out[i] = std::sin (p[i] * (2.0f * kPi) - 0.5f * kPi);
}

BiquadFilterParameters smoothingParameters() noexcept
{
    BiquadFilterParameters lowpass;
    lowpass.frequency.setConstant (100.0f);
    lowpass.resonance.setConstant (-3.0f);
    lowpass.gain.setConstant (0.0f);
    return lowpass;
}
} // namespace

Lfo::Lfo()
{
    smoother.type = BiquadType::lowpass;
}

void Lfo::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    reset();
    smoother.prepare (channels, rate);
    smoother.blockSize = kMaxBlockSamples;
}

void Lfo::reset()
{
    phase = 0.0f;
    holdTimer = 99999.0f;
    heldValues[0] = heldValues[1] = 0.0f;
    syncedHeld[0] = syncedHeld[1] = SyncedHold {};
    smoother.clear();
}

void Lfo::render (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                  const float* trigger) noexcept
{
    renderUnsmoothed (out, numSamples, channel, parameters, trigger);
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (smoothing && numSamples > 0)
        smoother.process (out, numSamples, channel, smoothingParameters());
}

void Lfo::renderUnsmoothed (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                            const float* trigger) noexcept
{
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (numSamples == 0)
        return;

    if (syncMode == synced && playing)
        renderSynced (out, numSamples, channel, parameters);
    else
        renderFree (out, numSamples, channel, parameters, trigger);

    applyDepth (out, numSamples, parameters);
}

void Lfo::smoothSideBySide (Lfo& first, float* firstOut, Lfo& second, float* secondOut, size_t numSamples) noexcept
{
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (numSamples == 0)
        return;

    const auto lowpass = smoothingParameters();
    if (first.smoothing && second.smoothing)
        BiquadFilter::processSideBySide (first.smoother, firstOut, lowpass, second.smoother, secondOut, lowpass, numSamples);
    else if (first.smoothing)
        first.smoother.process (firstOut, numSamples, 0, lowpass);
    else if (second.smoothing)
        second.smoother.process (secondOut, numSamples, 0, lowpass);
}

void Lfo::renderSynced (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters) noexcept
{
    // The cycle in beats. A rate of 0 ("Off") or 0 beats per bar leaves the phase at 0.
    double cycle = (double) syncRate * (double) beatsPerBar;
    if (waveform == random)
        cycle *= 0.5;
    const bool still = ! (cycle > 0.0) || ! std::isfinite (cycle);

    // Double precision keeps the per-sample step resolvable however far into the song the host is.
    const double beatsPerSample = (double) tempo / (60.0 * sampleRate);
    const float so = parameters.stereoOffset != nullptr ? parameters.stereoOffset[0] : 0.0f;
    double start = ppqPosition - (double) barBeats;
    if (channel == 1 && so >= 0.0f)
        start -= cycle * so;
    else if (channel == 0 && so < 0.0f)
        start += cycle * so;

    const size_t slot = channel == 0 ? 0 : 1;
    const size_t leader = so >= 0.0f ? 0 : 1;

    for (size_t i = 0; i < numSamples; ++i)
    {
        double e = 0.0;
        if (! still)
        {
            const double offset = parameters.phaseOffset != nullptr ? parameters.phaseOffset[i] : 0.0;
            e = std::fmod (start + (double) i * beatsPerSample + cycle * offset * 0.01, cycle);
            // A position before the song start (a delayed channel, a count-in) belongs to the cycle
            // before it, so the wave keeps its shape and range there.
            if (e < 0.0)
                e += cycle;
            if (! std::isfinite (e))
                e = 0.0;
        }
        const double x = still ? 0.0 : e / cycle;
        const bool firstHalf = still || e <= cycle * 0.5;

        float value = 0.0f;
        switch (waveform)
        {
            case sine:
                value = (float) std::sin (kTwoPi * x);
                break;

            case triangle:
            {
                double t = std::fmod (x + 0.25, 1.0);
                if (t > 0.5)
                    t = 1.0 - t;
                value = (float) (4.0 * t - 1.0);
                break;
            }

            case rampUp:
                value = (float) (2.0 * x - 1.0);
                break;

            case rampDown:
                value = (float) ((1.0 - x) * 2.0 - 1.0);
                break;

            case square:
                value = firstHalf ? 1.0f : -1.0f;
                break;

            case random:
            {
                auto& hold = syncedHeld[slot];
                if (! firstHalf)
                    hold.armed = true;
                else if (hold.armed)
                {
                    hold.armed = false;
                    // With two channels the leading one draws and the delayed one takes the same
                    // value at its own, later, moment.
                    hold.value = numChannels <= 1 || slot == leader ? bipolarDraw() : syncedHeld[leader].value;
                }
                value = hold.value;
                break;
            }

            default:
                break;
        }
        out[i] = value;
    }
}

void Lfo::trackRandom (size_t numSamples, float periodMs, const float* stereoOffset, const float* trigger) noexcept
{
    const float half = periodMs * 0.5f;
    const float msPerSample = 1000.0f / (float) sampleRate;
    const float* restarts = syncMode == triggered ? trigger : nullptr;
    // The timer stays in a register through the loop: kept in the member, every sample's step would
    // wait for the previous one to go through memory, and the draws, not the timer, are what matters.
    float timer = holdTimer;

    if (stereoOffset == nullptr)
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            if (restarts != nullptr && restarts[i] > 0.0f)
                timer = half;
            timer += msPerSample;
            if (timer >= half)
            {
                heldValues[0] = heldValues[1] = bipolarDraw();
                timer -= half;
            }
        }
        holdTimer = timer;
        return;
    }

    // The leading channel draws twice per period; the other takes its value once the offset has
    // passed.
    const float so = stereoOffset[0];
    for (size_t i = 0; i < numSamples; ++i)
    {
        if (restarts != nullptr && restarts[i] > 0.0f)
            timer = half;
        timer += msPerSample;

        if (so == 0.0f && heldValues[0] != heldValues[1])
        {
            heldValues[0] = heldValues[1] = bipolarDraw();
        }
        else if (so > 0.0f)
        {
            if (timer >= periodMs * so)
                heldValues[1] = heldValues[0];
            if (timer >= half)
            {
                heldValues[0] = bipolarDraw();
                timer -= half;
            }
        }
        else
        {
            if (timer >= periodMs * -so)
                heldValues[0] = heldValues[1];
            if (timer >= half)
            {
                heldValues[1] = bipolarDraw();
                timer -= half;
            }
        }
    }
    holdTimer = timer;
}

void Lfo::advanceChannel0 (size_t numSamples, const LfoParameters& parameters, const float* trigger) noexcept
{
    float periodMs = 0.0f;
    if (syncMode == synced)
    {
        periodMs = 60.0f / tempo * 1000.0f * syncRate * beatsPerBar;
    }
    else
    {
        const float requested = parameters.rate != nullptr ? parameters.rate[0] : 0.0f;
        // Written so that NaN lands on the slowest rate.
        const float rate = requested > minimumRate ? std::min (requested, kMaximumRate) : minimumRate;
        periodMs = 1000.0f / rate;
    }

    // A period of 0 (a synced rate "Off") or a broken one stands still: no phase movement and no
    // new random values.
    const bool moving = periodMs > 0.0f && std::isfinite (periodMs);
    if (moving && randomTracking)
        trackRandom (numSamples, periodMs, parameters.stereoOffset, trigger);

    const float increment = moving ? (1000.0f / periodMs) / (float) sampleRate : 0.0f;
    float* phases = channel0Phases.data;

    if (syncMode == triggered && trigger != nullptr)
    {
        size_t k = 0;
        for (size_t i = 0; i < numSamples; ++i, ++k)
        {
            if (trigger[i] != 0.0f)
            {
                phase = 0.0f;
                k = 0;
            }
            phases[i] = phase + (float) k * increment;
        }
        vec::frac (phases, phases, numSamples);
    }
    else
    {
        LfoPhases::rampFraction (phases, numSamples, phase, increment);
    }

    phase = fraction (increment + phases[numSamples - 1]);
}

void Lfo::renderFree (float* out, size_t numSamples, size_t channel, const LfoParameters& parameters,
                      const float* trigger) noexcept
{
    if (channel == 0)
        advanceChannel0 (numSamples, parameters, trigger);

    const float* p = channel0Phases.data;

    // Either sign moves channel 1 ahead of channel 0 by the offset.
    const float* stereoOffset = parameters.stereoOffset;
    if (stereoOffset != nullptr)
    {
        const float so = stereoOffset[0];
        if ((channel != 0 && so >= 0.0f) || (channel == 0 && so < 0.0f))
        {
            offsetPhases (channel0Phases.data, stereoOffset, work.data, numSamples);
            p = work.data;
        }
    }

    switch (waveform)
    {
        case sine: // starts at -1
            sineOfPhase (p, out, numSamples);
            break;

        case triangle: // 4 min(p, 1 - p) - 1, starts at -1
            vec::subCRev (1.0f, p, out, numSamples);
            vec::minEvery (p, out, out, numSamples);
            vec::mulC (out, 4.0f, out, numSamples);
            vec::subC (out, 1.0f, out, numSamples);
            break;

        case rampUp:
            vec::mulC (p, 2.0f, out, numSamples);
            vec::subC (out, 1.0f, out, numSamples);
            break;

        case rampDown:
            vec::mulC (p, -2.0f, out, numSamples);
            vec::addC (out, 1.0f, out, numSamples);
            break;

        case square: // +1 in the first half, -1 in the second, -0.5 exactly at the middle
            signAround (p, 0.5f, 1.0f, out, (int) numSamples);
            vec::mulC (out, -1.0f, out, numSamples);
            break;

        case random:
            vec::set (heldValues[channel == 0 ? 0 : 1], out, numSamples);
            break;

        default:
            vec::zero (out, numSamples);
            break;
    }
}

void Lfo::applyDepth (float* out, size_t numSamples, const LfoParameters& parameters) noexcept
{
    if (parameters.amount != nullptr)
    {
        vec::mulC (parameters.amount, 0.01f, amountBuffer.data, numSamples);
        if (squareAmount)
            vec::sqr (amountBuffer.data, amountBuffer.data, numSamples);
        vec::mul (out, amountBuffer.data, out, numSamples);
    }
}
