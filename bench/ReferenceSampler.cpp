/*
 * Renders a fixed benchmark workload: the constructor builds a looping stereo test tone, the
 * chorus and reverb delay lines, and each voice's pitch, LFO phase, pan and filter. render sums
 * every voice into mixLeft and mixRight, refreshing each voice's filter every kControlFrames
 * frames, then passes the mix through chorus and reverb into the caller's buffers. Voice
 * positions, envelopes, filter state and delay indices persist between calls, so successive render
 * calls continue one signal.
 */
#include "ReferenceSampler.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr size_t kControlFrames = 64;
constexpr size_t kSampleFrames = 88200;
constexpr size_t kChorusFrames = 2048;
// Comb and all-pass lengths at 44.1 kHz, mutually prime, the right channel a little longer.
constexpr size_t kCombLengths[8] = { 1117, 1189, 1277, 1361, 1423, 1493, 1559, 1619 };
constexpr size_t kAllPassLengths[4] = { 557, 443, 341, 227 };
constexpr size_t kStereoSpread = 23;
} // namespace

ReferenceSampler::ReferenceSampler (double sampleRate, int voiceCount) : rate (sampleRate)
{
    for (int c = 0; c < 2; ++c)
    {
        // One frame beyond kSampleFrames lets interpolation read index + 1 when position sits just
        // below the wrap point.
        sample[c].resize (kSampleFrames + 1);
        for (size_t i = 0; i <= kSampleFrames; ++i)
        {
            const float t = (float) i / (float) sampleRate;
            // The right channel's middle partial is 3 Hz higher (663 against 660), so the two
            // channels differ.
            sample[c][i] = 0.4f * std::sin (kTwoPi * 220.0f * t) + 0.2f * std::sin (kTwoPi * (660.0f + 3.0f * (float) c) * t)
                           + 0.1f * std::sin (kTwoPi * 1320.0f * t);
        }
        chorusLine[c].assign (kChorusFrames, 0.0f);
        for (size_t k = 0; k < 8; ++k)
            combs[c][k].line.assign (kCombLengths[k] + (size_t) c * kStereoSpread, 0.0f);
        for (size_t k = 0; k < 4; ++k)
            allPasses[c][k].line.assign (kAllPassLengths[k] + (size_t) c * kStereoSpread, 0.0f);
    }

    voices.resize ((size_t) voiceCount);
    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];
        // Voice v plays at 2^((v - 12) / 12): voice 12 at the sample's pitch, voice 0 an octave
        // down (0.5), voice 13 a semitone up (about 1.059).
        voice.increment = std::pow (2.0, ((double) v - 12.0) / 12.0);
        voice.lfoPhase = 0.37f * (float) v;
        // Pan runs from 0 to 1 across the voices, and the max keeps one voice from dividing by
        // zero (it gets pan 0, fully left). The angle pan * pi / 2 keeps cos^2 + sin^2 = 1, so
        // power stays constant.
        const float pan = (float) v / (float) std::max<size_t> (1, voices.size() - 1);
        voice.panLeft = std::cos (pan * kTwoPi * 0.25f);
        voice.panRight = std::sin (pan * kTwoPi * 0.25f);
        updateFilter (voice);
    }
    mixLeft.assign (256, 0.0f);
    mixRight.assign (256, 0.0f);
}

void ReferenceSampler::updateFilter (Voice& v)
{
    // A resonant low-pass (Q 2) around 1.2 kHz, swept an octave either way.
    const float cutoff = 1200.0f * std::exp2 (std::sin (v.lfoPhase));
    const float w = kTwoPi * cutoff / (float) rate;
    // alpha = sin w / (2Q) with Q = 2; every coefficient is divided by a0, so Biquad::process
    // needs no division. The z1 and z2 state is left untouched, so the filter continues smoothly
    // across updates.
    const float alpha = std::sin (w) / (2.0f * 2.0f);
    const float cosW = std::cos (w);
    const float a0 = 1.0f + alpha;
    for (auto& f : v.filter)
    {
        f.b0 = (1.0f - cosW) * 0.5f / a0;
        f.b1 = (1.0f - cosW) / a0;
        f.b2 = f.b0;
        f.a1 = -2.0f * cosW / a0;
        f.a2 = (1.0f - alpha) / a0;
    }
}

