// Granular and cloud playback: the engines driven directly on samples made here, and the voice
// through the whole processor.
#include "dsp/Random.h"
#include "engine/CloudSampler.h"
#include "engine/SampleBuffer.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr size_t kBlock = 256;

// A mono sample of the test's own making, a granular engine that plays it on one or two channels,
// and the control buffers of one held note.
class Engine
{
public:
    explicit Engine (size_t frames, const std::function<float (size_t)>& valueAt, int channels = 1)
        : data (frames + 1)
    {
        for (size_t i = 0; i < frames; ++i)
            data[i] = valueAt (i);
        sample.channels[0] = data.data();
        sample.numChannels = 1;
        sample.sampleRate = kRate;
        sample.length = frames;

        engine.wrapMode = 0;
        engine.setSample (&sample);
        engine.prepare (channels, kRate);
        setPitch (60.0f);
        setSpeed (1.0f);
        setGrainMs (200.0f);
        gate.assign (kMaxBlockSamples, 1.0f);
        retrigger.assign (kMaxBlockSamples, 0.0f);
        retrigger[0] = 1.0f;
    }

    void setPitch (float note) { pitch.assign (kMaxBlockSamples, note); }
    void setSpeed (float s) { speed.assign (kMaxBlockSamples, s); }
    void setGrainMs (float ms) { grainMs.assign (kMaxBlockSamples, ms); }

    // Renders frames of channel 0 in granular mode, n at a time; the note starts with the first.
    std::vector<float> granular (size_t frames, size_t n = kBlock, const float* turbulence = nullptr, const float* spread = nullptr)
    {
        std::vector<float> result;
        std::vector<float> out (n);
        for (size_t done = 0; done < frames; done += n)
        {
            GranularParameters p;
            p.speed = speed.data();
            p.grainSizeMs = grainMs.data();
            p.turbulence = turbulence;
            p.volumeSpread = spread;
            engine.processGranular (out.data(), gate.data(), pitch.data(), retrigger.data(), n, 0, p);
            retrigger[0] = 0.0f;
            result.insert (result.end(), out.begin(), out.end());
        }
        return result;
    }

    std::vector<float> cloud (size_t frames, float position, float window, size_t channels = 1)
    {
        std::vector<float> result;
        std::vector<float> out (kBlock);
        const std::vector<float> positions (kBlock, position), windows (kBlock, window), rate (kBlock, 1.0f);
        for (size_t done = 0; done < frames; done += kBlock)
        {
            CloudParameters p;
            p.grainSizeMs = grainMs.data();
            p.position = positions.data();
            p.window = windows.data();
            p.rateHz = rate.data();
            for (size_t c = 0; c < channels; ++c)
            {
                engine.processCloud (out.data(), pitch.data(), kBlock, c, p);
                if (c == 0)
                    result.insert (result.end(), out.begin(), out.end());
            }
        }
        return result;
    }

    std::vector<float> data;
    SampleBuffer sample;
    CloudSampler engine;
    std::vector<float> gate, retrigger, pitch, speed, grainMs;
};

float maxAbs (const std::vector<float>& x, size_t from, size_t to)
{
    float m = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        m = std::max (m, std::fabs (x[i]));
    return m;
}

