#pragma once

#include "ProcessBlock.h"

#include <cstdint>
#include <vector>

// Every read lies at least this many samples behind the write position on top of the asked delay,
// and a delay time is never shorter than this either: the shortest delay is 128 samples (linear)
// or 129 (four-point).
inline constexpr int kDelayLatencySamples = 64;

// One channel's ring of past samples. The ring occupies positions 4 ... length + 3 of data;
// positions 0 ... 3 mirror positions length ... length + 3, so that an interpolator reading a few
// positions below the start of the ring sees its end without wrapping each look-up.
class DelayBuffer
{
public:
    static constexpr int kGuardSamples = 4;

    // Sizes the ring for maxDelayMs at sampleRate and clears it; allocates.
    void prepare (float sampleRate, float maxDelayMs);
    // Zeroes the stored samples; writeIndex keeps its place.
    void clear() noexcept;
    // Appends numSamples at writeIndex, wrapping round the ring as often as needed.
    void write (const float* samples, int numSamples) noexcept;

    // The storage position of a sample position, wrapped into the ring (4 ... length + 3).
    int wrap (int64_t position) const noexcept;

    float sampleRate = 44100.0f;
    float maxDelayMs = 0.0f;
    // Usable ring length in samples: the longest delay rounded up to a multiple of 4, plus the
    // fixed latency.
    uint32_t length = 0;
    std::vector<float> data;
    int writeIndex = kGuardSamples;
    uint32_t allocatedSize = 0;
    bool ready = false;
};

// One channel's interpolating reader of a DelayBuffer. The owner reads a block and then writes the
// same number of samples into the ring, so that readIndex stays in step with the ring's writes.
class DelayReader
{
public:
    enum Interpolation
    {
        linear = 1,
        fourPoint = 2,
    };

    void prepare (float rate) noexcept;

    // out[i] = the ring's signal delaySeconds[i] (clamped) plus the fixed latency before sample i
    // of the block that the owner writes next. Positions wrap round the ring, so a block longer than
    // the shortest delay reads the previous ring cycle instead of a clamped edge.
    void read (const float* delaySeconds, float* out, DelayBuffer& ring, int numSamples) noexcept;
    // read on two rings at the same delays, by two readers: each gets what its own read gives. Two
    // readers in step (the same read index and settings, rings of the same length) work out the
    // positions once for both.
    static void readPair (DelayReader& first, float* firstOut, DelayBuffer& firstRing, DelayReader& second,
                          float* secondOut, DelayBuffer& secondRing, const float* delaySeconds,
                          int numSamples) noexcept;

    int readIndex = DelayBuffer::kGuardSamples;
    int interpolation = fourPoint;
    float sampleRate = 44100.0f;
    // Shortest delay in samples, before the fixed latency.
    float minimumDelay = (float) kDelayLatencySamples;

private:
    // read into each of count rings (all of one length) and outputs.
    void readRings (const float* delaySeconds, float* const* outs, const DelayBuffer* const* rings, int count,
                    int numSamples) noexcept;
    // numSamples reads at the one fraction t, from storage position p on, wrapping round the ring.
    static void readRun (const float* stored, const DelayBuffer& ring, int p, float t, float* out, int numSamples,
                         bool fourPoints) noexcept;
};

struct DelayLineParameters
{
    ModulatedValue delayTime; // ms
    ModulatedValue feedback;  // fraction
    bool writeInput = true;
    bool hold = false;
};

// A delay with optional feedback: one ring and one reader per channel.
class DelayLine : public MultiChannelProcessBlock<DelayLineParameters>
{
public:
    explicit DelayLine (float maxDelayMilliseconds);
    ~DelayLine() override = default;

    // Recreates one cleared ring and one reader per channel; allocates.
    void prepare (int channels, double rate) override;
    // Silences every ring; the read and write positions keep their places.
    void reset() override;
    void process (float* samples, size_t numSamples, size_t channel, const DelayLineParameters& parameters) override;
    // Shapes the delayed signal before it is fed back; nothing here.
    virtual void processFeedback (float* samples, size_t numSamples, size_t channel);

    void setInterpolation (int interpolation) noexcept;

    float maxDelayMs;
    std::vector<DelayBuffer> buffers;
    std::vector<DelayReader> readers;

protected:
    FloatBuffer delayed;
    FloatBuffer work;
};
