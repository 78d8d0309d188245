/*
 * Draws one biquad's magnitude response. The constructor designs the coefficients once at the
 * fixed design rate, levelDb evaluates the transfer function on the unit circle, and makePath
 * samples it once per pixel column along the logarithmic axis from frequencyAtColumn. The label
 * text goes through the same clamps, so text and curve agree.
 */
#include "FilterResponse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>

namespace
{
// Fixed notation whatever the process's locale; JUCE's own float-to-text switches to the shortest
// form for no decimals.
juce::String fixed (float value, int decimals)
{
    char text[64];
    // The result's ptr marks the end of the written characters; no terminator is written, so the
    // length is passed explicitly.
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimals);
    return juce::String (text, (size_t) (result.ptr - text));
}
} // namespace

FilterResponse::FilterResponse (int filterType, float cutoffHz, float resonanceDb, int responseExponent)
    : type (filterType), exponent (responseExponent)
{
    coefficients.sampleRate = designSampleRate;
    coefficients.design (clampCutoff (cutoffHz), clampResonance (resonanceDb), 0.0f, static_cast<BiquadType> (filterType));
}

float FilterResponse::clampCutoff (float cutoffHz)
{
    return std::clamp (cutoffHz, lowestFrequencyHz, (float) highestFrequencyHz);
}

float FilterResponse::clampResonance (float resonanceDb)
{
    return std::clamp (resonanceDb, -levelRangeDb, levelRangeDb);
}

double FilterResponse::levelDb (double frequencyHz) const
{
    // Half the design rate maps to pi, so 11025 Hz gives omega = pi/2.
    const double omega = juce::MathConstants<double>::pi * frequencyHz / (0.5 * (double) designSampleRate);
    const std::complex<double> z1 = std::polar (1.0, omega);
    const std::complex<double> z2 = std::polar (1.0, 2.0 * omega);
    // Numerator and denominator of H(z) are both multiplied by z squared, which leaves the
    // magnitude on the unit circle unchanged and keeps the leading denominator coefficient at 1.
    const auto numerator = (double) coefficients.ff0 * z2 + (double) coefficients.ff1 * z1 + (double) coefficients.ff2;
    const auto denominator = z2 + (double) coefficients.fb1 * z1 + (double) coefficients.fb2;
    // The exponent stands for that many identical sections in series: 2 doubles every dB value.
    const double magnitude = std::pow (std::abs (numerator) / std::abs (denominator), exponent);
    const double level = 20.0 * std::log10 (magnitude);
    if (! (level >= floorDb)) // -inf at a null, NaN for a degenerate design
        return floorDb;
    return std::min (level, (double) levelRangeDb);
}

double FilterResponse::frequencyAtColumn (int m, float width)
{
    // For example, width 440 and column 220 give 12 * 2^5.5, about 543 Hz.
    const double f = (double) lowestFrequencyHz * std::pow (2.0, (double) octavesAcross * m / (double) width);
    return std::clamp (f, (double) lowestFrequencyHz, highestFrequencyHz);
}

juce::Path FilterResponse::makePath (float width, float height) const
{
    juce::Path path;
    path.startNewSubPath (0.0f, height);
    const int columns = (int) width;
    for (int m = 0; m < columns; ++m)
    {
        const double level = levelDb (frequencyAtColumn (m, width));
        // +24 dB maps to y = 0, 0 dB to height/2 and -24 dB to the bottom edge; floorDb lands far
        // below the view.
        path.lineTo ((float) m, (float) (height - height / (2.0 * levelRangeDb) * (levelRangeDb + level)));
    }
    if (type != (int) BiquadType::lowpass)
        path.lineTo (width, height / 2.0f);
    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}

juce::String FilterResponse::makeLabelText (float cutoffHz, float resonanceDb)
{
    return "F: " + fixed (clampCutoff (cutoffHz), 0) + "Hz / Q: " + fixed (clampResonance (resonanceDb), 2) + "dB";
}
