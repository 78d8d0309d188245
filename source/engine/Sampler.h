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

// One read head. Each channel has two that take turns at the loop seams.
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
class Sampler : public ProcessBlock
{
public:
    Sampler();

    void prepare (int channels, double rate) override;
    void reset() override;
    // Renders numFrames samples of one channel into out (overwritten).
    virtual void process (float* out, const float* gate, const float* pitch, const float* retrigger, size_t numFrames, size_t channel);
    // The read heads of channel 0 as the display last saw them; any thread.
    virtual std::vector<ReadHeadDisplay> getReadHeads() const;
    virtual void resetHead (size_t head);

    // The sample to play; the kernel sets it before every render and it stays valid through it.
    void setSample (const SampleBuffer* s) noexcept { sample = s; }

    void setLoopMode (int mode) noexcept { loopMode = mode; }
    void setSampleStart (float percent) noexcept;
    void setSampleEnd (float percent) noexcept;
    void setLoopStart (float percent) noexcept;
    void setLoopCrossfade (float percent) noexcept;
    void setReverse (bool r) noexcept { reverse = r; }

    // Publishes the read heads of channel 0 for the display; audio thread, after a sub-block.
    void publishReadHeads() noexcept;
    bool anyHeadPlaying() const noexcept;

    float rootNote = 60.0f;
    bool retriggerMode = false;
    int headsPerChannel = 2;
    const float* offsetModulation = nullptr;
    std::vector<ReadHead> heads;
    const SampleBuffer* sample = nullptr;
    int loopMode = 0;
    float sampleStart = 0.0f, sampleEnd = 100.0f, loopStart = 0.0f;
    float loopCrossfade = 0.0f;
    bool reverse = false;
    std::vector<float> previousGate;

protected:
    // Which render a sub-block went through.
    enum class Pass
    {
        plain,
        granular,
        cloud
    };

    // The buffers a render was given, by identity. Every channel of a sub-block is rendered from the
    // same ones, one channel after the other, starting with channel 0.
    struct PassInputs
    {
        Pass pass = Pass::plain;
        size_t frames = 0;
        std::array<const float*, 8> buffers {};

        bool operator== (const PassInputs& other) const noexcept
        {
            return pass == other.pass && frames == other.frames && buffers == other.buffers;
        }
    };

    // Everything besides the inputs and the channel's own state that moves the heads and grains or
    // reads the sample.
    struct Settings
    {
        const SampleBuffer* sample = nullptr;
        uint64_t length = 0;
        double fileRate = 0.0, rate = 0.0;
        const float* offsetModulation = nullptr;
        float offset = 0.0f;
        int loopMode = 0;
        float sampleStart = 0.0f, sampleEnd = 0.0f, loopStart = 0.0f, loopCrossfade = 0.0f, rootNote = 0.0f;
        bool retriggerMode = false, reverse = false;

        bool operator== (const Settings& other) const noexcept;
    };

    // A channel's heads and gates.
    struct HeadState
    {
        ReadHead first, second;
        float firstGate = 0.0f, secondGate = 0.0f;
    };

    // Sharing one sub-block's work between channels. Both channels of a voice usually hold the same
    // state and get the same inputs, and then move their heads and grains alike: only the reading of
    // the sample differs. So channel 0 keeps what it computed (positions, gains, windows) and its
    // state before and after; a later channel that starts from the same state, with the same inputs
    // and settings, only reads its own samples through what was kept and takes channel 0's new state,
    // which is exactly what its own pass would have given.
    //
    // Starts channel 0's pass (recording when another channel may replay it). With two channels it
    // may also read channel 1's samples as it goes, which the replay then takes whole.
    void beginPass (const PassInputs& inputs, size_t channel, bool readSecondChannel = true) noexcept;
    // Ends the pass begun by beginPass.
    void endPass (size_t channel) noexcept;
    // Whether channel c may replay the recorded pass; when it may, the pass counts as used by it.
    bool replays (const PassInputs& inputs, size_t channel) noexcept;
    // Whether channel c may take the recorded pass's work though not its random draws, which it
    // then makes itself (see matchesKeptWork); when it may, the pass counts as used by it.
    bool replaysWork (const PassInputs& inputs, size_t channel) noexcept;
    // In a replay: copies channel 1's samples read during channel 0's pass into out, when they were.
    bool takeSecondChannel (float* out, size_t numFrames, size_t channel) noexcept;
    // A pass whose result depends on more than state and inputs (random draws) cannot be shared.
    void unshareablePass() noexcept { passShareable = false; }
    bool recording() const noexcept { return recordingPass; }

