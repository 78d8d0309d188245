#include "Waveshaper.h"

#include "DSPMath.h"
#include "VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kRationalScale = 0.98f;

void clampUnit (float* x, size_t n) noexcept
{
    vec::clamp (x, x, n, -1.0f, 1.0f);
}

// sign(x) with the sign of 0 being 0.
void signOf (const float* x, float* dst, size_t n) noexcept
{
    signAround (x, 0.0f, 1.0f, dst, (int) n);
}
} // namespace

Waveshaper::Waveshaper()
{
    dcFilter.type = BiquadType::highpass;
}

void Waveshaper::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    dcFilter.prepare (channels, rate);
}

void Waveshaper::reset()
{
    dcFilter.reset();
}

// The amount per sample, held in [0, 1]: outside it the tanh, rational and asymmetric curves could
// divide by zero.
const float* Waveshaper::amountSamples (const ModulatedValue& amount, size_t numSamples) noexcept
{
    if (amount.useBuffer)
        vec::clamp (amount.buffer, amountWork.data, numSamples, 0.0f, 1.0f);
    else
        vec::set (amount.value > 0.0f ? std::min (amount.value, 1.0f) : 0.0f, amountWork.data, numSamples);
    return amountWork.data;
}

void Waveshaper::process (float* samples, size_t numSamples, size_t channel, const WaveshaperParameters& parameters)
{
    numSamples = std::min (numSamples, kMaxBlockSamples);
    if (numSamples == 0)
        return;

    const auto& offset = parameters.offset;
    if (offset.useBuffer)
        scaleAdd (offset.buffer, 0.01f, samples, samples, numSamples);
    else if (offset.value != 0.0f)
        vec::addC (samples, offset.value * 0.01f, samples, numSamples);

    applyCurve (samples, numSamples, parameters.amount);

    if (addHarmonics && type != hard)
        addHarmonicTerm (samples, numSamples, parameters);

    if (dcBlock)
    {
        BiquadFilterParameters highpass;
        highpass.frequency.setConstant (20.0f);
        highpass.resonance.setConstant (-3.0f);
        highpass.gain.setConstant (0.0f);
        dcFilter.process (samples, numSamples, channel, highpass);
    }
}