size_t lastSoundingFrame (const std::vector<float>& x)
{
    for (size_t i = x.size(); i-- > 0;)
        if (std::fabs (x[i]) > 1.0e-6f)
            return i;
    return 0;
}

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
// A two-channel sample over the given frames.
SampleBuffer stereoSample (std::vector<float>& left, std::vector<float>& right, double rate)
{
    SampleBuffer sample;
    sample.channels[0] = left.data();
    sample.channels[1] = right.data();
    sample.numChannels = 2;
    sample.length = left.size();
    sample.sampleRate = rate;
    return sample;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The engines on their own

TEST (GranularEngine, GrainsStartEvery4410FramesAt200MsTakingTurns)
{
    Engine e (441000, [] (size_t) { return 1.0f; });

    // One frame per call, so every start is seen: a started grain has read nothing yet.
    std::vector<std::pair<size_t, size_t>> starts; // (frame, grain)
    for (size_t frame = 0; frame < 6 * 4410 + 100; ++frame)
    {
        e.granular (1, 1);
        for (size_t j = 0; j < 2; ++j)
            if (e.engine.grains[j].offset == 0.0f)
                starts.push_back ({ frame, j });
    }

    // Both grains start at once after the reset; then one every half grain, alternating.
    ASSERT_GE (starts.size(), 8u);
    EXPECT_EQ (starts[0], (std::pair<size_t, size_t> { 0, 0 }));
    EXPECT_EQ (starts[1], (std::pair<size_t, size_t> { 0, 1 }));
    for (size_t k = 2; k < starts.size(); ++k)
    {
        EXPECT_NEAR ((double) starts[k].first, (double) (k - 1) * 4410.0, 1.0) << "start " << k;
        EXPECT_NE (starts[k].second, starts[k - 1].second) << "start " << k;
    }
    EXPECT_EQ (starts.size(), 8u);
}

TEST (GranularEngine, DcSampleComesOutAtItsOwnLevelForAnyGrainSize)
{
    // The two Hann windows, half a grain apart, sum to one.
    for (float ms : { 4.0f, 37.0f, 200.0f, 2000.0f })
    {
        Engine e (441000, [] (size_t) { return 0.7f; });
        e.setGrainMs (ms);
        const auto out = e.granular (44100);
        float lo = 1.0f, hi = 0.0f;
        for (float v : out)
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
        EXPECT_NEAR (lo, 0.7f, 1.0e-4f) << ms << " ms";
        EXPECT_NEAR (hi, 0.7f, 1.0e-4f) << ms << " ms";
    }
}

TEST (GranularEngine, SpeedZeroFreezesThePlayPositionWhilePitchSetsTheReadRate)
{
    // A ramp: each frame holds its own position, so the output shows where the grains read.
    auto ramp = [] (size_t i) { return (float) i / 100000.0f; };
    Engine low (100000, ramp), high (100000, ramp), alternating (100000, ramp);
    low.setSpeed (0.0f);
    high.setSpeed (0.0f);
    high.setPitch (72.0f);
    alternating.setSpeed (0.0f);
    for (size_t i = 0; i < kMaxBlockSamples; ++i)
        alternating.pitch[i] = i % 2 == 0 ? 60.0f : 72.0f;

    const auto a = low.granular (44100);
    const auto b = high.granular (44100);
    const auto mixed = alternating.granular (44100);
    EXPECT_EQ (low.engine.heads[0].position, 0.0);
    EXPECT_EQ (high.engine.heads[0].position, 0.0);
    for (const auto& g : low.engine.grains)
        EXPECT_EQ (g.startPosition, 0.0f);

    // Every grain reads from the same place: the sound repeats with each grain...
    for (size_t i = 10000; i < 30000; i += 97)
        EXPECT_NEAR (a[i], a[i + 8820], 2.0e-4f) << i;
    // ...and an octave up reads twice as far in the same time.
    for (size_t i = 10000; i < 30000; i += 97)
        EXPECT_NEAR (b[i], 2.0f * a[i], 2.0e-4f) << i;
    // A pitch that changes within the block: one frame at the root rate, one at twice it.
    for (size_t i = 10000; i < 30000; i += 97)
        EXPECT_NEAR (mixed[i], 1.5f * a[i], 2.0e-4f) << i;
}

TEST (GranularEngine, WithoutALoopThePlayPositionRunsOutAtTheEnd)
{
    struct Case
    {
        float speed, note;
        size_t lastFrame;
    };
    // Speed, not pitch, sets how long the note plays; a backward play position has nothing to
    // play before the start.
    for (const auto& c : { Case { 1.0f, 60.0f, 9999 }, Case { 1.0f, 72.0f, 9999 }, Case { 1.0f, 43.0f, 9999 },
                           Case { 2.0f, 60.0f, 4999 }, Case { 0.5f, 60.0f, 19999 }, Case { -1.0f, 60.0f, 0 } })
    {
        Engine e (10000, [] (size_t) { return 0.5f; });
        e.setSpeed (c.speed);
        e.setPitch (c.note);
        const auto out = e.granular (25600);
        EXPECT_EQ (lastSoundingFrame (out), c.lastFrame) << "speed " << c.speed << " note " << c.note;
        EXPECT_EQ (maxAbs (out, c.lastFrame + 1, out.size()), 0.0f);
    }
}

TEST (GranularEngine, PlayPositionLoopsInPlace)
{
    // Sample of 10,000 frames, loop from 5,000 to the end; the position is followed frame by frame.
    auto follow = [] (int loopMode, float speed, size_t frames) {
        Engine e (10000, [] (size_t) { return 0.5f; });
        e.engine.setLoopMode (loopMode);
        e.engine.setLoopStart (50.0f);
        e.setSpeed (speed);
        std::vector<double> positions;
        for (size_t i = 0; i < frames; ++i)
        {
            e.granular (1, 1);
            positions.push_back (e.engine.heads[0].position);
            EXPECT_TRUE (e.engine.heads[0].playing);
        }
        return positions;
    };

    // Forward: start to end, then the loop start to the end again and again.
    {
        const auto p = follow (1, 1.0f, 22000);
        EXPECT_EQ (p[9999], 9999.0);
        EXPECT_EQ (p[10000], 10000.0); // reached the end
        EXPECT_EQ (p[10001], 5000.0);  // back at the loop start on the next frame
        EXPECT_EQ (p[15001], 10000.0);
        EXPECT_EQ (p[15002], 5000.0);
    }
    // Forward, moving backwards: a note starting below the loop start goes to the end, and each
    // pass runs down to the loop start.
    {
        const auto p = follow (1, -1.0f, 12000);
        EXPECT_EQ (p[0], 9999.0);
        EXPECT_EQ (p[4999], 5000.0);
        EXPECT_EQ (p[5000], 9999.0);
        EXPECT_EQ (p[9999], 5000.0);
        EXPECT_EQ (p[10000], 9999.0);
    }
    // Ping-pong: forward to the end, back to the loop start, forward again.
    {
        const auto p = follow (2, 1.0f, 22000);
        EXPECT_EQ (p[10000], 10000.0);
        EXPECT_EQ (p[10001], 9999.0);
        EXPECT_EQ (p[15000], 5000.0);
        EXPECT_EQ (p[15001], 5000.0);
        EXPECT_EQ (p[15002], 5001.0);
        EXPECT_EQ (p[20001], 10000.0);
        EXPECT_EQ (p[20002], 9999.0);
    }
    // Ping-pong moving backwards: from the end down to the loop start, then up again.
    {
        const auto p = follow (2, -1.0f, 12000);
        EXPECT_EQ (p[0], 9999.0);
        EXPECT_EQ (p[4999], 5000.0);
        EXPECT_EQ (p[5000], 5000.0);
        EXPECT_EQ (p[5001], 5001.0);
        EXPECT_EQ (p[10000], 10000.0);
        EXPECT_EQ (p[10001], 9999.0);
    }
}

TEST (GranularEngine, BlockLengthDoesNotChangeThePlayPositionsPath)
{
    // Frame by frame every seam is met on its own frame; in long blocks most frames take the
    // steady path. Both must agree exactly, in every loop mode and direction.
    for (int loopMode : { 0, 1, 2 })
        for (float speed : { 1.0f, 0.37f, -1.3f, 3.9f })
        {
            auto run = [&] (size_t block) {
                Engine e (10000, [] (size_t) { return 0.5f; });
                e.engine.setLoopMode (loopMode);
                e.engine.setLoopStart (40.0f);
                e.setSpeed (speed);
                std::vector<double> ends;
                for (size_t done = 0; done < 40960; done += block)
                {
                    e.granular (block, block);
                    if ((done + block) % 512 == 0)
                        ends.push_back (e.engine.heads[0].position);
                }
                return ends;
            };
            EXPECT_EQ (run (512), run (1)) << "loop mode " << loopMode << " speed " << speed;
        }
}

TEST (GranularEngine, GrainSizeChangingEveryFrameSoundsTheSameInAnyBlockLength)
{
    // Long blocks run the grain clock in stretches side by side, single frames one step at a time:
    // the grains must start on the same frames with the same windows either way.
    auto run = [] (size_t block) {
        Engine e (100000, [] (size_t i) { return std::sin ((float) i * 0.013f) * 0.5f + std::sin ((float) i * 0.0021f) * 0.3f; });
        std::vector<float> result, out (block), grainMs (block);
        for (size_t done = 0; done < 20480; done += block)
        {
            for (size_t i = 0; i < block; ++i)
                grainMs[i] = 25.0f + 20.0f * std::sin ((float) (done + i) * 0.0007f) + (float) ((done + i) % 7);
            GranularParameters p;
            p.speed = e.speed.data();
            p.grainSizeMs = grainMs.data();
            e.engine.processGranular (out.data(), e.gate.data(), e.pitch.data(), e.retrigger.data(), block, 0, p);
            e.retrigger[0] = 0.0f;
            result.insert (result.end(), out.begin(), out.end());
        }
        result.push_back ((float) e.engine.grainClock);
        return result;
    };
    const auto whole = run (512);
    EXPECT_GT (maxAbs (whole, 0, whole.size()), 0.1f);
    EXPECT_EQ (whole, run (1));
    EXPECT_EQ (whole, run (5));
}

TEST (GranularEngine, GrainsPastTheEndHoldTheLastFrameOrWrapAround)
{
    // A frozen play position at frame 900 of 1,000: the grains read on past the end.
    auto ramp = [] (size_t i) { return (float) i / 1000.0f; };
    for (int wrap : { 0, 1 })
    {
        Engine e (1000, ramp);
        e.engine.wrapMode = wrap;
        e.engine.setSampleStart (90.0f);
        e.setSpeed (0.0f);
        const auto out = e.granular (8192);
        float lo = 1.0f, hi = 0.0f;
        for (size_t i = 200; i < out.size(); ++i)
        {
            lo = std::min (lo, out[i]);
            hi = std::max (hi, out[i]);
        }
        if (wrap == 0)
        {
            EXPECT_GT (lo, 0.9f);
            EXPECT_LE (hi, 0.999f + 1.0e-5f);
        }
        else
        {
            EXPECT_LT (lo, 0.5f);
        }
    }
}

TEST (GranularEngine, TurbulenceAndSpreadScatterTheGrainsWithinTheirRanges)
{
    ::Random::seed (1234);
    Engine e (100000, [] (size_t) { return 0.5f; });
    e.engine.setSampleStart (50.0f);
    e.setSpeed (0.0f);
    e.setGrainMs (10.0f);
    const std::vector<float> full (kMaxBlockSamples, 1.0f);

    std::vector<float> starts, amplitudes, pans;
    for (int block = 0; block < 400; ++block)
    {
        e.granular (kBlock, kBlock, full.data(), full.data());
        for (const auto& g : e.engine.grains)
        {
            starts.push_back (g.startPosition);
            amplitudes.push_back (g.amplitude);
            pans.push_back (g.pan);
        }
    }

    auto range = [] (const std::vector<float>& v) { return std::make_pair (*std::min_element (v.begin(), v.end()), *std::max_element (v.begin(), v.end())); };
    // Full turbulence sprays a start anywhere within half the length on either side.
    const auto [startLo, startHi] = range (starts);
    EXPECT_GE (startLo, 0.0f);
    EXPECT_LE (startHi, 100000.0f);
    EXPECT_LT (startLo, 20000.0f);
    EXPECT_GT (startHi, 80000.0f);
    const auto [ampLo, ampHi] = range (amplitudes);
    EXPECT_GE (ampLo, 0.0f);
    EXPECT_LE (ampHi, 1.0f);
    EXPECT_LT (ampLo, 0.1f);
    EXPECT_GT (ampHi, 0.8f);
    const auto [panLo, panHi] = range (pans);
    EXPECT_GE (panLo, -1.0f);
    EXPECT_LE (panHi, 1.0f);
    EXPECT_LT (panLo, -0.8f);
    EXPECT_GT (panHi, 0.8f);
}

TEST (GranularEngine, WithoutTurbulenceOrSpreadEveryGrainStartsAtThePlayPositionAtFullLevel)
{
    ::Random::seed (99);
    Engine e (100000, [] (size_t) { return 0.5f; });
    e.engine.setSampleStart (30.0f);
    e.setSpeed (0.0f);
    e.setGrainMs (10.0f);
    const std::vector<float> zero (kMaxBlockSamples, 0.0f);
    for (int block = 0; block < 20; ++block)
    {
        e.granular (kBlock, kBlock, zero.data(), zero.data());
        for (const auto& g : e.engine.grains)
        {
            EXPECT_EQ (g.startPosition, 30000.0f);
            EXPECT_EQ (g.amplitude, 1.0f);
        }
    }
}

TEST (GranularEngine, ARetriggerRestartsTheGrainsAtItsOwnFrame)
{
    auto ramp = [] (size_t i) { return (float) i / 100000.0f; };
    Engine e (100000, ramp);
    e.granular (8192);

    // The note ends and a new one starts at frame 100 of the next block.
    std::fill (e.gate.begin(), e.gate.begin() + 100, 0.0f);
    e.retrigger[100] = 1.0f;
    std::vector<float> out (kBlock);
    GranularParameters p;
    p.speed = e.speed.data();
    p.grainSizeMs = e.grainMs.data();
    e.engine.processGranular (out.data(), e.gate.data(), e.pitch.data(), e.retrigger.data(), kBlock, 0, p);

    // The new note's grain starts at the sample start on frame 100, and reads the sample from there.
    EXPECT_EQ (e.engine.grains[0].startPosition, 0.0f);
    EXPECT_EQ (e.engine.grains[0].offset, (float) (kBlock - 1 - 100));
    EXPECT_NEAR (out[kBlock - 1], ramp (kBlock - 1 - 100), 1.0e-5f);
}

TEST (GranularEngine, BadGrainSizesPitchesAndPositionsStayFinite)
{
    const float nan = std::nanf ("");
    for (float ms : { 0.0f, -10.0f, nan, 1.0e30f })
    {
        Engine e (44100, [] (size_t i) { return (float) std::sin ((double) i * 0.01); });
        e.setGrainMs (ms);
        for (float v : e.granular (4096))
            ASSERT_TRUE (std::isfinite (v)) << ms;
        for (float v : e.cloud (4096, 0.5f, 0.2f))
            ASSERT_TRUE (std::isfinite (v)) << ms;
    }

    // A NaN pitch or cloud position makes NaN read positions: they read the first frame.
    Engine e (44100, [] (size_t) { return 0.5f; });
    e.setPitch (nan);
    for (float v : e.granular (4096))
        ASSERT_TRUE (std::isfinite (v));
    for (float v : e.cloud (4096, nan, 0.2f))
        ASSERT_TRUE (std::isfinite (v));
}

TEST (GranularEngine, ASampleShorterThanASubBlockStillPlays)
{
    Engine e (100, [] (size_t) { return 0.5f; });
    e.engine.setLoopMode (1);
    EXPECT_GT (maxAbs (e.granular (kBlock), 0, kBlock), 0.4f);
    EXPECT_GT (maxAbs (e.cloud (kBlock, 0.5f, 0.0f), 0, kBlock), 0.4f);
}

TEST (CloudEngine, GrainsStartAroundThePositionSweptByTheLfo)
{
    // Length 100,000; the LFO is a sine that starts at -1; 200 ms grains are 8,820 frames long.
    struct Case
    {
        float position, window, sampleStart, sampleEnd;
        float expected;
    };
    for (const auto& c : { Case { 0.5f, 0.0f, 0.0f, 100.0f, 50000.0f },  // the middle of the sample
                           Case { 0.5f, 0.2f, 0.0f, 100.0f, 30000.0f },  // the sweep's low end
                           Case { 0.25f, 0.0f, 20.0f, 60.0f, 30000.0f }, // a quarter into the span
                           Case { 1.0f, 0.0f, 0.0f, 100.0f, 91180.0f },  // a grain's length before the end
                           Case { 0.1f, 0.5f, 0.0f, 100.0f, 0.0f } })    // never before the first frame
    {
        Engine e (100000, [] (size_t) { return 0.5f; });
        e.engine.setSampleStart (c.sampleStart);
        e.engine.setSampleEnd (c.sampleEnd);
        std::vector<float> out (1);
        CloudParameters p;
        p.grainSizeMs = e.grainMs.data();
        p.position = &c.position;
        p.window = &c.window;
        e.engine.processCloud (out.data(), e.pitch.data(), 1, 0, p);
        EXPECT_NEAR (e.engine.heads[0].position, c.expected, 0.5) << c.position << " " << c.window;
        EXPECT_NEAR (e.engine.grains[0].startPosition, c.expected, 0.5) << c.position << " " << c.window;
    }
}

TEST (CloudEngine, TheSweepMovesTheGrainStartsAtTheLfoRate)
{
    // Window 0.25 around the middle at 1 Hz: the starts cover 25,000 to 75,000 over one second.
    Engine e (100000, [] (size_t) { return 0.5f; });
    e.setGrainMs (20.0f);
    std::vector<float> starts;
    std::vector<float> out (kBlock);
    const std::vector<float> position (kBlock, 0.5f), window (kBlock, 0.25f), rate (kBlock, 1.0f);
    for (size_t done = 0; done < 44100; done += kBlock)
    {
        CloudParameters p;
        p.grainSizeMs = e.grainMs.data();
        p.position = position.data();
        p.window = window.data();
        p.rateHz = rate.data();
        e.engine.processCloud (out.data(), e.pitch.data(), kBlock, 0, p);
        starts.push_back (e.engine.grains[0].startPosition);
    }
    EXPECT_NEAR (*std::min_element (starts.begin(), starts.end()), 25000.0f, 300.0f);
    EXPECT_NEAR (*std::max_element (starts.begin(), starts.end()), 75000.0f, 300.0f);
    // Half a second in, the sine is at its top.
    EXPECT_NEAR (starts[starts.size() / 2], 75000.0f, 1500.0f);
}

TEST (GranularEngine, EachChannelPlaysExactlyAsWithInputsOfItsOwn)
{
    // Channel 1 given the very buffers of channel 0, against channel 1 given copies of them, in both
    // grain modes: through note starts, a retrigger inside a block, backward play, turbulence and
    // spread for a while, and a restart of the second head.
    const size_t frames = 30000;
    std::vector<float> left (frames), right (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = (float) i / (float) frames;
        right[i] = std::sin ((float) i * 0.003f);
    }
    const SampleBuffer stereo = stereoSample (left, right, 48000.0);

    struct Render
    {
        std::vector<float> audio;
        std::vector<float> pans;
    };
    auto render = [&] (bool cloud, bool ownInputs) {
        CloudSampler engine;
        engine.setSample (&stereo);
        engine.prepare (2, kRate);
        engine.setLoopMode (2);
        engine.setLoopStart (30.0f);
        Random::seed (7);

        std::vector<float> gate (kBlock), retrigger (kBlock), pitch (kBlock), speed (kBlock), grainMs (kBlock), position (kBlock),
            window (kBlock, 0.2f), rate (kBlock, 3.0f), turbulence (kBlock), spread (kBlock), out (kBlock);
        Render result;
        float gateNow = 0.0f;
        for (size_t b = 0; b < 120; ++b)
        {
            std::fill (retrigger.begin(), retrigger.end(), 0.0f);
            for (size_t i = 0; i < kBlock; ++i)
            {
                const bool noteOn = (b == 0 && i == 0) || (b == 70 && i == 90);
                if (noteOn)
                    retrigger[i] = gateNow = 1.0f;
                if (b == 65 && i == 10)
                    gateNow = 0.0f;
                gate[i] = gateNow;
                pitch[i] = b >= 20 && b < 25 ? 60.0f + (float) i * 0.01f : 62.0f;
                speed[i] = b < 30 ? 1.5f : -2.0f;
                grainMs[i] = b >= 90 && b < 95 ? 30.0f + (float) i * 0.1f : 40.0f;
                position[i] = 0.3f + (float) b * 0.002f;
                turbulence[i] = b >= 40 && b < 50 ? 0.3f : 0.0f;
                spread[i] = b >= 45 && b < 55 ? 0.5f : 0.0f;
            }
            if (b == 100)
                engine.resetHead (1);

            std::vector<float> gate1 (gate), retrigger1 (retrigger), pitch1 (pitch), speed1 (speed), grainMs1 (grainMs),
                position1 (position), window1 (window), rate1 (rate), turbulence1 (turbulence), spread1 (spread);
            for (size_t c = 0; c < 2; ++c)
            {
                const bool copies = ownInputs && c == 1;
                if (cloud)
                {
                    CloudParameters p;
                    p.grainSizeMs = copies ? grainMs1.data() : grainMs.data();
                    p.window = copies ? window1.data() : window.data();
                    p.turbulence = copies ? turbulence1.data() : turbulence.data();
                    p.position = copies ? position1.data() : position.data();
                    p.rateHz = copies ? rate1.data() : rate.data();
                    p.volumeSpread = copies ? spread1.data() : spread.data();
                    engine.processCloud (out.data(), copies ? pitch1.data() : pitch.data(), kBlock, c, p);
                }
                else
                {
                    GranularParameters p;
                    p.speed = copies ? speed1.data() : speed.data();
                    p.grainSizeMs = copies ? grainMs1.data() : grainMs.data();
                    p.turbulence = copies ? turbulence1.data() : turbulence.data();
                    p.volumeSpread = copies ? spread1.data() : spread.data();
                    engine.processGranular (out.data(), copies ? gate1.data() : gate.data(), copies ? pitch1.data() : pitch.data(),
                                            copies ? retrigger1.data() : retrigger.data(), kBlock, c, p);
                }
                result.audio.insert (result.audio.end(), out.begin(), out.end());
            }
            for (const auto& g : engine.grains)
                result.pans.push_back (g.pan);
        }
        return result;
    };

    for (bool cloud : { false, true })
    {
        const auto shared = render (cloud, false);
        const auto own = render (cloud, true);
        ASSERT_EQ (shared.audio.size(), own.audio.size());
        for (size_t i = 0; i < own.audio.size(); ++i)
            ASSERT_EQ (shared.audio[i], own.audio[i]) << (cloud ? "cloud" : "granular") << ", block " << i / (2 * kBlock)
                                                      << ", channel " << i / kBlock % 2 << ", frame " << i % kBlock;
        EXPECT_EQ (shared.pans, own.pans) << (cloud ? "cloud" : "granular");
    }
}

TEST (GranularEngine, ChannelsDrawingGrainsOfTheirOwnEndInTheStateOfTheirOwnPass)
{
    // Random starts and levels on every grain: channel 1 given channel 0's very buffers against
    // channel 1 given copies, compared on every field of every grain after each block, the ones
    // only shown included.
    const size_t frames = 40000;
    std::vector<float> left (frames), right (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = std::sin ((float) i * 0.01f);
        right[i] = std::cos ((float) i * 0.007f);
    }
    const SampleBuffer stereo = stereoSample (left, right, 44100.0);

    auto render = [&] (bool cloud, bool ownInputs) {
        CloudSampler engine;
        engine.setSample (&stereo);
        engine.prepare (2, kRate);
        engine.setLoopMode (1);
        engine.wrapMode = 0;
        Random::seed (11);
        std::vector<float> gate (kBlock, 1.0f), retrigger (kBlock), pitch (kBlock), speed (kBlock, 0.7f), grainMs (kBlock, 23.0f),
            position (kBlock, 0.4f), window (kBlock, 0.1f), rate (kBlock, 2.0f), turbulence (kBlock, 0.4f), spread (kBlock, 0.6f),
            out (kBlock);
        std::vector<float> state;
        for (size_t b = 0; b < 40; ++b)
        {
            std::fill (retrigger.begin(), retrigger.end(), 0.0f);
            retrigger[0] = b == 0 ? 1.0f : 0.0f;
            for (size_t i = 0; i < kBlock; ++i)
                pitch[i] = 57.0f + (float) ((b * kBlock + i) % 700) * 0.01f;
            auto pitch1 (pitch), grainMs1 (grainMs), turbulence1 (turbulence), spread1 (spread);
            for (size_t c = 0; c < 2; ++c)
            {
                const bool copies = ownInputs && c == 1;
                const float* p = copies ? pitch1.data() : pitch.data();
                const float* g = copies ? grainMs1.data() : grainMs.data();
                const float* t = copies ? turbulence1.data() : turbulence.data();
                const float* v = copies ? spread1.data() : spread.data();
                if (cloud)
                    engine.processCloud (out.data(), p, kBlock, c, { g, window.data(), t, position.data(), rate.data(), v });
                else
                    engine.processGranular (out.data(), gate.data(), p, retrigger.data(), kBlock, c, { speed.data(), g, t, v });
                state.insert (state.end(), out.begin(), out.end());
            }
            for (const auto& grain : engine.grains)
                state.insert (state.end(),
                              { grain.phase, grain.startPosition, grain.offset, grain.amplitude, grain.displayAmplitude, grain.pan });
            state.push_back ((float) engine.grainClock);
        }
        return state;
    };

    for (bool cloud : { false, true })
        EXPECT_EQ (render (cloud, false), render (cloud, true)) << (cloud ? "cloud" : "granular");
}

TEST (GranularEngine, EachChannelOfOnePassPlaysAsItsChannelAlone)
{
    // Both channels moved once and read side by side, or one after the other, against a
    // one-channel engine on that channel of the sample alone, in both grain modes: through a note
    // start, a retrigger inside a block, backward play and grain sizes that change every frame.
    // Without turbulence or spread the draws (pans only) play no part in the sound.
    const size_t frames = 30000;
    std::vector<float> left (frames), right (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = (float) i / (float) frames;
        right[i] = std::sin ((float) i * 0.003f);
    }
    const SampleBuffer stereo = stereoSample (left, right, 48000.0);
    SampleBuffer leftOnly = stereo, rightOnly = stereo;
    leftOnly.numChannels = rightOnly.numChannels = 1;
    rightOnly.channels[0] = right.data();

    for (bool cloud : { false, true })
    {
        CloudSampler together, byChannel, leftAlone, rightAlone;
        CloudSampler* engines[] = { &together, &byChannel, &leftAlone, &rightAlone };
        const SampleBuffer* samples[] = { &stereo, &stereo, &leftOnly, &rightOnly };
        for (size_t k = 0; k < 4; ++k)
        {
            engines[k]->setSample (samples[k]);
            engines[k]->prepare (k < 2 ? 2 : 1, kRate);
            engines[k]->setLoopMode (2);
            engines[k]->setLoopStart (30.0f);
        }

        std::vector<float> gate (kBlock), retrigger (kBlock), pitch (kBlock, 62.0f), speed (kBlock), grainMs (kBlock),
            position (kBlock, 0.3f), window (kBlock, 0.2f), rate (kBlock, 3.0f);
        std::vector<float> outLeft (kBlock), outRight (kBlock), oneLeft (kBlock), oneRight (kBlock), aloneLeft (kBlock),
            aloneRight (kBlock);
        for (size_t b = 0; b < 60; ++b)
        {
            std::fill (retrigger.begin(), retrigger.end(), 0.0f);
            for (size_t i = 0; i < kBlock; ++i)
            {
                gate[i] = 1.0f;
                speed[i] = b < 30 ? 1.5f : -2.0f;
                grainMs[i] = b >= 20 && b < 25 ? 30.0f + (float) i * 0.1f : 40.0f;
            }
            retrigger[b == 0 ? 0 : 90] = b == 0 || b == 40 ? 1.0f : 0.0f;

            const GranularParameters granular { speed.data(), grainMs.data(), nullptr, nullptr };
            const CloudParameters sweep { grainMs.data(), window.data(), nullptr, position.data(), rate.data(), nullptr };
            if (cloud)
                together.moveCloud (pitch.data(), kBlock, sweep);
            else
                together.moveGranular (gate.data(), pitch.data(), retrigger.data(), kBlock, granular);
            ASSERT_TRUE (together.playGrains (outLeft.data(), outRight.data(), 0, nullptr, nullptr));
            together.followGrains (1);

            for (size_t c = 0; c < 2; ++c)
            {
                float* one = c == 0 ? oneLeft.data() : oneRight.data();
                CloudSampler& alone = c == 0 ? leftAlone : rightAlone;
                float* own = c == 0 ? aloneLeft.data() : aloneRight.data();
                if (cloud)
                {
                    byChannel.processCloud (one, pitch.data(), kBlock, c, sweep);
                    alone.processCloud (own, pitch.data(), kBlock, 0, sweep);
                }
                else
                {
                    byChannel.processGranular (one, gate.data(), pitch.data(), retrigger.data(), kBlock, c, granular);
                    alone.processGranular (own, gate.data(), pitch.data(), retrigger.data(), kBlock, 0, granular);
                }
            }
            for (size_t i = 0; i < kBlock; ++i)
            {
                const auto where = [&] { return (cloud ? "cloud" : "granular") + std::string (", block ") + std::to_string (b)
                                                + ", frame " + std::to_string (i); };
                ASSERT_EQ (outLeft[i], aloneLeft[i]) << where();
                ASSERT_EQ (outRight[i], aloneRight[i]) << where();
                ASSERT_EQ (oneLeft[i], aloneLeft[i]) << where();
                ASSERT_EQ (oneRight[i], aloneRight[i]) << where();
            }
        }
        EXPECT_GT (maxAbs (outRight, 0, kBlock), 0.01f) << (cloud ? "cloud" : "granular");
    }
}

TEST (GrainDisplay, RecordsListEveryGrainOfEveryChannelGrainByGrain)
{
    Engine e (100000, [] (size_t) { return 0.5f; }, 2);
    e.engine.setSampleStart (25.0f);
    e.setSpeed (0.0f);
    e.engine.publishGrains (true);
    auto grains = e.engine.getGrains();
    ASSERT_EQ (grains.size(), 4u);

    e.granular (kBlock);
    e.engine.publishGrains (true);
    grains = e.engine.getGrains();
    ASSERT_EQ (grains.size(), 4u);
    const int channels[] = { 0, 1, 0, 1 };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (grains[k].channel, channels[k]);
        EXPECT_GE (grains[k].pan, -1.0f);
        EXPECT_LE (grains[k].pan, 1.0f);
    }
    // Channel 0 has played: its grains sit at the start point, the first at full level.
    EXPECT_FLOAT_EQ (grains[0].positionFraction, 0.25f);
    EXPECT_FLOAT_EQ (grains[2].positionFraction, 0.25f);
    EXPECT_NEAR (grains[0].amplitude, 1.0f, 1.0e-3f);

    e.engine.publishGrains (false);
    EXPECT_TRUE (e.engine.getGrains().empty());
}

