// The sampler engine on samples made here: rates, loop points, crossfades and loop modes.
#include "dsp/DSPMath.h"
#include "engine/SampleBuffer.h"
#include "engine/Sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A mono sample whose value is its own frame index, so the output shows where the head read.
struct RampSample
{
    explicit RampSample (size_t frames, double rate = 44100.0) : data (frames)
    {
        for (size_t i = 0; i < frames; ++i)
            data[i] = (float) i;
        buffer.channels[0] = data.data();
        buffer.channels[1] = data.data();
        buffer.numChannels = 1;
        buffer.length = frames;
        buffer.sampleRate = rate;
    }
    std::vector<float> data;
    SampleBuffer buffer;
};

struct Run
{
    std::vector<float> out;
};

// Plays one channel of the sampler with the gate held from frame 0, in sub-blocks of `block`.
std::vector<float> play (Sampler& s, float note, size_t frames, size_t block = 512)
{
    std::vector<float> out, pitch (block, note), gate (block, 1.0f), retrigger (block, 0.0f), chunk (block);
    for (size_t done = 0; done < frames; done += block)
    {
        const size_t n = std::min (block, frames - done);
        s.process (chunk.data(), gate.data(), pitch.data(), retrigger.data(), n, 0);
        out.insert (out.end(), chunk.begin(), chunk.begin() + (long) n);
    }
    return out;
}

std::unique_ptr<Sampler> makeSampler (const SampleBuffer& sample, double engineRate = 44100.0, int channels = 2)
{
    auto s = std::make_unique<Sampler>();
    s->prepare (channels, engineRate);
    s->setSample (&sample);
    return s;
}
} // namespace

TEST (Sampler, RateFollowsPitchAndTheSamplesOwnRate)
{
    struct Case
    {
        float note;
        double sampleRate;
        double framesPerOutputFrame;
    };
    const Case cases[] = {
        { 60.0f, 44100.0, 1.0 },
        { 72.0f, 44100.0, 2.0 },
        { 48.0f, 44100.0, 0.5 },
        { 60.0f, 48000.0, 48000.0 / 44100.0 },
    };
    for (const auto& c : cases)
    {
        RampSample ramp (100000, c.sampleRate);
        auto s = makeSampler (ramp.buffer);
        const auto out = play (*s, c.note, 2048);
        // The first frame places the head; every later frame moves it by the rate.
        EXPECT_NEAR (out[1001] - out[1], 1000.0 * c.framesPerOutputFrame, 0.05) << c.note << " at " << c.sampleRate;
    }
}

TEST (Sampler, PitchRatiosAreTheNoteConversionOverTheRootBitForBit)
{
    struct Ratios : Sampler
    {
        using Sampler::pitchRatios;
    };

    // Notes across the range, the silent ones at and below -1500 and those held at the top included.
    std::vector<float> pitch;
    for (float note = -1600.0f; note <= 1600.0f; note += 0.37f)
        pitch.push_back (note);
    for (float note : { -1500.0f, -1499.99f, 0.0f, -0.0f, 60.0f, 1499.0f, 1499.5f, 3000.0f })
        pitch.push_back (note);

    for (float root : { 60.0f, 48.5f })
    {
        const float rootHz = noteToHz (root);
        std::vector<float> ratios (pitch.size());
        Ratios::pitchRatios (pitch.data(), rootHz, ratios.data(), pitch.size());
        for (size_t i = 0; i < pitch.size(); ++i)
            ASSERT_EQ (ratios[i], noteToHz (pitch[i]) / rootHz) << "note " << pitch[i];
    }
}

TEST (Sampler, HeadPositionsAreRunningSumsOfSingleSteps)
{
    // The ramp sample shows each position as it was read: the double running sum of the step
    // rounded to a float, rounded to a float in turn. Start points that leave the sums exact, and
    // one that does not.
    struct Case
    {
        float note, sampleStart;
    };
    for (const Case& c : { Case { 60.0f, 0.0f }, Case { 61.3f, 0.0f }, Case { 55.7f, 10.0f }, Case { 72.0f, 3.3f } })
    {
        RampSample ramp (100003, 48000.0);
        auto s = makeSampler (ramp.buffer);
        s->setSampleStart (c.sampleStart);
        const auto out = play (*s, c.note, 30000, 256);

        const double step = (double) (float) ((double) (noteToHz (c.note) / noteToHz (60.0f)) * (48000.0 / 44100.0));
        // The note's start places the head on the start point itself.
        double position = (double) c.sampleStart / 100.0 * 100003.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            if (i > 0)
                position += step;
            ASSERT_EQ (out[i], (float) position) << c.note << " from " << c.sampleStart << " %, frame " << i;
        }
    }
}

