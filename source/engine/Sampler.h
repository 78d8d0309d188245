#pragma once

#include "dsp/ProcessBlock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct SampleBuffer;

struct ReadHeadDisplay
{
    float positionFraction = 0.0f;
    float gain = 0.0f;
};

// One read head. A voice has two that take turns at the loop seams.
struct ReadHead
{
    double position = 0.0;
    bool backward = false;
    bool enteredLoop = false;
    bool crossfading = false;
    float crossfadeStartFrame = 0.0f;
    bool playing = true;
    double start = 0.0, end = 0.0, loopStart = 0.0;
    float crossfadePercent = 0.0f;
    double loopLength = 0.0;
    float displayGain = 0.0f;
};

// Plays the sample for one voice at a pitch-dependent rate between start and end, optionally
// looping (forward or ping-pong) with an equal-power crossfade at the seams.
//
// The voice's two read heads serve every channel: they move once per sub-block, and each channel
// reads its own samples at their positions.
class Sampler : public ProcessBlock
{
public:
    Sampler();

    void prepare (int channels, double rate) override;
    void reset() override;
    // Moves the heads over numFrames and renders channel 0 into left and, when right is not null,
    // channel 1 into right (both overwritten).
    void processStereo (float* left, float* right, const float* gate, const float* pitch, const float* retrigger,
                        size_t numFrames);
    // One channel at a time: channel 0 moves the heads as processStereo does and renders itself;
    // a later channel of the same sub-block reads its own samples at the positions channel 0's call
    // moved the heads through (its inputs are those of channel 0's call).
    void process (float* out, const float* gate, const float* pitch, const float* retrigger, size_t numFrames, size_t channel);
    // The read heads as the display last saw them; any thread.
    std::vector<ReadHeadDisplay> getReadHeads() const;
    // Puts head 0 (the first) or head 1 (the second) back to its starting point.
    virtual void resetHead (size_t head);

    // The sample to play; the kernel sets it before every render and it stays valid through it.
    void setSample (const SampleBuffer* s) noexcept { sample = s; }

    void setLoopMode (int mode) noexcept { loopMode = mode; }
    void setSampleStart (float percent) noexcept;
    void setSampleEnd (float percent) noexcept;
    void setLoopStart (float percent) noexcept;
    void setLoopCrossfade (float percent) noexcept;
    void setReverse (bool r) noexcept { reverse = r; }

    // Publishes the read heads for the display; audio thread, after a sub-block.
    void publishReadHeads() noexcept;
    bool anyHeadPlaying() const noexcept;

    float rootNote = 60.0f;
    bool retriggerMode = false;
    const float* offsetModulation = nullptr;
    // The first head and the second.
    std::vector<ReadHead> heads;
    const SampleBuffer* sample = nullptr;
    int loopMode = 0;
    float sampleStart = 0.0f, sampleEnd = 100.0f, loopStart = 0.0f;
    float loopCrossfade = 0.0f;
    bool reverse = false;
    // The gate each head saw last.
    std::vector<float> previousGate;

protected:
    // Whether start + k step is an exact sum for every k up to n: then the positions of a steady
    // step, which add the step one frame at a time, may be formed in any order, all at once.
    static bool stepsExact (double start, double step, size_t n) noexcept;

    // noteToHz (pitch) / rootHz for every frame, exactly.
    static void pitchRatios (const float* pitch, float rootHz, float* ratios, size_t n) noexcept;