// ---------------------------------------------------------------------------------------------
// The voice, through the processor

namespace
{
std::vector<float> playNote (ProcessorHarness& h, int mode, size_t frames, int note = 60)
{
    h.setParameter ("SamplerMode", (float) mode);
    h.render (2048); // parameter ramps settle
    return h.render (frames, { { 0, on (note) } });
}
} // namespace

TEST (GranularVoice, DcSamplePlaysAtThePlainLevelInEveryMode)
{
    std::vector<std::vector<float>> outputs;
    for (int mode : { 0, 1, 2 })
    {
        ProcessorHarness h;
        h.loadSample (441000, [] (size_t) { return 1.0f; });
        outputs.push_back (playNote (h, mode, 44100));
    }
    // Sustain 0.85, squared by the envelope, times the output gain 0.501.
    EXPECT_NEAR (outputs[0][40000], 0.85f * 0.85f * 0.501f, 2.0e-3f);
    // Frame by frame, attack included: the grains' windows always sum to one.
    for (size_t mode : { 1, 2 })
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_NEAR (outputs[mode][i], outputs[0][i], 1.0e-4f) << "mode " << mode << " frame " << i;
}

TEST (GranularVoice, NoteLastsAsLongAsTheSpeedTakesThroughTheSample)
{
    // A note of N frames at speed s lasts N / s frames, whatever its pitch. (The host's parameter
    // steps make the speed a little off 1 and 2, so the speed the engine gets is read back.)
    struct Case
    {
        float speed;
        int note;
    };
    constexpr double frames = 22050.0;
    for (const auto& c : { Case { 1.0f, 60 }, Case { 1.0f, 72 }, Case { 2.0f, 60 }, Case { 2.0f, 55 } })
    {
        ProcessorHarness h;
        h.loadSample ((size_t) frames, [] (size_t) { return 0.5f; });
        h.setParameter ("GranularSpeed", c.speed);
        auto* speed = h.processor->valueTreeState->getParameter ("GranularSpeed");
        const double engineSpeed = speed->convertFrom0to1 (speed->getValue());
        ASSERT_NEAR (engineSpeed, c.speed, 0.003);

        const auto out = playNote (h, 1, 32768, c.note);
        EXPECT_NEAR ((double) lastSoundingFrame (out) + 1.0, frames / engineSpeed, 1.0) << "speed " << c.speed << " note " << c.note;
    }
}

