#pragma once

#include "ProcessBlock.h"

#include <algorithm>
#include <array>
#include <vector>

enum class BiquadType : int
{
    lowpass = 0,
    highpass = 1,
    bandpass = 2,
    notch = 3,
    peak = 4,
    lowShelf = 5,
    highShelf = 6,
    allpass = 7,
};

// Second-order coefficients. A section computes y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, with
// ff0..ff2 = b0..b2 and fb1, fb2 = a1, a2.
struct BiquadCoefficients
{
    float sampleRate = 44100.0f;
    float fb1 = 0.0f;
    float fb2 = 0.0f;
    float ff0 = 1.0f;
    float ff1 = 0.0f;
    float ff2 = 0.0f;

    // Designs for sampleRate: resonance is Q in dB (Q = 10^(dB / 20)). The peak takes its gain from
    // gainDb; the two shelves have a fixed slope and take their gain from resonanceDb. A type outside
    // the eight leaves the coefficients as they were. Pure apart from this struct, so any thread may
    // design into a struct of its own.
    void design (float frequencyHz, float resonanceDb, float gainDb, BiquadType type) noexcept;
};

struct BiquadFilterParameters
{
    ModulatedValue frequency; // Hz
    ModulatedValue resonance; // Q in dB
    ModulatedValue gain;      // dB
};

// The memory of one second-order section on one channel.
class BiquadState
{
public:
    virtual ~BiquadState() = default;

    virtual void reset() noexcept = 0;
    // Zeroes the memory, as a fresh section has it.
    virtual void clear() noexcept = 0;
    // Runs after every chunk the section has filtered.
    virtual void afterChunk() noexcept = 0;
    // Filters in place with the given coefficients, continuing from the memory left by the last call,
    // whatever coefficients that call used.
    virtual void filter (float* samples, size_t numSamples, const BiquadCoefficients& c) noexcept = 0;
};

// Direct form I: the memory is the last two inputs and outputs, so a change of coefficients takes
// effect from the next sample without a jump in the state. It runs in double precision, which keeps
// low cutoffs at high sample rates accurate.
class DirectFormBiquadState final : public BiquadState
{
public:
    // A reset keeps the memory: only a new prepare, which makes new sections, starts from silence.
    void reset() noexcept override {}
    void clear() noexcept override { x1 = x2 = y1 = y2 = 0.0; }
    void afterChunk() noexcept override {}
    void filter (float* samples, size_t numSamples, const BiquadCoefficients& c) noexcept override;
    // Filters through this section and then through next with the same coefficients, with the result
    // and the memory of two filter calls in turn (the samples between the two are rounded to float as
    // they are there), but with the two sections computed side by side.
    void filterCascade (DirectFormBiquadState& next, float* samples, size_t numSamples,
                        const BiquadCoefficients& c) noexcept;
    // Filters a through this section and b through other with the same coefficients, each with the
    // result and memory that a filter call of its own gives, but with the two computed side by side.
    void filterPair (DirectFormBiquadState& other, float* a, float* b, size_t numSamples,
                     const BiquadCoefficients& c) noexcept;
    // filterCascade of this section and next on a, and of otherFirst and otherNext on b, with the
    // same coefficients, all four side by side: each channel gets what its own cascade gives.
    void filterCascadePair (DirectFormBiquadState& next, DirectFormBiquadState& otherFirst, DirectFormBiquadState& otherNext,
                            float* a, float* b, size_t numSamples, const BiquadCoefficients& c) noexcept;
    // Whether both memories hold the same bits, so that the same input gives the same output.
    bool sameMemory (const DirectFormBiquadState& other) const noexcept;

private:
    // Two sections' memories taken back from lanes 0 and 1 of a side-by-side loop.
    template <typename Lanes>
    static void keepLanes (DirectFormBiquadState& lane0, DirectFormBiquadState& lane1, const Lanes& in1, const Lanes& in2,
                           const Lanes& out1, const Lanes& out2) noexcept;

    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// A cascade of identical second-order sections per channel. Coefficients are designed once per chunk
// and only when frequency, resonance, gain or type changed; the filter memory carries across chunks,
// coefficient changes and reset.
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    // Creates numChannels x stages fresh sections, so the filter memory starts from silence.
    void prepare (int channels, double rate) override;
    void reset() override;
    // Zeroes the memory of every section, as a new prepare does, but without allocating: for owners
    // whose own reset must silence the filter on the audio thread.
    void clear() noexcept;
    // Frequency and resonance are read at the first sample of each chunk. Chunks are blockSize long
    // when both come from buffers, otherwise the whole call is one chunk. The frequency is held
    // inside (0, 0.49 x sample rate], and a design that would be unstable or non-finite is not
    // taken, so no parameter value can make the filter blow up. A channel that was not prepared
    // passes unchanged.
    void process (float* samples, size_t numSamples, size_t channel, const BiquadFilterParameters& parameters) override;
    // Channels 0 and 1 with the same parameters, filtered side by side: each gets exactly what
    // process on channel 0 and then on channel 1 gives it.
    void processStereo (float* left, float* right, size_t numSamples, const BiquadFilterParameters& parameters);
    // Channel 0 of two filters, each with its own parameters, side by side where their coefficients
    // agree and each filters the call as one chunk: each gets exactly what its own process gives.
    static void processSideBySide (BiquadFilter& first, float* firstSamples, const BiquadFilterParameters& firstParameters,
                                   BiquadFilter& second, float* secondSamples,
                                   const BiquadFilterParameters& secondParameters, size_t numSamples);

