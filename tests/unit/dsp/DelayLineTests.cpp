#include "dsp/DelayLine.h"
#include "dsp/DelayLineDamped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
// At a power-of-two rate a whole number of samples is an exact number of seconds in float, so
// whole-sample delays read stored samples untouched.
constexpr double kExactRate = 32768.0;

// A reproducible noise, in which any misplaced read shows.
std::vector<float> noise (size_t n)
{
    std::vector<float> v (n);
    uint32_t state = 12345u;
    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = (float) (state >> 8) / (float) (1u << 24) * 2.0f - 1.0f;
    }
    return v;
}

// Drives one reader and ring the way the effects do: read a block, then write the same block.
std::vector<float> readThenWrite (DelayBuffer& ring, DelayReader& reader, const std::vector<float>& input,
                                  size_t blockSize, float delaySeconds)
{
    std::vector<float> out (input.size());
    std::vector<float> times (blockSize, delaySeconds);
    for (size_t o = 0; o < input.size(); o += blockSize)
    {
        const auto n = std::min (blockSize, input.size() - o);
        reader.read (times.data(), out.data() + o, ring, (int) n);
        ring.write (input.data() + o, (int) n);
    }
    return out;
}

struct Ring
{
    Ring (float maxDelayMs, int interpolation)
    {
        buffer.prepare ((float) kExactRate, maxDelayMs);
        reader.prepare ((float) kExactRate);
        reader.interpolation = interpolation;
    }

    DelayBuffer buffer;
    DelayReader reader;
};
} // namespace

TEST (DelayBuffer, RingLengthIsTheLongestDelayRoundedUpToFourPlusTheLatency)
{
    struct Case
    {
        float maxDelayMs;
        uint32_t length;
    };
    for (const auto& c : { Case { 4000.0f, 176464 }, Case { 1.0f, 108 }, Case { 0.0f, 68 }, Case { -3.0f, 68 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 68 } })
    {
        DelayBuffer ring;
        ring.prepare ((float) kRate, c.maxDelayMs);
        EXPECT_EQ (ring.length, c.length) << c.maxDelayMs << " ms";
        EXPECT_EQ (ring.allocatedSize, c.length + 4);
        EXPECT_EQ (ring.data.size(), (size_t) c.length + 4);
        EXPECT_EQ (ring.writeIndex, 4);
    }
}

TEST (DelayBuffer, WritesWrapRoundTheRingAndKeepTheGuardSamplesMirrored)
{
    DelayBuffer ring;
    ring.prepare ((float) kRate, 1.0f); // length 108
    const int length = (int) ring.length;

    // Filling up to the last position leaves writeIndex just past it; the next write starts over
    // at position 4.
    const auto first = noise ((size_t) length);
    ring.write (first.data(), length);
    EXPECT_EQ (ring.writeIndex, length + 4);

    const auto second = noise (100);
    ring.write (second.data(), 100);
    EXPECT_EQ (ring.writeIndex, 104);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (ring.data[(size_t) (4 + i)], second[(size_t) i]);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (ring.data[(size_t) g], ring.data[(size_t) (length + g)]) << "guard " << g;

    // A write several rings long keeps only the newest ring's worth, each sample in its slot.
    const auto longWrite = noise ((size_t) (3 * length + 5));
    const int start = ring.writeIndex;
    ring.write (longWrite.data(), (int) longWrite.size());
    EXPECT_EQ (ring.writeIndex, ring.wrap ((int64_t) start + (int64_t) longWrite.size() - 1) + 1);
    for (size_t k = longWrite.size() - (size_t) length; k < longWrite.size(); ++k)
        ASSERT_EQ (ring.data[(size_t) ring.wrap ((int64_t) start + (int64_t) k)], longWrite[k]);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (ring.data[(size_t) g], ring.data[(size_t) (length + g)]) << "guard " << g;
}

