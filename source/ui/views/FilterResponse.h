#pragma once

#include "dsp/BiquadFilter.h"

#include <juce_graphics/juce_graphics.h>

// The magnitude response of one biquad section as the filter view draws it: designed at 44.1 kHz
// whatever the host's rate (the picture is the filter's shape, not a measurement of the running
// engine), on a fixed axis of 11 octaves up from 12 Hz and a level range of +-24 dB with 0 dB at
// half height. Pure: any thread may make one, though only the message thread needs to.
class FilterResponse
{
public:
    static constexpr float lowestFrequencyHz = 12.0f;
    static constexpr float octavesAcross = 11.0f;
    // Just below half the design rate (22050 / 1.005), where the response would fall to nothing.
    static constexpr double highestFrequencyHz = 21940.29850746269;
    static constexpr float levelRangeDb = 24.0f;
    static constexpr float designSampleRate = 44100.0f;
    // An exact notch null has no finite level; it is drawn this far down instead (far off the view).
    static constexpr double floorDb = -300.0;

    // Cutoff and resonance are clamped to the drawing range; the type is a BiquadType number.
    FilterResponse (int type, float cutoffHz, float resonanceDb, int exponent = 1);

    // The level in dB at a frequency, never above the top of the range and never below floorDb.
    double levelDb (double frequencyHz) const;

    // The frequency drawn at pixel column m of a view w pixels wide, within the drawing range.
    static double frequencyAtColumn (int m, float width);

    // The closed outline under the curve in a view of this size: one point per pixel column, then
    // (for every type but the lowpass) back to 0 dB at the right edge and down to the bottom corner.
    juce::Path makePath (float width, float height) const;

    static float clampCutoff (float cutoffHz);
    static float clampResonance (float resonanceDb);

    // "F: 3500Hz / Q: -3.00dB": cutoff and resonance clamped to the drawing range, in fixed
    // notation with no and two decimals.
    static juce::String makeLabelText (float cutoffHz, float resonanceDb);

private:
    int type;
    int exponent;
    BiquadCoefficients coefficients;
};