    // Whether two prepared channels hold the same memory in every section, and a copy of one
    // channel's memory into another: owners whose channels share an input filter it once.
    bool sameMemory (size_t channelA, size_t channelB) const noexcept;
    void copyMemory (size_t fromChannel, size_t toChannel) noexcept;

    // Lowest design frequency, as a fraction of the sample rate: about half of it is where the
    // single-precision coefficients of the resonant types stop keeping their poles inside the unit
    // circle.
    static constexpr float kMinimumFrequencyRatio = 1.0e-4f;
    static constexpr float kMaximumFrequencyRatio = 0.49f;

    BiquadType type = BiquadType::lowpass;
    int stages = 1;
    float cachedFrequency = 0.0f;
    float cachedResonance = 0.0f;
    float cachedGain = 0.0f;
    int cachedType = 0;
    bool dirty = false;
    BiquadCoefficients coefficients;

private:
    // A design kept by the index of the chunk it was made for: the channels of a block filter the
    // same chunks with the same parameters, so the later ones find the first one's designs here.
    struct Design
    {
        float frequency = 0.0f, resonance = 0.0f, gain = 0.0f, sampleRate = 0.0f;
        int type = -1;
        bool usable = false;
        BiquadCoefficients coefficients;
    };
    static constexpr size_t kRememberedDesigns = 16;

    void updateCoefficients (float frequency, float resonance, float gain, size_t chunkIndex) noexcept;
    // The design for the chunk that starts at offset, from the parameters there.
    void designChunk (const BiquadFilterParameters& parameters, size_t offset, size_t chunkIndex) noexcept
    {
        updateCoefficients (parameters.frequency.at (offset), parameters.resonance.at (offset), parameters.gain.at (offset),
                            chunkIndex);
    }
    // The length of the chunks a call of numSamples is filtered in (see process).
    size_t chunkLength (const BiquadFilterParameters& parameters, size_t numSamples) const noexcept
    {
        const bool chunked = parameters.frequency.useBuffer && parameters.resonance.useBuffer;
        return chunked ? std::max<size_t> (blockSize, 1) : numSamples;
    }
    // filterChunk (offset, length) for every chunk of a call of numSamples, each with its design in
    // place; a filterChunk that returns false ends the call.
    template <typename FilterChunk>
    void forEachChunk (const BiquadFilterParameters& parameters, size_t numSamples, FilterChunk filterChunk)
    {
        const size_t chunk = chunkLength (parameters, numSamples);
        for (size_t offset = 0; offset < numSamples; offset += chunk)
        {
            designChunk (parameters, offset, offset / chunk);
            if (! filterChunk (offset, std::min (chunk, numSamples - offset)))
                return;
        }
    }
    // A chunk of one channel through every section with the current coefficients.
    void filterSections (float* samples, size_t numSamples, size_t channel) noexcept;
    // The same on a channel of first and one of second, side by side, with first's coefficients.
    static void filterSectionsSideBySide (BiquadFilter& first, size_t firstChannel, float* a, BiquadFilter& second,
                                          size_t secondChannel, float* b, size_t numSamples) noexcept;
    size_t stageCount() const noexcept { return preparedChannels > 0 ? states.size() / (size_t) preparedChannels : 0; }
    DirectFormBiquadState& state (size_t channel, size_t stage) noexcept
    {
        return states[channel + stage * (size_t) preparedChannels];
    }
    const DirectFormBiquadState& state (size_t channel, size_t stage) const noexcept
    {
        return states[channel + stage * (size_t) preparedChannels];
    }

    // The section of channel c and stage s is element c + s x numChannels.
    std::vector<DirectFormBiquadState> states;
    int preparedChannels = 0;
    std::array<Design, kRememberedDesigns> designs {};
    // The coefficients are the design of the cached parameters; false while they are older ones
    // kept because that design was unusable (then a later channel, starting from where the one
    // before left the coefficients, need not see the same ones).
    bool coefficientsFollowDesign = false;
};