TEST (GranularVoice, CloudPlaysFromItsPosition)
{
    // Silent first half, DC second half: only a cloud in the second half sounds.
    for (float position : { 75.0f, 25.0f })
    {
        ProcessorHarness h;
        h.loadSample (88200, [] (size_t i) { return i < 44100 ? 0.0f : 1.0f; });
        h.setParameter ("CloudWindow", 0.0f);
        h.setParameter ("CloudPosition", position);
        const auto out = playNote (h, 2, 22050);
        const float expected = position > 50.0f ? 0.85f * 0.85f * 0.501f : 0.0f;
        EXPECT_NEAR (out[20000], expected, 2.0e-3f) << position;
    }
}

TEST (GranularVoice, GrainDisplayShowsGrainsOnlyInTheGrainModes)
{
    ProcessorHarness h;
    h.loadSample (441000, [] (size_t) { return 0.5f; });
    auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);

    // Nothing before a note; nothing in plain mode.
    EXPECT_TRUE (kernel.polySynth->voices[0]->getGrainsForDisplay().empty());
    playNote (h, 0, 4096);
    size_t soundingVoices = 0;
    for (auto& v : kernel.polySynth->voices)
    {
        EXPECT_TRUE (v->getGrainsForDisplay().empty());
        soundingVoices += v->getReadHeadsForDisplay().empty() ? 0 : 1;
    }
    EXPECT_EQ (soundingVoices, 1u);

    h.render (44100, { { 0, juce::MidiMessage::noteOff (1, 60) } });
    for (int mode : { 1, 2 })
    {
        playNote (h, mode, 4096);
        size_t shown = 0;
        for (auto& v : kernel.polySynth->voices)
        {
            const auto grains = v->getGrainsForDisplay();
            if (grains.empty())
                continue;
            ++shown;
            ASSERT_EQ (grains.size(), 4u);
            for (const auto& g : grains)
            {
                EXPECT_GE (g.positionFraction, 0.0f);
                EXPECT_LE (g.positionFraction, 1.0f);
                EXPECT_LE (g.amplitude, 1.0f);
            }
        }
        EXPECT_EQ (shown, 1u) << "mode " << mode;
        h.render (44100, { { 0, juce::MidiMessage::noteOff (1, 60) } });
    }
}