    // Keeps channel c's state (before or after channel 0's pass), compares a channel with the state
    // kept before, and gives a channel the state kept after. Derived engines add their own state.
    virtual void keepState (size_t channel, bool after) noexcept;
    virtual bool matchesKeptState (size_t channel) const noexcept;
    virtual void takeKeptState (size_t channel) noexcept;
    // Whether channel c's state allows replaying the work of an unshareable pass: what the random
    // draws set may differ. Engines without such work have none to replay.
    virtual bool matchesKeptWork (size_t) const noexcept { return false; }

    // Whether start + k step is an exact sum for every k up to n: then the positions of a steady
    // step, which add the step one frame at a time, may be formed in any order, all at once.
    static bool stepsExact (double start, double step, size_t n) noexcept;

    // noteToHz (pitch) / rootHz for every frame, exactly.
    static void pitchRatios (const float* pitch, float rootHz, float* ratios, size_t n) noexcept;

    Settings currentSettings() const noexcept;
    void computeLoopPoints (ReadHead& head) const noexcept;
    // Moves head h over frames [from, to) and fills positions and gains for those frames; returns
    // whether the head entered its fade-out zone. With inPlaceLoop (a channel's first head only)
    // the head is a play position moving at the rates, which may be negative: it loops within the
    // loop points by itself, with no second head and no crossfade, and its gains are 1 while it
    // plays, else 0. unity is set when every gain of these frames is 1; the gains are not written
    // then.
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
    // is 1), and adds it to out.
    void readAndAdd (const float* positions, const float* weights, float* out, size_t from, size_t to, size_t channel) noexcept;
    // Two weighted reads summed into out in one pass, frame by frame in the order two readAndAdd calls
    // would add them: (out + read0 * weights0) + read1 * weights1.
    void readPairAndAdd (const float* positions0, const float* weights0, const float* positions1, const float* weights1,
                         float* out, size_t from, size_t to, size_t channel) noexcept;
    // Reads channel c of the sample at the positions of frames [from, to) into out, frame by frame.
    void readSample (const float* positions, float* out, size_t from, size_t to, size_t channel) const noexcept;
    uint64_t sampleLength() const noexcept;
    size_t firstHeadOf (size_t h) const noexcept { return h % (size_t) numChannels; }

    // Positions and gains of the first and second head run in a sub-block. Granular and cloud
    // passes run the first head only and keep their grains' read offsets in the second's.
    FloatBuffer positions, gains, secondPositions, secondGains;
    FloatBuffer rates, readOut, readFractions;
    std::unique_ptr<double[]> positionsDouble;
    std::unique_ptr<int32_t[]> readIndices, secondReadIndices;
    FloatBuffer secondReadFractions;
    size_t ratesLength = 0;
    const float* ratesPitch = nullptr;
    bool ratesConstant = false;

private:
    void computeRates (const float* pitch, size_t numFrames, size_t channel) noexcept;
    // Channel c's plain pass from what channel 0's left (see beginPass).
    void replayPlain (float* out, size_t numFrames, size_t channel);

    // What a plain pass did with each head it ran, in running order.
    struct PlainSlot
    {
        bool read = false;
        bool unity = false;
        size_t from = 0;
    };
    std::array<PlainSlot, 2> plainSlots {};

    PassInputs passInputs;
    Settings passSettings;
    HeadState keptBefore, keptAfter;
    // The channel that may replay the recorded pass next; 0 when none may.
    size_t replayChannel = 0;
    bool recordingPass = false;
    bool passShareable = false;
    // Whether the channel that may replay next may replay the whole pass or only its work.
    bool wholeReplay = false;
    // Channel 1's samples, read alongside channel 0's.
    FloatBuffer secondChannelOut;
    bool readingSecondChannel = false, secondChannelReady = false;

    // Display copies of channel 0's heads: written by the audio thread, read by the message thread.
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
