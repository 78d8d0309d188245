#pragma once

#include <cstddef>
#include <vector>

// A yardstick for the render benchmarks: a plain sample player of the general-purpose kind, written
// here as the textbook describes one and kept unchanged, so that every scenario can be measured
// against the same work in the same run. The machines are shared, so absolute times drift between
// runs while ratios measured in one run hold.
//
// Per voice: linear interpolation through a looping stereo sample at the note's pitch, a linear
// attack-decay-sustain envelope, a resonant low-pass per channel whose coefficients follow a slow
// LFO every 64 frames, and constant-power pan. On the mix: a three-voice chorus and a reverb of
// eight damped combs and four all-passes per channel.
class ReferenceSampler
{
public:
    ReferenceSampler (double sampleRate, int voices);

    // Renders numFrames (at most 256) into left and right.
    void render (float* left, float* right, size_t numFrames);

private:
    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float z1 = 0, z2 = 0;
        float process (float x) noexcept
        {
            const float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    struct Voice
    {
        double position = 0.0, increment = 1.0;
        float level = 0.0f, lfoPhase = 0.0f, panLeft = 0.7f, panRight = 0.7f;
        int stage = 0; // 0 attack, 1 decay, 2 sustain
        Biquad filter[2];
    };

    struct Comb
    {
        std::vector<float> line;
        size_t index = 0;
        float store = 0.0f;
    };

    struct AllPass
    {
        std::vector<float> line;
        size_t index = 0;
    };

    void updateFilter (Voice& v);
    float reverbChannel (int channel, float input);

    double rate;
    std::vector<float> sample[2];
    std::vector<Voice> voices;
    std::vector<float> chorusLine[2];
    size_t chorusWrite = 0;
    float chorusPhase = 0.0f;
    Comb combs[2][8];
    AllPass allPasses[2][4];
    std::vector<float> mixLeft, mixRight;
};
