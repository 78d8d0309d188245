#pragma once

#include "DelayLine.h"
#include "DelayLineDamped.h"

#include <algorithm>
#include <array>
#include <memory>

// The fixed delay times of the four feedback lines and of the four early-reflection lines, in ms.
inline constexpr std::array<float, 4> kReverbLineDelaysMs { 58.6435f, 69.4325f, 74.5234f, 86.1244f };
inline constexpr std::array<float, 4> kEarlyReflectionDelaysMs { 19.392f, 16.364f, 7.645f, 4.2546f };

// Four mono delay lines of type L, each with its own per-sample delay times.
template <typename L>
class DelayGroup : public ProcessBlock
{
public:
    struct Tap
    {
        std::unique_ptr<L> line;
        float delayMs = 0.0f;
        FloatBuffer delayTimes; // ms, per sample
    };

    static constexpr size_t lineCount = 4;

    DelayGroup (float maxDelayMs, const std::array<float, lineCount>& delaysMs)
    {
        for (size_t k = 0; k < lineCount; ++k)
        {
            taps[k].line = std::make_unique<L> (maxDelayMs);
            taps[k].delayMs = delaysMs[k];
            std::fill (taps[k].delayTimes.data, taps[k].delayTimes.data + kMaxBlockSamples, delaysMs[k]);
        }
    }

    ~DelayGroup() override = default;

    void prepare (int channels, double rate) override
    {
        ProcessBlock::prepare (channels, rate);
        for (auto& tap : taps)
            tap.line->prepare (numChannels, rate);
    }

    void reset() override
    {
        for (auto& tap : taps)
            tap.line->reset();
    }

    // The shortest delay of every reader of every line, in samples; after prepare, which recreates
    // the readers.
    virtual void setMinimumDelay (float samples)
    {
        for (auto& tap : taps)
            for (auto& reader : tap.line->readers)
                reader.minimumDelay = samples;
    }

    void setInterpolation (int interpolation) noexcept
    {
        for (auto& tap : taps)
            tap.line->setInterpolation (interpolation);
    }

    std::array<Tap, lineCount> taps;
};

// A cascade of four short mono lines that smears the input into a burst of reflections before it
// enters the feedback network, and spreads it over two decorrelated network inputs.
class EarlyReflections : public DelayGroup<DelayLine>
{
public:
    EarlyReflections();

    // All lines are mono, whatever the channel count.
    void prepare (int channels, double rate) override;

    // In place: a and x enter as the two inputs (the same signal for a mono source) and leave as
    // the two network inputs.
    void process (float* a, float* x, size_t numSamples);

private:
    // Reads line k into out at its delay times from offset on, then writes input into it.
    void readThenWrite (size_t k, const float* input, float* out, size_t numSamples, size_t offset);

    FloatBuffer delaySeconds;
    FloatBuffer reflection;
};

namespace TandroDSP
{
// A four-line feedback delay network: damped lines whose outputs are mixed by a 4 x 4 Hadamard
// matrix and written back, with a feedback gain that makes the loop fall by 60 dB in the reverb
// time.
class Reverb : public DelayGroup<DelayLineDamped>
{
public:
    explicit Reverb (float maxLineDelayMs);

    // All lines are mono; prepared with one channel, the reverb itself is mono.
    void prepare (int channels, double rate) override;
    // Silences the lines and the early reflections; the feedback gain keeps its value.
    void reset() override;
    void setMinimumDelay (float samples) override;
    virtual void writeLine (size_t line, const float* samples, int numSamples);

    // In place on left and right (left only when mono). reverbTime in seconds (its first sample is
    // used), colour in Hz and damping in percent, per sample.
    void process (float* left, float* right, size_t numSamples, const float* reverbTime, const float* colour,
                  const float* damping);

    bool earlyReflectionsOn = true;
    float lineScale = 0.259f; // output gain of the lines
    EarlyReflections earlyReflections;
    // The feedback gain reached at the end of the last call; the first call ramps up from silence.
    float currentFeedback = 0.0f;
    bool mono = false;

private:
    void processChunk (float* left, float* right, size_t numSamples, const float* colour, const float* damping,
                       size_t offset);

    FloatBuffer inputA;
    FloatBuffer inputB;
    FloatBuffer feedbackGains;
    FloatBuffer delaySeconds;
    std::array<FloatBuffer, 4> lineOutputs;
    std::array<FloatBuffer, 4> lineInputs;
};
} // namespace TandroDSP

// The reverb with per-sample delay times that follow the room size and four modulation signals.
class ShimmerReverb : public TandroDSP::Reverb
{
public:
    using TandroDSP::Reverb::Reverb;

    // As the reverb's, with linear reads on every line.
    void prepare (int channels, double rate) override;

    // Rewrites the delay times of all eight lines for the next process call: the fixed times scaled
    // by the room size (percent), plus the modulation in ms (four buffers, or null for none). The
    // early reflections' times only while they are on.
    void modulateTaps (const float* roomSize, const float* const* modulation, size_t numSamples);

    // Each line's modulation enters with this sign (1 or -1), so that a line can follow another's
    // signal upside down without a negated copy of it.
    std::array<float, lineCount> modulationPolarity { 1.0f, 1.0f, 1.0f, 1.0f };

    FloatBuffer roomScale;
};
