#include "ADSR.h"

#include "VectorOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace TandroDSP
{
namespace
{
constexpr float kShortestTimeMs = 0.01f;

bool sameBits (float a, float b) noexcept
{
    uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

float clamp01 (float x) noexcept
{
    // Written so that NaN lands on 0.
    return x > 0.0f ? std::min (x, 1.0f) : 0.0f;
}

// One sample of the decay: the level moves towards the target by the rate's share of the distance,
// never past it.
float decayStep (float level, float target, float rate) noexcept
{
    const float stepped = level + (target - level) * rate;
    if (level > target)
        return std::max (stepped, target);
    if (level < target)
        return std::min (stepped, target);
    return level;
}
} // namespace

void ADSR::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    level = 0.0f;
}

void ADSR::reset()
{
    level = 0.0f;
    stage = releaseStage;
    previousGate = false;
}

// A linear segment that moves by its full span at this rate per sample lasts timeMs. A time of
// exactly 0 completes in one sample.
float ADSR::rateOf (float timeMs) const noexcept
{
    if (timeMs == 0.0f)
        return 1.0f;
    const float t = timeMs > kShortestTimeMs ? timeMs : kShortestTimeMs;
    return 1000.0f / (t * (float) sampleRate);
}

void ADSR::fillRates (const ModulatedValue& timeMs, bool steady, float* rates, size_t numSamples) const noexcept
{
    if (! timeMs.useBuffer)
    {
        vec::set (rateOf (timeMs.value), rates, numSamples);
        return;
    }
    // A time that holds still gives one rate, computed as each sample's would be.
    const float first = timeMs.buffer[0];
    if (numSamples > 0 && (steady || vec::equalsThroughout (timeMs.buffer, numSamples, first)))
    {
        const float t = std::min (std::max (first, kShortestTimeMs), std::numeric_limits<float>::max());
        vec::set (1000.0f / (t * (float) sampleRate), rates, numSamples);
        return;
    }
    vec::clamp (timeMs.buffer, rates, numSamples, kShortestTimeMs, std::numeric_limits<float>::max());
    vec::mulC (rates, (float) sampleRate, rates, numSamples);
    vec::divCRev (1000.0f, rates, rates, numSamples);
}

bool ADSR::holdsSteady (size_t n, const float* gate, const float* peak, const float* retrigger,
                        const ADSRParameters& parameters) const noexcept
{
    // Most blocks of a voice are idle or a held note that has settled at its sustain level; the
    // level then stays where it is, and the per-sample stage machine has nothing to do.
    auto constant = [n] (const ModulatedValue& m, bool steady, float& value) {
        value = m.value;
        if (! m.useBuffer)
            return true;
        value = m.buffer[0];
        return steady || vec::isConstant (m.buffer, n);
    };
    auto signal = [] (const float* x) {
        ModulatedValue m;
        m.setBuffer (x);
        return m;
    };

    // The state tests come first: they are cheap, and a gate that holds still holds its first value.
    const bool open = gate != nullptr && gate[0] != 0.0f;
    if (open ? ! previousGate || stage != decayStage : previousGate || stage != releaseStage || level != 0.0f)
        return false;

    float g = 0.0f, r = 0.0f;
    if (! constant (signal (gate), parameters.steadyGate, g)
        || (retriggerEnabled && (! constant (signal (retrigger), false, r) || r != 0.0f)))
        return false;
    if (! open)
        return true;

    float v = 0.0f, sustain = 0.0f, decay = 0.0f;
    if (! constant (signal (peak), parameters.steadyPeak, v) || ! constant (parameters.sustain, parameters.steadySustain, sustain)
        || ! constant (parameters.decay, parameters.steadyDecay, decay))
        return false;

    // The decay step as the stage machine takes it; once it no longer moves the level, it never will.
    const float rate = parameters.decay.useBuffer ? 1000.0f / (std::max (decay, kShortestTimeMs) * (float) sampleRate) : rateOf (decay);
    const float target = clamp01 (sustain) * v;
    return decayStep (level, target, rate) == level;
}

bool ADSR::decaysUndisturbed (size_t n, const float* gate, const float* retrigger, bool steadyGate) const noexcept
{
    // A gate held open from before the block neither releases nor triggers.
    return stage == decayStage && previousGate && gate != nullptr && gate[0] != 0.0f && (steadyGate || vec::isConstant (gate, n))
           && (! retriggerEnabled || retrigger == nullptr || vec::equalsThroughout (retrigger, n, 0.0f));
}

void ADSR::decay (float* out, size_t n, const float* peak, const ADSRParameters& parameters) noexcept
{
    fillRates (parameters.decay, parameters.steadyDecay, decayRates.data, n);

    // The target is taken once where it holds still.
    const ModulatedValue& sustain = parameters.sustain;
    const bool steadyPeak = peak == nullptr || parameters.steadyPeak || vec::isConstant (peak, n);
    if (steadyPeak && (! sustain.useBuffer || parameters.steadySustain || vec::isConstant (sustain.buffer, n)))
    {
        const float target = clamp01 (sustain.at (0)) * (peak != nullptr ? peak[0] : 0.0f);
        for (size_t i = 0; i < n; ++i)
        {
            out[i] = level;
            level = decayStep (level, target, decayRates[i]);
        }
        return;
    }

    for (size_t i = 0; i < n; ++i)
    {
        out[i] = level;
        level = decayStep (level, clamp01 (sustain.at (i)) * (peak != nullptr ? peak[i] : 0.0f), decayRates[i]);
    }
}

bool ADSR::decaysSteadily (size_t n, const float* gate, const float* peak, const float* retrigger,
                           const ADSRParameters& parameters, float& target, float& rate) const noexcept
{
    if (! decaysUndisturbed (n, gate, retrigger, parameters.steadyGate))
        return false;

    // The rate as fillRates gives it for a time that holds still.
    const ModulatedValue& time = parameters.decay;
    if (! time.useBuffer)
    {
        rate = rateOf (time.value);
    }
    else
    {
        const float first = time.buffer[0];
        if (! (parameters.steadyDecay || vec::equalsThroughout (time.buffer, n, first)))
            return false;
        const float t = std::min (std::max (first, kShortestTimeMs), std::numeric_limits<float>::max());
        rate = 1000.0f / (t * (float) sampleRate);
    }

    // The target as decay takes it once.
    const ModulatedValue& sustain = parameters.sustain;
    const bool steadyPeak = peak == nullptr || parameters.steadyPeak || vec::isConstant (peak, n);
    if (! steadyPeak || ! (! sustain.useBuffer || parameters.steadySustain || vec::isConstant (sustain.buffer, n)))
        return false;
    target = clamp01 (sustain.at (0)) * (peak != nullptr ? peak[0] : 0.0f);
    return true;
}

namespace
{
using Lanes = float __attribute__ ((vector_size (16)));
constexpr size_t kLanes = 4;

// decayStep in every lane, with the same operations in the same order.
Lanes decayStep (Lanes level, Lanes target, Lanes rate) noexcept
{
    const Lanes stepped = level + (target - level) * rate;
    const Lanes down = stepped < target ? target : stepped;
    const Lanes up = target < stepped ? target : stepped;
    return level > target ? down : (level < target ? up : level);
}

// Up to 2 x kLanes decays, two vectors of independent chains per sample; the lanes past count
// repeat the first and are not stored.
struct SteadyDecays
{
    float* out[2 * kLanes] {};
    float level[2 * kLanes] {};
    float target[2 * kLanes] {};
    float rate[2 * kLanes] {};
    size_t count = 0;

    void run (size_t n) noexcept
    {
        for (size_t l = count; l < 2 * kLanes; ++l)
        {
            level[l] = level[0];
            target[l] = target[0];
            rate[l] = rate[0];
        }
        Lanes a {}, b {}, targetA {}, targetB {}, rateA {}, rateB {};
        for (size_t l = 0; l < kLanes; ++l)
        {
            a[l] = level[l];
            b[l] = level[kLanes + l];
            targetA[l] = target[l];
            targetB[l] = target[kLanes + l];
            rateA[l] = rate[l];
            rateB[l] = rate[kLanes + l];
        }
        for (size_t i = 0; i < n; ++i)
        {
            float now[2 * kLanes];
            std::memcpy (now, &a, sizeof a);
            std::memcpy (now + kLanes, &b, sizeof b);
            for (size_t l = 0; l < count; ++l)
                out[l][i] = now[l];
            a = decayStep (a, targetA, rateA);
            b = decayStep (b, targetB, rateB);
        }
        for (size_t l = 0; l < kLanes; ++l)
        {
            level[l] = a[l];
            level[kLanes + l] = b[l];
        }
    }
};
} // namespace

void ADSR::processSideBySide (const Block* blocks, size_t count, size_t numSamples) noexcept
{
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (numSamples == 0)
        return;

    SteadyDecays decays;
    ADSR* running[2 * kLanes] {};
    auto finish = [&] {
        decays.run (numSamples);
        for (size_t l = 0; l < decays.count; ++l)
        {
            running[l]->level = decays.level[l];
            if (running[l]->squareOutput)
                vec::sqr (decays.out[l], decays.out[l], numSamples);
        }
        decays.count = 0;
    };

    for (size_t k = 0; k < count; ++k)
    {
        const Block& b = blocks[k];
        ADSR& e = *b.envelope;
        const ADSRParameters& parameters = *b.parameters;
        // What process does first; the rest of it runs there, or side by side here.
        if (e.stage == releaseStage || e.stage == forcedFadeStage)
            e.latchedAttack = parameters.attack.at (0);
        float target = 0.0f, rate = 0.0f;
        if (e.holdsSteady (numSamples, b.gate, b.peak, b.retrigger, parameters)
            || ! e.decaysSteadily (numSamples, b.gate, b.peak, b.retrigger, parameters, target, rate))
        {
            e.process (b.out, numSamples, b.gate, b.peak, b.retrigger, parameters);
            continue;
        }
        e.heldOut = nullptr;
        const size_t l = decays.count++;
        running[l] = &e;
        decays.out[l] = b.out;
        decays.level[l] = e.level;
        decays.target[l] = target;
        decays.rate[l] = rate;
        if (decays.count == 2 * kLanes)
            finish();
    }
    if (decays.count > 0)
        finish();
}

void ADSR::process (float* out, size_t numSamples, const float* gate, const float* peak, const float* retrigger,
                    const ADSRParameters& parameters) noexcept
{
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (numSamples == 0)
        return;

    // The attack time is taken only while idle or fading out, so a running attack keeps its slope.
    if (stage == releaseStage || stage == forcedFadeStage)
        latchedAttack = parameters.attack.at (0);

    if (holdsSteady (numSamples, gate, peak, retrigger, parameters))
    {
        const float value = squareOutput ? level * level : level;
        if (keepsOutput && out == heldOut && heldLength >= numSamples && sameBits (value, heldValue))
            return;
        vec::set (value, out, numSamples);
        heldOut = out;
        heldValue = value;
        heldLength = numSamples;
        return;
    }
    heldOut = nullptr;

    if (decaysUndisturbed (numSamples, gate, retrigger, parameters.steadyGate))
    {
        decay (out, numSamples, peak, parameters);
        if (squareOutput)
            vec::sqr (out, out, numSamples);
        return;
    }

    if (attackFromBuffer && parameters.attack.useBuffer)
        fillRates (parameters.attack, false, attackRates.data, numSamples);
    else
        vec::set (rateOf (latchedAttack), attackRates.data, numSamples);
    fillRates (parameters.decay, parameters.steadyDecay, decayRates.data, numSamples);
    fillRates (parameters.release, parameters.steadyRelease, releaseRates.data, numSamples);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const float g = gate != nullptr ? gate[i] : 0.0f;
        const float v = peak != nullptr ? peak[i] : 0.0f;
        const float r = retrigger != nullptr ? retrigger[i] : 0.0f;

        if (g == 0.0f && previousGate && stage != forcedFadeStage)
        {
            releaseLevel = level;
            stage = releaseStage;
        }
        else if ((g == 1.0f && ! previousGate) || (r != 0.0f && retriggerEnabled))
        {
            stage = restartFromLevel ? attackStage : restartFadeStage;
        }

        out[i] = level;

        switch (stage)
        {
            case releaseStage:
                if (level != 0.0f)
                    level = std::clamp (level - releaseLevel * releaseRates[i], 0.0f, 1.0f);
                break;

            case restartFadeStage:
                if (level == 0.0f)
                    stage = attackStage; // this sample outputs the 0; the attack starts with the next
                else
                    level = std::clamp (level - v / 128.0f, 0.0f, 1.0f);
                break;

            case forcedFadeStage:
                level = std::clamp (level - v / 128.0f, 0.0f, 1.0f);
                break;

            case attackStage:
                if (level < v)
                {
                    level = std::min (level + v * attackRates[i], v);
                    break;
                }
                stage = decayStage;
                [[fallthrough]];

            case decayStage:
                level = decayStep (level, clamp01 (parameters.sustain.at (i)) * v, decayRates[i]);
                break;

            default:
                break;
        }

        previousGate = g != 0.0f;
    }

    if (squareOutput)
        vec::sqr (out, out, numSamples);
}
} // namespace TandroDSP
