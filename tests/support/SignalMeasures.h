/*
 * Measures rendered audio by frequency, peak, RMS, single-frequency amplitude and decibels, each
 * over a half-open frame range. renderStereo splits blocks and places events as
 * ProcessorHarness::render does, but keeps both output channels. sine and constant build functions
 * of the frame index to pass to ProcessorHarness::loadSample.
 */
#pragma once

#include "support/ProcessorHarness.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Measurements of rendered audio, and a stereo render through a harness.
namespace measure
{
constexpr double kPi = 3.14159265358979323846;

// Frequency from rising zero crossings over [from, to).
inline double frequency (const std::vector<float>& x, size_t from, size_t to, double rate = 44100.0)
{
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to; ++i)
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
            crossings.push_back ((double) (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]));
    // At least two crossings are needed to span one period.
    if (crossings.size() < 2)
        return 0.0;
    // Crossings minus one whole periods over their span: 11 crossings 1000 frames apart at 44100
    // give 441 Hz.
    return (double) (crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

inline float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float m = 0.0f;
    for (size_t i = from; i < to; ++i)
        m = std::max (m, std::fabs (x[i]));
    return m;
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * (double) x[i];
    return std::sqrt (sum / (double) (to - from));
}

// Amplitude of the component at hz over [from, to) (a single-bin Fourier transform).
inline double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double hz, double rate = 44100.0)
{
    double re = 0.0, im = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        // Phase counts from the start of the range, not from frame 0.
        const double phase = 2.0 * kPi * hz * (double) (i - from) / rate;
        re += (double) x[i] * std::cos (phase);
        im += (double) x[i] * std::sin (phase);
    }
    // Scaling by 2/N turns the correlation into a sinusoid's amplitude, so a full-scale sine of
    // exactly hz gives about 1 when whole cycles fill the range.
    return 2.0 * std::sqrt (re * re + im * im) / (double) (to - from);
}

// The floor turns silence into -240 dB instead of negative infinity.
inline double decibels (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-12)); }

struct Stereo
{
    std::vector<float> left, right;
};

// Renders both output channels; events are (frame, message) in frames from now.
inline Stereo renderStereo (ProcessorHarness& h, size_t frames, const std::vector<std::pair<size_t, juce::MidiMessage>>& events = {})
{
    Stereo out;
    juce::AudioBuffer<float> buffer (2, h.blockSize);
    for (size_t done = 0; done < frames; done += (size_t) h.blockSize)
    {
        const auto n = (int) std::min<size_t> ((size_t) h.blockSize, frames - done);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& [frame, message] : events)
            if (frame >= done && frame < done + (size_t) n)
                midi.addEvent (message, (int) (frame - done));
        h.processor->processBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    return out;
}

inline std::function<float (size_t)> sine (double hz, double amplitude = 1.0, double rate = 44100.0)
{
    // Time is the frame index over rate, so frame 0 is at phase 0.
    return [=] (size_t i) { return (float) (amplitude * std::sin (2.0 * kPi * hz * (double) i / rate)); };
}

inline std::function<float (size_t)> constant (float value)
{
    return [=] (size_t) { return value; };
}
} // namespace measure