TEST (GranularVoice, GrainModesRenderWithoutAllocating)
{
    ProcessorHarness h;
    h.loadSample (441000, [] (size_t i) { return (float) std::sin ((double) i * 0.02); });
    h.setParameter ("InnerTurbulence", 50.0f);
    h.setParameter ("VolumeSpread", 50.0f);
    for (int mode : { 1, 2 })
    {
        h.setParameter ("SamplerMode", (float) mode);
        std::vector<std::pair<size_t, juce::MidiMessage>> chord;
        for (int k = 0; k < 14; ++k)
            chord.push_back ({ (size_t) k, on (48 + k) });
        h.render (4096, chord);

        juce::AudioBuffer<float> buffer (2, h.blockSize);
        juce::MidiBuffer midi;
        size_t allocations = 0;
        {
            ScopedAllocationCount count;
            for (int b = 0; b < 20; ++b)
                h.processor->processBlock (buffer, midi);
            allocations = count.count();
        }
        EXPECT_EQ (allocations, 0u) << "mode " << mode;
    }
}

TEST (GranularVoiceThreads, ConcurrentGrainDisplayReadsWhileRendering)
{
    ProcessorHarness h;
    h.loadSample (441000, [] (size_t) { return 0.5f; });
    h.setParameter ("SamplerMode", 1.0f);
    auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);

    std::atomic<bool> done { false };
    std::thread reader ([&] {
        while (! done.load())
            for (auto& v : kernel.polySynth->voices)
                for (const auto& g : v->getGrainsForDisplay())
                    ASSERT_TRUE (std::isfinite (g.positionFraction) && std::isfinite (g.amplitude));
    });

    for (int k = 0; k < 8; ++k)
        h.render (4096, { { 0, on (50 + k) }, { 3000, juce::MidiMessage::noteOff (1, 50 + k) } });
    done.store (true);
    reader.join();
}
