#pragma once

#include "Sampler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct GrainDisplay
{
    int channel = 0;
    float positionFraction = 0.0f;
    float pan = 0.0f;
    float amplitude = 0.0f;
};

// One windowed grain of a channel.
struct Grain
{
    float phase = 0.0f;         // window phase at the last frame, 0..1; above 1 once cleared
    float startPosition = 0.0f; // sample frame where the grain started
    float offset = 0.0f;        // frames read since the grain started
    float displayAmplitude = 0.0f;
    float amplitude = 0.0f;     // random level of the grain
    float pan = 0.0f;           // random, -1..1; shown only, the audio is not panned
};

// Per-sample buffers of granular playback; each may be null.
struct GranularParameters
{
    const float* speed = nullptr;          // play-position speed, -4..4; null plays at 1
    const float* grainSizeMs = nullptr;    // grain length; null is 200 ms
    const float* turbulence = nullptr;     // spray of the grain starts, 0..1 of the length
    const float* volumeSpread = nullptr;   // random level of the grains, 0..1
};

// Plays the sample as a stream of overlapping Hann-windowed grains. The first read head of each
// channel becomes the play position: it moves through the sample at its own speed, looping in
// place, and every grain starts there and reads on at the note's pitch rate. The two grains of a
// channel run half a grain apart, so their windows sum to one.
class GranularSampler : public Sampler
{
public:
    GranularSampler();

    void prepare (int channels, double rate) override;
    void resetHead (size_t head) override;

    // Renders numFrames samples of one channel in granular mode into out (overwritten).
    void processGranular (float* out, const float* gate, const float* pitch, const float* retrigger, size_t numFrames,
                          size_t channel, const GranularParameters& parameters);

    // Publishes the grains for the display; audio thread, after a sub-block. Nothing is shown
    // when show is false, when there is no sample or when no read head plays.
    void publishGrains (bool show) noexcept;
    // The grains as last published: for every grain index, one record per channel; any thread.
    std::vector<GrainDisplay> getGrains() const;

    static constexpr int grainsPerChannel = 2;
    // 0 holds a grain that runs past the end on the last frame, 1 wraps it around to the start.
    int wrapMode = 1;
    std::vector<Grain> grains;
    // Phase of each channel's grain clock, 0..1; double, so that grains keep their length exactly
    // over minutes.
    std::vector<double> grainClock;

protected:
    void keepState (size_t channel, bool after) noexcept override;
    bool matchesKeptState (size_t channel) const noexcept override;
    void takeKeptState (size_t channel) noexcept override;
    bool matchesKeptWork (size_t channel) const noexcept override;

    // Grains of channel c over frames [from, to), started at playPositions and summed into out.
    void renderGrains (float* out, const float* playPositions, size_t from, size_t to, size_t c, const float* grainSizeMs,
                       const float* turbulence, const float* volumeSpread);
    // Channel c's pass from what channel 0's left (see Sampler::beginPass).
    void replayGrains (float* out, size_t numFrames, size_t c);
    // Channel c's pass from the work channel 0's left when that pass drew grain starts or levels at
    // random: the channel draws its own, in the order its own pass would, and reads through them.
    void replayGrainWork (float* out, size_t numFrames, size_t c, const float* turbulence, const float* volumeSpread);
    // Whether grains start without random draws that reach the sound (no turbulence, no spread).
    static bool steadyGrainStarts (const float* turbulence, const float* volumeSpread, size_t numFrames) noexcept;
    // Starts the record of a pass's grain work.
    void clearGrainRecord() noexcept;
    // Grain length in ms at frame i.
    static float grainLengthMs (const float* grainSizeMs, size_t i) noexcept;
    // Pitch rates relative to the root note into pitchRates.
    void computePitchRates (const float* pitch, size_t numFrames) noexcept;

    FloatBuffer clockBuffer, clockStep, window, readSteps, pitchRates, ones;
    bool pitchRatesConstant = false;
    // Per grain of the channel: its read positions and its window times its level, kept through
    // the sub-block for the other channels.
    std::array<FloatBuffer, grainsPerChannel> grainPositions, grainWindows;

private:
    // A channel's grains and clock, kept around channel 0's pass (see Sampler::beginPass).
    struct GrainState
    {
        std::array<Grain, grainsPerChannel> grains {};
        double clock = 0.0;
        int wrapMode = 0;
    };
    GrainState grainsBefore, grainsAfter;

    // The clock of channel c over frames [from, to) into clockBuffer.
    void runClock (size_t c, size_t from, size_t to, const float* grainSizeMs) noexcept;
    // Whether the clock plus any run of n steps between lowest and highest (less whole cycles) is an
    // exact double, so that the sums may be formed in any order.
    static bool clockSumsExact (double clock, float lowest, float highest, size_t n) noexcept;
    // A grain's read offsets from its start, frames read since then: the same for every channel.
    float* grainOffsets (size_t j) noexcept { return j == 0 ? secondPositions.data : secondGains.data; }
    // Grain j over frames [from, to), from its offsets: started at the recorded starts from the d-th
    // on (d moves past them), which draw its start, level and pan, into its read positions and its
    // window times its level (grainPositions[j], grainWindows[j]).
    void placeGrain (Grain& g, size_t j, size_t from, size_t to, size_t& d, const float* playPositions,
                     const float* turbulence, const float* volumeSpread);
    // Both grains, as placed over frames [from, to), read from channel c and summed into out.
    void readGrains (float* out, size_t from, size_t to, size_t c) noexcept;
    // Starts grain g at frame i: its random start around the play position, its level and its pan,
    // drawn in this order where they are drawn at all.
    void startGrain (Grain& g, float playPosition, size_t i, const float* turbulence, const float* volumeSpread, float length) noexcept;

    // What channel 0's pass rendered: the frame ranges of its grain renders, in order, and every
    // grain start, in order, as its frame with the grain's index in the top bit.
    std::unique_ptr<std::pair<uint32_t, uint32_t>[]> grainRanges;
    size_t rangeCount = 0;
    static constexpr uint16_t grainBit = 0x8000;
    static_assert (kMaxBlockSamples <= grainBit && grainsPerChannel == 2, "a start's frame and grain share 16 bits");
    std::unique_ptr<uint16_t[]> grainStarts;
    size_t startCount = 0;
    // The play positions the grains of channel 0's pass started at, and whether the pass's work holds
    // for another channel (no head was restarted in it).
    const float* recordedPlayPositions = nullptr;
    bool workKept = false;

    // Display copies of the grains of up to two channels: written by the audio thread, read by any.
    static constexpr size_t maxShownGrains = 2 * (size_t) grainsPerChannel;
    std::array<std::array<std::atomic<float>, 3>, maxShownGrains> shownGrains {};
    std::array<std::atomic<int>, maxShownGrains> shownChannels {};
    std::atomic<int> shownGrainCount { 0 };
};