    void computeLoopPoints (ReadHead& head) const noexcept;
    // Moves head h over frames [from, to) and fills positions and gains for those frames; returns
    // whether the head entered its fade-out zone. With inPlaceLoop (the first head only) the head
    // is a play position moving at the rates, which may be negative: it loops within the loop
    // points by itself, with no second head and no crossfade, and its gains are 1 while it plays,
    // else 0. unity is set when every gain of these frames is 1; the gains are not written then.
    bool advanceReadHead (size_t h, size_t from, size_t to, const float* gate, const float* retrigger, bool inPlaceLoop,
                          float* headPositions, float* headGains, bool& unity);
    // Whether frames [from, to) hold neither a note start nor a retrigger pulse for a head whose
    // previous gate was gateBefore.
    static bool eventFree (size_t from, size_t to, const float* gate, const float* retrigger, float gateBefore) noexcept;
    // The head's positions over frames [from, to) as doubles, moved by the rates alone.
    void stepPositions (const ReadHead& head, size_t from, size_t to, double rateRatio) noexcept;
    // The per-frame seam and end rules for a head that meets no event in these frames, over the
    // positions stepPositions left; returns whether it entered its fade-out zone.
    bool passSeams (size_t h, size_t from, size_t to, float* headPositions, float* headGains) noexcept;
    // Returns whether the stretch was steady: every gain 1, and the gains not written.
    bool advanceInPlace (size_t h, size_t from, size_t to, const float* gate, const float* retrigger, float* headPositions,
                         float* headGains);
    // advanceInPlace's shortcut for a stretch where nothing but the steady step happens; false
    // (and nothing done) otherwise.
    bool advanceInPlaceSteadily (size_t h, size_t from, size_t to, const float* gate, const float* retrigger,
                                 float* headPositions);
    // Reads channel c of the sample at the positions of frames [from, to), times the weights (none
    // is 1), and adds it to out; with second not null, channel c + 1 alike into second.
    void readAndAdd (const float* positions, const float* weights, float* out, float* second, size_t from, size_t to,
                     size_t channel) noexcept;
    // Two weighted reads summed into out in one pass, frame by frame in the order two readAndAdd calls
    // would add them: (out + read0 * weights0) + read1 * weights1; with second not null, channel
    // c + 1 alike into second.
    void readPairAndAdd (const float* positions0, const float* weights0, const float* positions1, const float* weights1,
                         float* out, float* second, size_t from, size_t to, size_t channel) noexcept;
    // Reads channel c of the sample at the positions of frames [from, to) into out, frame by frame.
    void readSample (const float* positions, float* out, size_t from, size_t to, size_t channel) const noexcept;
    uint64_t sampleLength() const noexcept;

    // Positions and gains of the first and second head run in a sub-block. Granular and cloud
    // passes run the first head only and keep their grains' read offsets in the second's.
    FloatBuffer positions, gains, secondPositions, secondGains;
    FloatBuffer rates, readOut, readFractions;
    std::unique_ptr<double[]> positionsDouble;
    std::unique_ptr<int32_t[]> readIndices, secondReadIndices;
    FloatBuffer secondReadFractions;
    bool ratesConstant = false;

private:
    void computeRates (const float* pitch, size_t numFrames) noexcept;
    // Reads channel c (and c + 1 into second, when not null) through the heads' last sub-block.
    void readHeads (float* out, float* second, size_t numFrames, size_t channel) noexcept;

    // What the last sub-block did with each head it ran, in running order: whether it read the
    // sample, whether every gain was 1, and from which frame.
    struct HeadRead
    {
        bool read = false;
        bool unity = false;
        size_t from = 0;
    };
    std::array<HeadRead, 2> headReads {};

    // Display copies of the heads: written by the audio thread, read by the message thread.
    std::array<std::atomic<float>, 4> shownHeads {};
    std::atomic<int> shownHeadCount { 0 };
};

// One-pass loops of this block alone.
namespace SamplerPositions
{
// Whole and fractional parts of positions for table reads, fraction = position - whole: NaN and
// positions at or below 0 give 0; positions must lie below 2^31.
inline void splitPositions (const float* a, std::int32_t* whole, float* fraction, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        // The position's bits masked by the comparison: a select the compiler keeps in vector form
        // where a conditional would become a branch.
        std::int32_t bits;
        std::memcpy (&bits, a + i, sizeof (bits));
        bits &= -(std::int32_t) (a[i] > 0.0f);
        float p;
        std::memcpy (&p, &bits, sizeof (p));
        const auto k = (std::int32_t) p;
        whole[i] = k;
        fraction[i] = p - (float) k;
    }
}
} // namespace SamplerPositions
