#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The length of every work buffer, and therefore the most samples one process call may be given.
inline constexpr size_t kMaxBlockSamples = 4096;

// An owned, zero-filled work buffer of kMaxBlockSamples floats. Blocks allocate these once, at
// construction, so that processing never allocates.
class FloatBuffer
{
public:
    FloatBuffer();
    ~FloatBuffer();
    FloatBuffer (const FloatBuffer&) = delete;
    FloatBuffer& operator= (const FloatBuffer&) = delete;

    float* data = nullptr;
    const size_t capacity = kMaxBlockSamples;

    float& operator[] (size_t i) noexcept { return data[i]; }
    float operator[] (size_t i) const noexcept { return data[i]; }
};

// One block parameter: a constant, or a per-sample buffer of the current sub-block.
struct ModulatedValue
{
    float value = 0.0f;
    const float* buffer = nullptr;
    bool useBuffer = false;

    float at (size_t i) const noexcept { return useBuffer ? buffer[i] : value; }

    void setConstant (float v) noexcept
    {
        value = v;
        buffer = nullptr;
        useBuffer = false;
    }

    void setBuffer (const float* b) noexcept
    {
        buffer = b;
        useBuffer = b != nullptr;
    }
};

// Parameters of blocks that take none.
struct ProcessBlockParameters
{
};

// Base of every signal-processing block: constructed with fixed defaults, prepared with a channel
// count and a sample rate, reset, and processed on the audio thread.
class ProcessBlock
{
public:
    virtual ~ProcessBlock() = default;

    virtual void prepare (int channels, double rate)
    {
        numChannels = channels;
        sampleRate = rate;
    }

    virtual void reset() {}

    double sampleRate = 44100.0;
    int numChannels = 2;
    size_t blockSize = 64;
};

// A block that processes one buffer in place.
template <typename P>
class MonoProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* samples, unsigned numSamples, const P& parameters) = 0;
};

// A block that processes one channel of a multichannel signal per call, keeping state per channel.
template <typename P>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* samples, size_t numSamples, size_t channel, const P& parameters) = 0;
};