// With a whole-sample delay both interpolators return stored samples untouched, so the output must
// be the input shifted by exactly the delay plus the latency: 64 samples (linear) or 65 (four-point).
TEST (DelayReader, WholeSampleDelaysAreExactForEveryBlockLengthThatTheDelayCovers)
{
    struct Case
    {
        const char* name;
        int interpolation;
        float maxDelayMs;
        int delaySamples;
        size_t blockSize;
        int expectedDelay;
    };
    const Case cases[] = {
        { "linear, shortest", DelayReader::linear, 100.0f, 0, 64, 128 },
        { "four-point, shortest", DelayReader::fourPoint, 100.0f, 0, 64, 129 },
        { "linear, 1000", DelayReader::linear, 100.0f, 1000, 64, 1064 },
        { "four-point, 1000, odd blocks", DelayReader::fourPoint, 100.0f, 1000, 1000, 1065 },
        // A 300 ms ring is 9,896 samples, so 4,096-sample blocks cross its end on most calls.
        { "linear, long blocks across the ring's end", DelayReader::linear, 300.0f, 4500, 4096, 4564 },
        { "four-point, long blocks across the ring's end", DelayReader::fourPoint, 300.0f, 4500, 4096, 4565 },
    };

    for (const auto& c : cases)
    {
        Ring ring (c.maxDelayMs, c.interpolation);
        const auto input = noise (40000);
        const auto out = readThenWrite (ring.buffer, ring.reader, input, c.blockSize, (float) (c.delaySamples / kExactRate));

        for (size_t k = 0; k < input.size(); ++k)
        {
            const float expected = k >= (size_t) c.expectedDelay ? input[k - (size_t) c.expectedDelay] : 0.0f;
            ASSERT_EQ (out[k], expected) << c.name << ", sample " << k;
        }
    }
}

// A delay shorter than the block reaches samples that the block has not written yet. Those come
// from the previous pass round the ring; no sample may stick at the edge of the stored array.
TEST (DelayReader, ShortDelaysInLongBlocksReadThePreviousRingCycleInsteadOfAHeldEdge)
{
    for (int interpolation : { (int) DelayReader::linear, (int) DelayReader::fourPoint })
    {
        Ring ring (300.0f, interpolation);
        const auto length = (size_t) ring.buffer.length;
        const auto input = noise (30000);
        const auto out = readThenWrite (ring.buffer, ring.reader, input, 4096, 0.0f);
        const size_t delay = interpolation == DelayReader::linear ? 128 : 129;

        for (size_t k = length + delay; k < input.size(); ++k)
        {
            const bool recent = out[k] == input[k - delay];
            const bool previousCycle = out[k] == input[k - delay - length];
            ASSERT_TRUE (recent || previousCycle) << "interpolation " << interpolation << ", sample " << k;
        }
    }
}

// A delay time held over a block is read as one run of positions; a time that moves is read sample
// by sample. Both must give the same samples for the same time, including where a block crosses the
// ring's end and at delays whose whole part is clamped.
TEST (DelayReader, AHeldDelayTimeReadsTheSameSamplesAsOneGivenSampleBySample)
{
    const auto input = noise (6000);
    for (int interpolation : { (int) DelayReader::linear, (int) DelayReader::fourPoint })
        for (float delaySamples : { 0.0f, 100.37f, 333.9f, 5000.0f })
            for (size_t blockSize : { (size_t) 37, (size_t) 64, (size_t) 500, (size_t) 1000 })
            {
                // A 10 ms ring: 396 samples, so most block lengths cross its end now and then, and
                // the longest blocks go round it more than twice.
                Ring held (10.0f, interpolation);
                Ring moving (10.0f, interpolation);
                const float seconds = (float) (delaySamples / kExactRate);
                std::vector<float> heldTimes (blockSize, seconds);
                std::vector<float> movingTimes (blockSize, seconds);
                // Only the block's last time differs, so only its last sample may.
                movingTimes.back() = seconds * 0.5f + 0.001f;
                std::vector<float> a (blockSize), b (blockSize);
                for (size_t o = 0; o + blockSize <= input.size(); o += blockSize)
                {
                    held.reader.read (heldTimes.data(), a.data(), held.buffer, (int) blockSize);
                    moving.reader.read (movingTimes.data(), b.data(), moving.buffer, (int) blockSize);
                    for (size_t i = 0; i + 1 < blockSize; ++i)
                        ASSERT_EQ (a[i], b[i]) << "interpolation " << interpolation << ", delay " << delaySamples
                                               << ", blocks of " << blockSize << ", sample " << o + i;
                    held.buffer.write (input.data() + o, (int) blockSize);
                    moving.buffer.write (input.data() + o, (int) blockSize);
                }
            }
}