void Waveshaper::applyCurve (float* x, size_t n, const ModulatedValue& amount) noexcept
{
    float* t1 = work1.data;
    float* t2 = work2.data;
    float* t3 = work3.data;

    switch (type)
    {
        case hard:
            clampUnit (x, n);
            break;

        case soft: // 1.5 (x - x^3 / 3) on the clamped input
            WaveshaperCurves::softClip (x, x, n);
            break;

        case tanhCurve: // tanh(g x) / tanh(g), g = 10k + 0.5
        {
            const float* k = amountSamples (amount, n);
            vec::mulC (k, 10.0f, t1, n);
            vec::addC (t1, 0.5f, t1, n);
            vec::mul (t1, x, t2, n);
            vec::tanh (t2, t2, n);
            vec::tanh (t1, t1, n);
            vec::div (t2, t1, x, n);
            break;
        }

        case exponential: // sign(x) (1 - e^(-g |x|)), g = 10k + 0.5
        {
            const float* k = amountSamples (amount, n);
            vec::mulC (k, -10.0f, t1, n);
            vec::subC (t1, 0.5f, t1, n);
            vec::abs (x, t2, n);
            vec::mul (t2, t1, t2, n);
            vec::exp (t2, t2, n);
            vec::subCRev (1.0f, t2, t2, n);
            signOf (x, t3, n);
            vec::mul (t2, t3, x, n);
            break;
        }

        case fold: // sin(pi/2 x): beyond +-1 the wave folds back
            vec::mulC (x, 0.5f * kPi, x, n);
            vec::sin (x, x, n);
            break;

        case chebyshev2: // 2x^2 - 1
            vec::sqr (x, x, n);
            vec::mulC (x, 2.0f, x, n);
            vec::subC (x, 1.0f, x, n);
            clampUnit (x, n);
            break;

        case chebyshev3: // x (4x^2 - 3)
            vec::sqr (x, t1, n);
            vec::mulC (t1, 4.0f, t1, n);
            vec::subC (t1, 3.0f, t1, n);
            vec::mul (x, t1, x, n);
            clampUnit (x, n);
            break;

        case chebyshev4: // 8x^2 (x^2 - 1) + 1
            vec::sqr (x, t1, n);
            vec::subC (t1, 1.0f, t2, n);
            vec::mul (t1, t2, x, n);
            vec::mulC (x, 8.0f, x, n);
            vec::addC (x, 1.0f, x, n);
            clampUnit (x, n);
            break;

        case chebyshev5: // x ((16x^2 - 20) x^2 + 5)
            vec::sqr (x, t1, n);
            vec::mulC (t1, 16.0f, t2, n);
            vec::subC (t2, 20.0f, t2, n);
            vec::mul (t2, t1, t2, n);
            vec::addC (t2, 5.0f, t2, n);
            vec::mul (x, t2, x, n);
            clampUnit (x, n);
            break;

        case rational: // x (1 - a) / (1 + a - 2a |x|), a = -+0.98k
        {
            if (amount.useBuffer ? amount.buffer[0] == 0.0f && vec::min (amount.buffer, n) == vec::max (amount.buffer, n)
                                 : amount.value == 0.0f)
                break;
            const float* k = amountSamples (amount, n);
            vec::mulC (k, positiveCurve ? kRationalScale : -kRationalScale, t1, n);
            vec::abs (x, t2, n);
            vec::mul (t2, t1, t2, n);
            vec::mulC (t2, -2.0f, t2, n);
            vec::add (t2, t1, t2, n);
            vec::addC (t2, 1.0f, t2, n);
            // With a positive coefficient the denominator reaches 0 just beyond |x| = 1, where the curve
            // has reached +-1. Holding it at its value there (1 - |a|) continues the curve as the
            // identity instead; for |x| <= 1, and for any x with a negative coefficient, it is never
            // smaller than that.
            vec::abs (t1, t3, n);
            vec::subCRev (1.0f, t3, t3, n);
            vec::maxEvery (t2, t3, t2, n);
            vec::subCRev (1.0f, t1, t3, n);
            vec::mul (x, t3, x, n);
            vec::div (x, t2, x, n);
            break;
        }

        case power: // sign(x) |x|^(1 - 0.75k)
        {
            const float* k = amountSamples (amount, n);
            vec::mulC (k, -0.75f, t1, n);
            vec::addC (t1, 1.0f, t1, n);
            vec::abs (x, t2, n);
            vec::pow (t2, t1, t2, n);
            signOf (x, t3, n);
            vec::mul (t2, t3, x, n);
            break;
        }

        case asymmetric: // A B + C
        {
            const float* k = amountSamples (amount, n);
            // A = atan((6k + 1) x) / (atan(6k + 1) (1 + 0.1k))
            vec::mulC (k, 6.0f, t1, n);
            vec::addC (t1, 1.0f, t1, n);
            vec::mul (t1, x, t2, n);
            vec::atan (t2, t2, n);
            vec::atan (t1, t1, n);
            vec::mulC (k, 0.1f, t3, n);
            vec::addC (t3, 1.0f, t3, n);
            vec::mul (t1, t3, t1, n);
            vec::div (t2, t1, t2, n);
            // B = 1 - 0.15k (1 + atan(2x + 1) / atan 2)
            vec::mulC (x, 2.0f, t1, n);
            vec::addC (t1, 1.0f, t1, n);
            vec::atan (t1, t1, n);
            vec::mulC (t1, 1.0f / std::atan (2.0f), t1, n);
            vec::addC (t1, 1.0f, t1, n);
            vec::mul (t1, k, t1, n);
            vec::mulC (t1, -0.15f, t1, n);
            vec::addC (t1, 1.0f, t1, n);
            vec::mul (t2, t1, t2, n);
            // C = 0.26k (1 - cos(6 pi clamp(x, 0, 1/3)))
            vec::clamp (x, t1, n, 0.0f, 1.0f / 3.0f);
            vec::mulC (t1, 6.0f * kPi, t1, n);
            vec::cos (t1, t1, n);
            vec::subCRev (1.0f, t1, t1, n);
            vec::mul (t1, k, t1, n);
            vec::mulC (t1, 0.26f, t1, n);
            vec::add (t2, t1, x, n);
            break;
        }

        default:
            break;
    }
}

// x += 0.3 level sin(5 pi x (5 frequency + 0.1)). Either input may be a buffer or a constant; an input
// without a buffer is never read through one.
void Waveshaper::addHarmonicTerm (float* x, size_t n, const WaveshaperParameters& parameters) noexcept
{
    const auto& level = parameters.harmonicLevel;
    const auto& frequency = parameters.harmonicFrequency;
    if (! level.useBuffer && level.value == 0.0f)
        return;

    float* t1 = work1.data;
    if (frequency.useBuffer)
    {
        vec::mulC (frequency.buffer, 5.0f, t1, n);
        vec::addC (t1, 0.1f, t1, n);
    }
    else
    {
        vec::set (5.0f * frequency.value + 0.1f, t1, n);
    }
    vec::mul (t1, x, t1, n);
    vec::mulC (t1, 5.0f * kPi, t1, n);
    vec::sin (t1, t1, n);
    if (level.useBuffer)
        vec::mul (t1, level.buffer, t1, n);
    else
        vec::mulC (t1, level.value, t1, n);
    vec::mulC (t1, 0.3f, t1, n);
    vec::add (x, t1, x, n);
}
