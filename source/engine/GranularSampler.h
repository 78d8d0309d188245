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

// Plays the sample as a stream of overlapping Hann-windowed grains. The first read head becomes
// the play position: it moves through the sample at its own speed, looping in place, and every
// grain starts there and reads on at the note's pitch rate. The two grains of a channel run half a
// grain apart, so their windows sum to one.
//
// The play position, the grain clock and the grains' windows and read offsets serve every channel:
// they move once per sub-block (moveGranular, or CloudSampler::moveCloud). Each channel then plays
// its own grains over them (playGrains): it draws its own random starts, levels and pans, in the
// order of its grains' starts, and reads its own samples.
class GranularSampler : public Sampler
{
public:
    GranularSampler();

    void prepare (int channels, double rate) override;
    void resetHead (size_t head) override;

    // Moves the play position and the grains over numFrames, for every channel; draws nothing.
    void moveGranular (const float* gate, const float* pitch, const float* retrigger, size_t numFrames,
                       const GranularParameters& parameters);
    // Channel c's grains over the frames moved last, into out (overwritten). With second not null,
    // channel c + 1 is read alongside into second when its grains are bound to play exactly as
    // channel c's (no random start or level in these frames, and the same grains so far): then the
    // call returns true, and channel c + 1 takes its grains with followGrains instead of playing
    // them.
    bool playGrains (float* out, float* second, size_t c, const float* turbulence, const float* volumeSpread);
    // For a channel read alongside the one before it (see playGrains): takes that channel's grains
    // and draws its own pans, as playing its grains would have.
    void followGrains (size_t c) noexcept;

    // One channel at a time: channel 0 moves the grains (moveGranular) and plays its own; a later
    // channel of the same sub-block plays its own grains over what channel 0's call moved (its other
    // inputs are those of channel 0's call).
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
    // Grain j of channel c at c + j x channels. Their phases and offsets move alike on every
    // channel; their starts, levels and pans are the channel's own draws.
    std::vector<Grain> grains;
    // Phase of the grain clock, 0..1; double, so that grains keep their length exactly over minutes.
    double grainClock = 0.0;

protected:
    // Moves the grains over frames [from, to) of the sub-block, to start at playPositions: the
    // clock, the grains' starts, read offsets and windows.
    void moveGrains (const float* playPositions, size_t from, size_t to, const float* grainSizeMs);
    // Whether grains start without random draws that reach the sound (no turbulence, no spread).
    static bool steadyGrainStarts (const float* turbulence, const float* volumeSpread, size_t numFrames) noexcept;
    // Starts a sub-block's moves.
    void startMoving (size_t numFrames) noexcept;
    // Grain length in ms at frame i.
    static float grainLengthMs (const float* grainSizeMs, size_t i) noexcept;
    // Pitch rates relative to the root note into pitchRates.
    void computePitchRates (const float* pitch, size_t numFrames) noexcept;

    FloatBuffer clockBuffer, clockStep, window, readSteps, pitchRates, ones;
    bool pitchRatesConstant = false;
    // Per grain of the channel being played: its read positions and its window times its level.
    std::array<FloatBuffer, grainsPerChannel> grainPositions, grainWindows;

private:
    // The clock over frames [from, to) into clockBuffer.
    void runClock (size_t from, size_t to, const float* grainSizeMs) noexcept;
    // Whether the clock plus any run of n steps between lowest and highest (less whole cycles) is an
    // exact double, so that the sums may be formed in any order.
    static bool clockSumsExact (double clock, float lowest, float highest, size_t n) noexcept;
    // A grain's read offsets from its start, frames read since then: the same for every channel.
    float* grainOffsets (size_t j) noexcept { return j == 0 ? secondPositions.data : secondGains.data; }
    // Grain j over frames [from, to), from its offsets: started at the sub-block's starts from the
    // d-th on (d moves past them), which draw its start, level and pan, into its read positions and
    // its window times its level (grainPositions[j], grainWindows[j]).
    void placeGrain (Grain& g, size_t j, size_t from, size_t to, size_t& d, const float* playPositions,
                     const float* turbulence, const float* volumeSpread);
    // Both grains, as placed over frames [from, to), read from channel c (and c + 1 into second,
    // when not null) and summed into out.
    void readGrains (float* out, float* second, size_t from, size_t to, size_t c) noexcept;
    // Starts grain g at frame i: its random start around the play position, its level and its pan,
    // drawn in this order where they are drawn at all.
    static void startGrain (Grain& g, float playPosition, size_t i, const float* turbulence, const float* volumeSpread,
                            float length) noexcept;
    // Whether channels a and b hold the same grains (their pans aside, which play no part).
    bool grainsAlike (size_t a, size_t b) const noexcept;

    // The sub-block's moves: its length, the frame ranges the grains sounded in, in order, and every
    // grain start, in order, as its frame with the grain's index in the top bit.
    size_t movedFrames = 0;
    std::unique_ptr<std::pair<uint32_t, uint32_t>[]> grainRanges;
    size_t rangeCount = 0;
    static constexpr uint16_t grainBit = 0x8000;
    static_assert (kMaxBlockSamples <= grainBit && grainsPerChannel == 2, "a start's frame and grain share 16 bits");
    std::unique_ptr<uint16_t[]> grainStarts;
    size_t startCount = 0;
    // The play positions the grains started at.
    const float* movedPlayPositions = nullptr;
    // While moving, a restart of the grains leaves their starts and levels to the channels, which
    // still play the ranges before it: clearedAtEnd tells them that no range came after it.
    bool moving = false, clearedAtEnd = false;

    // Display copies of the grains of up to two channels: written by the audio thread, read by any.
    static constexpr size_t maxShownGrains = 2 * (size_t) grainsPerChannel;
    std::array<std::array<std::atomic<float>, 3>, maxShownGrains> shownGrains {};
    std::array<std::atomic<int>, maxShownGrains> shownChannels {};
    std::atomic<int> shownGrainCount { 0 };
};