TEST (DelayReader, APairReadsEachRingAsItsOwnReaderWouldInStepOrNot)
{
    const auto left = noise (4000);
    auto right = noise (4100);
    right.erase (right.begin(), right.begin() + 100);
    const size_t block = 64;
    // A moving delay that grows into the clamp at the end of the 10 ms ring (396 samples), and a held one.
    std::vector<float> sweep (block), held (block, (float) (150.5 / kExactRate));
    for (int interpolation : { (int) DelayReader::linear, (int) DelayReader::fourPoint })
        for (bool moving : { true, false })
            for (int lagBlocks : { 0, 1 }) // 1: the second reader starts a block behind, out of step
            {
                Ring alone[2] { Ring (10.0f, interpolation), Ring (10.0f, interpolation) };
                Ring paired[2] { Ring (10.0f, interpolation), Ring (10.0f, interpolation) };
                const std::vector<float>* inputs[2] = { &left, &right };
                std::vector<float> expected (block), actual (block), expected2 (block), actual2 (block);
                for (size_t o = 0, b = 0; o + block <= left.size(); o += block, ++b)
                {
                    for (size_t i = 0; i < block; ++i)
                        sweep[i] = (float) ((20.0 + 0.37 * (double) (o + i) * (1.0 + 0.5 * std::sin (0.01 * (double) (o + i))))
                                            / kExactRate);
                    const float* times = moving ? sweep.data() : held.data();
                    const bool secondRuns = b >= (size_t) lagBlocks;
                    alone[0].reader.read (times, expected.data(), alone[0].buffer, (int) block);
                    if (secondRuns)
                    {
                        alone[1].reader.read (times, expected2.data(), alone[1].buffer, (int) block);
                        DelayReader::readPair (paired[0].reader, actual.data(), paired[0].buffer, paired[1].reader,
                                               actual2.data(), paired[1].buffer, times, (int) block);
                    }
                    else
                    {
                        paired[0].reader.read (times, actual.data(), paired[0].buffer, (int) block);
                    }
                    for (size_t i = 0; i < block; ++i)
                    {
                        ASSERT_EQ (actual[i], expected[i]) << "first, interpolation " << interpolation << ", sample " << o + i;
                        if (secondRuns)
                        {
                            ASSERT_EQ (actual2[i], expected2[i]) << "second, lag " << lagBlocks << ", sample " << o + i;
                        }
                    }
                    for (int r = 0; r < (secondRuns ? 2 : 1); ++r)
                    {
                        alone[r].buffer.write (inputs[r]->data() + o, (int) block);
                        paired[r].buffer.write (inputs[r]->data() + o, (int) block);
                    }
                }
            }
}

TEST (DelayReader, FractionalDelaysInterpolateASine)
{
    struct Case
    {
        int interpolation;
        float latency;
        float tolerance;
    };
    for (const auto& c : { Case { DelayReader::linear, 64.0f, 2.0e-2f }, Case { DelayReader::fourPoint, 65.0f, 1.0e-3f } })
    {
        Ring ring (100.0f, c.interpolation);
        const double w = 2.0 * M_PI * 1000.0 / kExactRate;
        std::vector<float> input (8192);
        for (size_t k = 0; k < input.size(); ++k)
            input[k] = (float) std::sin (w * (double) k);

        const float delay = 300.37f;
        const auto out = readThenWrite (ring.buffer, ring.reader, input, 64, (float) (delay / kExactRate));
        for (size_t k = 1000; k < input.size(); ++k)
            ASSERT_NEAR (out[k], std::sin (w * ((double) k - delay - c.latency)), c.tolerance) << "sample " << k;
    }
}

TEST (DelayReader, OutOfRangeDelayTimesAreClampedIntoTheRing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float delaySeconds;
        size_t expectedDelay; // linear reads, 64-sample blocks, 100 ms ring of 3,340 samples
    };
    for (const auto& c : { Case { -5.0f, 128 }, Case { nan, 128 }, Case { -inf, 128 }, Case { 10.0f, 3340 },
                           Case { inf, 3340 } })
    {
        Ring ring (100.0f, DelayReader::linear);
        std::vector<float> input (12000, 0.0f);
        input[100] = 1.0f;
        const auto out = readThenWrite (ring.buffer, ring.reader, input, 64, c.delaySeconds);
        for (size_t k = 0; k < 100 + c.expectedDelay + 1; ++k)
            ASSERT_EQ (out[k], k == 100 + c.expectedDelay ? 1.0f : 0.0f) << c.delaySeconds << " s, sample " << k;
    }

    // A ring shorter than the block: the clamp range cannot invert, and the reads stay finite.
    Ring tiny (1.0f, DelayReader::fourPoint);
    const auto input = noise (4096 * 3);
    const auto out = readThenWrite (tiny.buffer, tiny.reader, input, 4096, 1.0f);
    for (float x : out)
        ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.5f);
}

