#pragma once

#include "BiquadFilter.h"
#include "ProcessBlock.h"

#include <algorithm>
#include <cstddef>

struct WaveshaperParameters
{
    ModulatedValue amount; // shape amount, 0..1
    ModulatedValue harmonicLevel;
    ModulatedValue harmonicFrequency;
    ModulatedValue offset; // percent, added before the curve
};

// Bends each sample through one of twelve transfer curves, after adding an offset, with an optional
// sine add-on and an optional DC-blocking highpass.
class Waveshaper : public MultiChannelProcessBlock<WaveshaperParameters>
{
public:
    enum Curve : int
    {
        hard = 0,
        soft = 1,
        tanhCurve = 2,
        exponential = 3,
        fold = 4,
        chebyshev2 = 5,
        chebyshev3 = 6,
        chebyshev4 = 7,
        chebyshev5 = 8,
        rational = 9,
        power = 10,
        asymmetric = 11,
    };

    Waveshaper();

    void prepare (int channels, double rate) override;
    void reset() override;
    // In place, at most kMaxBlockSamples. A curve outside 0..11 passes the samples through.
    void process (float* samples, size_t numSamples, size_t channel, const WaveshaperParameters& parameters) override;

    int type = hard;
    // Add the sine add-on after every curve but the hard clip.
    bool addHarmonics = false;
    bool dcBlock = false;
    // Sign of the rational curve's coefficient.
    bool positiveCurve = false;

    BiquadFilter dcFilter;

private:
    const float* amountSamples (const ModulatedValue& amount, size_t numSamples) noexcept;
    void applyCurve (float* x, size_t numSamples, const ModulatedValue& amount) noexcept;
    void addHarmonicTerm (float* x, size_t numSamples, const WaveshaperParameters& parameters) noexcept;

    FloatBuffer amountWork;
    FloatBuffer work1;
    FloatBuffer work2;
    FloatBuffer work3;
};

// One-pass loops of this block alone.
namespace WaveshaperCurves
{
// The cubic soft clip 1.5 (x - x^3 / 3) of each value held in [-1, 1], in one pass: formed as
// 1.5 (x (1 - x^2 / 3)), the order of the separate clamp, square, scale, offset and products.
inline void softClip (const float* a, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const float x = std::min (std::max (a[i], -1.0f), 1.0f);
        dst[i] = x * (x * x * (-1.0f / 3.0f) + 1.0f) * 1.5f;
    }
}
} // namespace WaveshaperCurves