float ReferenceSampler::reverbChannel (int channel, float input)
{
    float out = 0.0f;
    for (auto& comb : combs[channel])
    {
        const float y = comb.line[comb.index];
        // This one-pole damping of the feedback mixes 80% of the current output with 20% of the
        // last one, fed back at 0.84.
        comb.store = y * 0.8f + comb.store * 0.2f;
        comb.line[comb.index] = input + comb.store * 0.84f;
        comb.index = comb.index + 1 == comb.line.size() ? 0 : comb.index + 1;
        out += y;
    }
    for (auto& allPass : allPasses[channel])
    {
        const float delayed = allPass.line[allPass.index];
        allPass.line[allPass.index] = out + delayed * 0.5f;
        // Gain 0.5 goes back into the line, and the output is the delayed value minus the input.
        out = delayed - out;
        allPass.index = allPass.index + 1 == allPass.line.size() ? 0 : allPass.index + 1;
    }
    return out;
}

void ReferenceSampler::render (float* left, float* right, size_t numFrames)
{
    // The mix buffers hold 256 frames, so frames beyond that are never written to left or right.
    numFrames = std::min<size_t> (numFrames, mixLeft.size());
    std::fill (mixLeft.begin(), mixLeft.begin() + (long) numFrames, 0.0f);
    std::fill (mixRight.begin(), mixRight.begin() + (long) numFrames, 0.0f);

    // At 44.1 kHz the attack step is 1/441, reaching 1 in 441 frames. Decay from 1 to 0.7 takes
    // 0.3 * 22050 = 6615 frames.
    const float attackStep = 1.0f / (0.01f * (float) rate);
    const float decayStep = 1.0f / (0.5f * (float) rate);
    for (auto& v : voices)
    {
        // The LFO advances once per control block, even when the last block is shorter than 64
        // frames.
        for (size_t start = 0; start < numFrames; start += kControlFrames)
        {
            v.lfoPhase += kTwoPi * 0.3f * (float) kControlFrames / (float) rate;
            if (v.lfoPhase > kTwoPi)
                v.lfoPhase -= kTwoPi;
            updateFilter (v);

            const size_t end = std::min (numFrames, start + kControlFrames);
            for (size_t i = start; i < end; ++i)
            {
                // There is no release stage, so the level holds at 0.7 from then on.
                if (v.stage == 0 && (v.level += attackStep) >= 1.0f)
                    v.level = 1.0f, v.stage = 1;
                else if (v.stage == 1 && (v.level -= decayStep) <= 0.7f)
                    v.level = 0.7f, v.stage = 2;

                const auto index = (size_t) v.position;
                const float fraction = (float) (v.position - (double) index);
                const float l = sample[0][index] + fraction * (sample[0][index + 1] - sample[0][index]);
                const float r = sample[1][index] + fraction * (sample[1][index + 1] - sample[1][index]);
                v.position += v.increment;
                if (v.position >= (double) kSampleFrames)
                    v.position -= (double) kSampleFrames;

                mixLeft[i] += v.filter[0].process (l) * v.level * v.panLeft;
                mixRight[i] += v.filter[1].process (r) * v.level * v.panRight;
            }
        }
    }

    for (size_t i = 0; i < numFrames; ++i)
    {
        float wet[2] = { 0.0f, 0.0f };
        const float dry[2] = { mixLeft[i], mixRight[i] };
        for (int c = 0; c < 2; ++c)
        {
            // Each sample is written before the taps read it. Taps sit about 120 degrees apart,
            // and the channels are offset by 1 radian, with delays between 400 and 800 frames.
            chorusLine[c][chorusWrite] = dry[c];
            for (int tap = 0; tap < 3; ++tap)
            {
                const float delay = 600.0f + 200.0f * std::sin (chorusPhase + (float) tap * 2.094f + (float) c);
                // Adding kChorusFrames keeps read positive. For example, write 100 and delay 600
                // give read 1548, which is past the write position, so it reaches back a full lap.
                const float read = (float) chorusWrite + (float) kChorusFrames - delay;
                const auto index = (size_t) read;
                const float fraction = read - (float) index;
                const float a = chorusLine[c][index % kChorusFrames], b = chorusLine[c][(index + 1) % kChorusFrames];
                wet[c] += (a + fraction * (b - a)) * 0.3f;
            }
        }
        chorusWrite = (chorusWrite + 1) % kChorusFrames;
        chorusPhase += kTwoPi * 0.5f / (float) rate;
        if (chorusPhase > kTwoPi)
            chorusPhase -= kTwoPi;

        // Both reverb channels take the same scaled mono sum; their different line lengths
        // decorrelate the output.
        const float reverbInput = (dry[0] + dry[1]) * 0.015f;
        left[i] = dry[0] + wet[0] + reverbChannel (0, reverbInput) * 0.3f;
        right[i] = dry[1] + wet[1] + reverbChannel (1, reverbInput) * 0.3f;
    }
}