TEST (Sampler, AGlideStepsEachFrameByItsOwnPitchsRate)
{
    // A pitch that moves every frame, with stretches far below the lowest note (no motion at all):
    // each frame's step is that frame's conversion of its pitch, divided by the root's.
    RampSample ramp (100003, 48000.0);
    auto s = makeSampler (ramp.buffer);
    const size_t block = 256, blocks = 40;
    std::vector<float> gate (block, 1.0f), retrigger (block, 0.0f), pitch (block), out (block);
    double position = 0.0;
    for (size_t b = 0; b < blocks; ++b)
    {
        for (size_t i = 0; i < block; ++i)
        {
            const size_t frame = b * block + i;
            pitch[i] = frame % 1000 < 50 ? -1600.0f : 40.0f + 30.0f * std::sin ((float) frame * 0.0007f);
        }
        s->process (out.data(), gate.data(), pitch.data(), retrigger.data(), block, 0);
        for (size_t i = 0; i < block; ++i)
        {
            if (b > 0 || i > 0)
                position += (double) (float) ((double) (noteToHz (pitch[i]) / noteToHz (60.0f)) * (48000.0 / 44100.0));
            ASSERT_EQ (out[i], (float) position) << "block " << b << ", frame " << i;
        }
    }
}

TEST (Sampler, LoopOffStopsWithAHardCutAtTheEnd)
{
    RampSample ramp (10000);
    auto s = makeSampler (ramp.buffer);
    s->setSampleStart (10.0f);
    s->setSampleEnd (50.0f);
    const auto out = play (*s, 60.0f, 8192);
    EXPECT_FLOAT_EQ (out[0], 1000.0f);
    EXPECT_FLOAT_EQ (out[3999], 4999.0f);
    for (size_t i = 4000; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "frame " << i;
}

TEST (Sampler, ForwardLoopCrossfadesWithEqualPowerGains)
{
    // SampleEnd 100, LoopStart 50, LoopCrossfade 50 on 100,000 frames: a 12,500-frame fade.
    RampSample ramp (100000);
    auto s = makeSampler (ramp.buffer);
    s->setLoopMode (1);
    s->setLoopStart (50.0f);
    s->setLoopCrossfade (50.0f);

    const auto out = play (*s, 60.0f, 100000);
    // Before the fade zone the first head plays alone at gain 1.
    EXPECT_FLOAT_EQ (out[80000], 80000.0f);
    // Inside it: p1 x sqrt((100,000 - p1) / 12,500) + p2 x sqrt((p2 - 50,000) / 12,500).
    for (size_t p1 : { 87600u, 90000u, 95000u, 99000u })
    {
        const double p2 = 50000.0 + ((double) p1 - 87500.0);
        const double expected = (double) p1 * std::sqrt ((100000.0 - (double) p1) / 12500.0) + p2 * std::sqrt ((p2 - 50000.0) / 12500.0);
        EXPECT_NEAR (out[p1], expected, expected * 2e-4) << "at " << p1;
    }
}

TEST (Sampler, ForwardLoopWithoutCrossfadeJoinsPassesAtTheLoopStart)
{
    RampSample ramp (10000);
    auto s = makeSampler (ramp.buffer);
    s->setLoopMode (1);
    s->setLoopStart (50.0f);
    const auto out = play (*s, 60.0f, 20000);
    EXPECT_FLOAT_EQ (out[9999], 9999.0f);
    // The next pass runs from the loop start on, and passes keep alternating heads.
    EXPECT_NEAR (out[10001], 5000.0f, 2.0f);
    EXPECT_NEAR (out[15001], 5000.0f, 2.0f);
    float lo = 1e9f, hi = 0.0f;
    for (size_t i = 10000; i < out.size(); ++i)
    {
        lo = std::min (lo, out[i]);
        hi = std::max (hi, out[i]);
    }
    EXPECT_GE (lo, 4999.0f);
    EXPECT_LE (hi, 10000.0f);
}

TEST (Sampler, PingPongComesBackFromTheEnd)
{
    RampSample ramp (10000);
    auto s = makeSampler (ramp.buffer);
    s->setLoopMode (2);
    s->setLoopStart (50.0f);
    const auto out = play (*s, 60.0f, 16000);
    EXPECT_FLOAT_EQ (out[9000], 9000.0f);
    // After the end the second head runs backwards from the end towards the loop start.
    EXPECT_GT (out[10500], 9000.0f);
    EXPECT_LT (out[11000], out[10500]);
    EXPECT_NEAR (out[10500] - out[11000], 500.0f, 2.0f);
}

TEST (Sampler, ShortLoopsAreLengthenedBy512Frames)
{
    RampSample ramp (100000);
    auto s = makeSampler (ramp.buffer);
    s->setLoopMode (1);
    s->setSampleEnd (50.0f);
    s->setLoopStart (50.0f);
    const auto out = play (*s, 60.0f, 51000);
    EXPECT_NEAR (out[50001], 50000.0f - 512.0f, 2.0f);
}

TEST (Sampler, ReverseStartsAtTheLastFrameAndOffsetsShiftEveryPoint)
{
    RampSample ramp (10000);
    auto s = makeSampler (ramp.buffer);
    s->setReverse (true);
    auto out = play (*s, 60.0f, 100);
    EXPECT_FLOAT_EQ (out[0], 9999.0f);
    EXPECT_FLOAT_EQ (out[10], 9990.0f);

    auto shifted = makeSampler (ramp.buffer);
    std::vector<float> offset (512, 10.9f); // truncated to 10 %
    shifted->offsetModulation = offset.data();
    out = play (*shifted, 60.0f, 100);
    EXPECT_FLOAT_EQ (out[0], 1000.0f);
}

TEST (Sampler, SilentWithoutASampleOrWithEndAtZeroButShortSamplesPlay)
{
    SampleBuffer empty;
    auto none = makeSampler (empty);
    for (float x : play (*none, 60.0f, 1024))
        ASSERT_EQ (x, 0.0f);

    RampSample ramp (10000);
    auto ended = makeSampler (ramp.buffer);
    ended->setSampleEnd (0.0f);
    for (float x : play (*ended, 60.0f, 1024))
        ASSERT_EQ (x, 0.0f);

    // A sample shorter than the sub-block still sounds.
    RampSample tiny (100);
    auto shortOne = makeSampler (tiny.buffer);
    const auto out = play (*shortOne, 60.0f, 512, 512);
    EXPECT_FLOAT_EQ (out[50], 50.0f);
    EXPECT_EQ (out[200], 0.0f);
}

TEST (Sampler, EachChannelPlaysExactlyAsItWouldAlone)
{
    // Each channel of an engine that renders both channels in one pass, and the second channel of
    // one that renders them one at a time, against a one-channel engine that plays that channel of
    // the sample alone, through note starts and ends, retriggers, glides, loop seams and a restart
    // of the second head.
    const size_t frames = 20000;
    std::vector<float> left (frames), right (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = (float) i;
        right[i] = std::sin ((float) i * 0.01f);
    }
    SampleBuffer stereo;
    stereo.channels[0] = left.data();
    stereo.channels[1] = right.data();
    stereo.numChannels = 2;
    stereo.length = frames;
    stereo.sampleRate = 48000.0;
    SampleBuffer leftOnly = stereo, rightOnly = stereo;
    leftOnly.numChannels = rightOnly.numChannels = 1;
    rightOnly.channels[0] = right.data();

    const size_t block = 256;
    for (int loopMode : { 0, 1, 2 })
    {
        auto both = makeSampler (stereo), byChannel = makeSampler (stereo), alone = makeSampler (rightOnly, 44100.0, 1),
             leftAlone = makeSampler (leftOnly, 44100.0, 1);
        const auto engines = { both.get(), byChannel.get(), alone.get(), leftAlone.get() };
        for (auto* s : engines)
        {
            s->setLoopMode (loopMode);
            s->setLoopStart (40.0f);
            s->setLoopCrossfade (30.0f);
        }

        // Two pitch buffers taken in turn, so that each block's pitch is a buffer of its own.
        std::vector<float> gate (block), retrigger (block), pitches[2] = { std::vector<float> (block), std::vector<float> (block) };
        std::vector<float> out (block), mine (block), outLeft (block), mineLeft (block), oneAtATime (block);
        float gateNow = 0.0f;
        for (size_t b = 0; b < 160; ++b)
        {
            auto& pitch = pitches[b % 2];
            std::fill (retrigger.begin(), retrigger.end(), 0.0f);
            for (size_t i = 0; i < block; ++i)
            {
                const bool noteOn = (b == 0 && i == 37) || (b == 110 && i == 5);
                if (noteOn)
                    retrigger[i] = 1.0f;
                if (noteOn)
                    gateNow = 1.0f;
                if (b == 90 && i == 100)
                    gateNow = 0.0f;
                gate[i] = gateNow;
                // A glide over blocks 30 to 40, held notes elsewhere.
                pitch[i] = b >= 30 && b < 40 ? 60.0f + (float) ((b - 30) * block + i) * 0.003f : (b < 40 ? 60.0f : 67.0f);
            }
            if (b == 60)
                retrigger[200] = 1.0f; // a pulse of a legato note
            for (auto* s : engines)
                s->retriggerMode = b == 60;
            if (b == 130)
                for (auto* s : engines)
                    s->resetHead (1);

            both->processStereo (outLeft.data(), out.data(), gate.data(), pitch.data(), retrigger.data(), block);
            byChannel->process (oneAtATime.data(), gate.data(), pitch.data(), retrigger.data(), block, 0);
            byChannel->process (oneAtATime.data(), gate.data(), pitch.data(), retrigger.data(), block, 1);
            alone->process (mine.data(), gate.data(), pitch.data(), retrigger.data(), block, 0);
            leftAlone->process (mineLeft.data(), gate.data(), pitch.data(), retrigger.data(), block, 0);
            for (size_t i = 0; i < block; ++i)
            {
                ASSERT_EQ (out[i], mine[i]) << "loop mode " << loopMode << ", block " << b << ", frame " << i;
                ASSERT_EQ (oneAtATime[i], mine[i]) << "loop mode " << loopMode << ", block " << b << ", frame " << i;
                ASSERT_EQ (outLeft[i], mineLeft[i]) << "loop mode " << loopMode << ", block " << b << ", frame " << i;
            }
            ASSERT_EQ (both->heads[0].position, alone->heads[0].position);
            ASSERT_EQ (both->heads[1].position, alone->heads[1].position);
        }
    }
}