namespace
{
struct LineRun
{
    bool delayBuffered;
    bool feedbackBuffered;
    float feedback;
    bool hold;
    bool writeInput;
};

// An impulse through a 100-sample four-point line (165 samples in all), in 64-sample blocks.
std::vector<float> impulseThroughLine (const LineRun& run, size_t total)
{
    DelayLine line (100.0f);
    line.prepare (1, kRate);

    std::vector<float> out (total, 0.0f);
    out[0] = 1.0f;
    const std::vector<float> times (64, (float) (100.0 / kRate * 1000.0));
    const std::vector<float> feedbacks (64, run.feedback);

    DelayLineParameters p;
    p.writeInput = run.writeInput;
    p.hold = run.hold;
    if (run.delayBuffered)
        p.delayTime.setBuffer (times.data());
    else
        p.delayTime.setConstant (times[0]);
    if (run.feedbackBuffered)
        p.feedback.setBuffer (feedbacks.data());
    else
        p.feedback.setConstant (run.feedback);

    for (size_t o = 0; o < total; o += 64)
        line.process (out.data() + o, std::min<size_t> (64, total - o), 0, p);
    return out;
}
} // namespace

TEST (DelayLine, EchoesFollowTheFeedbackForEveryMixOfConstantAndBufferedValues)
{
    struct Case
    {
        const char* name;
        LineRun run;
        std::vector<float> echoes; // at 165, 330 and 495 samples
    };
    const Case cases[] = {
        { "constant time, constant feedback", { false, false, 0.5f, false, true }, { 1.0f, 0.5f, 0.25f } },
        { "constant time, buffered feedback", { false, true, 0.5f, false, true }, { 1.0f, 0.5f, 0.25f } },
        { "buffered time, buffered feedback", { true, true, 0.5f, false, true }, { 1.0f, 0.5f, 0.25f } },
        // The constant feedback must not be dropped when only the delay time is buffered.
        { "buffered time, constant feedback", { true, false, 0.5f, false, true }, { 1.0f, 0.5f, 0.25f } },
        { "no feedback", { false, false, 0.0f, false, true }, { 1.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        const auto out = impulseThroughLine (c.run, 600);
        for (size_t k = 0; k < out.size(); ++k)
        {
            float expected = 0.0f;
            if (k > 0 && k % 165 == 0)
                expected = c.echoes[k / 165 - 1];
            // The delay time passes through milliseconds, so it may land a hair off the whole sample.
            ASSERT_NEAR (out[k], expected, 1.0e-4f) << c.name << ", sample " << k;
        }
    }
}

TEST (DelayLine, WithoutWritingTheInputPassesStraightThrough)
{
    const auto out = impulseThroughLine ({ false, false, 0.5f, false, false }, 600);
    EXPECT_EQ (out[0], 1.0f);
    for (size_t k = 1; k < out.size(); ++k)
        ASSERT_EQ (out[k], 0.0f) << "sample " << k;
}

TEST (DelayLine, HoldWithoutFeedbackKeepsTheRingCirculatingAndShutsOutTheInput)
{
    DelayLine line (100.0f);
    line.prepare (1, kRate);
    DelayLineParameters p;
    p.delayTime.setConstant ((float) (100.0 / kRate * 1000.0));
    p.feedback.setConstant (0.0f);

    std::vector<float> block (64, 0.0f);
    block[0] = 1.0f;
    line.process (block.data(), block.size(), 0, p);

    // From here on the ring holds its one impulse, which comes round every 165 samples at full
    // level, while the steady input never gets in.
    p.hold = true;
    std::vector<float> out;
    for (int b = 0; b < 12; ++b)
    {
        std::fill (block.begin(), block.end(), 0.5f);
        line.process (block.data(), block.size(), 0, p);
        out.insert (out.end(), block.begin(), block.end());
    }
    for (size_t k = 0; k < out.size(); ++k)
    {
        const size_t t = k + 64;
        ASSERT_NEAR (out[k], t % 165 == 0 ? 1.0f : 0.0f, 1.0e-4f) << "sample " << t;
    }
}

TEST (DelayLine, ResetSilencesTheLineWithoutMovingItsIndices)
{
    DelayLine line (100.0f);
    line.prepare (2, kRate);
    DelayLineParameters p;
    p.delayTime.setConstant (10.0f);
    p.feedback.setConstant (0.9f);

    auto signal = noise (1000);
    for (size_t c = 0; c < 2; ++c)
        line.process (signal.data(), signal.size(), c, p);

    const int readIndex = line.readers[1].readIndex;
    const int writeIndex = line.buffers[1].writeIndex;
    line.reset();
    EXPECT_EQ (line.readers[1].readIndex, readIndex);
    EXPECT_EQ (line.buffers[1].writeIndex, writeIndex);

    std::vector<float> silence (4096, 0.0f);
    for (size_t c = 0; c < 2; ++c)
    {
        line.process (silence.data(), silence.size(), c, p);
        for (float x : silence)
            ASSERT_EQ (x, 0.0f);
    }
}

namespace
{
double rms (const float* x, size_t n)
{
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k)
        sum += (double) x[k] * x[k];
    return std::sqrt (sum / (double) n);
}
} // namespace

TEST (DelayLineDamped, DampingBlendsInALowpassAtTheDampingFrequency)
{
    struct Case
    {
        float damping;
        float frequencyHz;
        double toneHz;
        double expectedDb;
    };
    const Case cases[] = {
        { 0.0f, 1000.0f, 8000.0, 0.0 },     // no damping: untouched
        { 1.0f, 1000.0f, 1000.0, -3.0 },    // the lowpass alone, at its cutoff (Q of -3 dB)
        { 1.0f, 1000.0f, 8000.0, -38.13 },  // three octaves up, 12 dB per octave and the warping
        { 0.5f, 1000.0f, 1000.0, -4.26 },   // half of each: |1 + H| / 2 with H = -3 dB at -90 degrees
        { 0.5f, 1000.0f, 8000.0, -6.13 },   // the highs drop towards half
        { 1.0f, 3000.0f, 200.0, 0.0 },      // lows pass
    };

    for (const auto& c : cases)
    {
        DelayLineDamped line (100.0f);
        line.prepare (2, kRate);
        for (size_t i = 0; i < kMaxBlockSamples; ++i)
        {
            line.dampingFrequency[i] = c.frequencyHz;
            line.damping[i] = c.damping;
        }

        std::vector<float> tone (44100);
        for (size_t k = 0; k < tone.size(); ++k)
            tone[k] = (float) std::sin (2.0 * M_PI * c.toneHz * (double) k / kRate);
        auto out = tone;
        for (size_t o = 0; o < out.size(); o += 512)
            line.processFeedback (out.data() + o, std::min<size_t> (512, out.size() - o), 1);

        const size_t half = out.size() / 2;
        const double db = 20.0 * std::log10 (rms (out.data() + half, half) / rms (tone.data() + half, half));
        EXPECT_NEAR (db, c.expectedDb, 0.1) << "damping " << c.damping << " at " << c.frequencyHz << " Hz, tone "
                                            << c.toneHz << " Hz";
    }
}

TEST (DelayLineDamped, ResetClearsTheRingsAndTheDampingFilter)
{
    DelayLineDamped line (100.0f);
    line.prepare (1, kRate);
    for (size_t i = 0; i < kMaxBlockSamples; ++i)
    {
        line.dampingFrequency[i] = 500.0f;
        line.damping[i] = 1.0f;
    }

    DelayLineParameters p;
    p.delayTime.setConstant (20.0f);
    p.feedback.setConstant (0.8f);
    auto signal = noise (8192);
    for (size_t o = 0; o < signal.size(); o += 64)
        line.process (signal.data() + o, 64, 0, p);

    line.reset();
    std::vector<float> silence (8192, 0.0f);
    for (size_t o = 0; o < silence.size(); o += 64)
        line.process (silence.data() + o, 64, 0, p);
    for (size_t k = 0; k < silence.size(); ++k)
        ASSERT_EQ (silence[k], 0.0f) << "sample " << k;
}
