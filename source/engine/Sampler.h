#pragma once

#include "../dsp/ProcessBlock.h"

#include <array>
#include <atomic>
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
    void computeLoopPoints (ReadHead& head) const noexcept;
    // Moves head h over frames [from, to) and fills positions and gains for those frames; returns
    // whether the head entered its fade-out zone. With inPlaceLoop (a channel's first head only)
    // the head is a play position moving at the rates, which may be negative: it loops within the
    // loop points by itself, with no second head and no crossfade, and its gains are 1 while it
    // plays, else 0.
    bool advanceReadHead (size_t h, size_t from, size_t to, const float* gate, const float* retrigger, bool inPlaceLoop);
    // The common case of a playing head that meets no event, seam or end in these frames.
    bool advanceSteadily (ReadHead& head, size_t from, size_t to, const float* gate, const float* retrigger, double rateRatio,
                          float gateBefore) noexcept;
    void advanceInPlace (size_t h, size_t from, size_t to, const float* gate, const float* retrigger);
    // advanceInPlace's shortcut for a stretch where nothing but the steady step happens; false
    // (and nothing done) otherwise.
    bool advanceInPlaceSteadily (size_t h, size_t from, size_t to, const float* gate, const float* retrigger);
    // Reads channel c of the sample at the positions of frames [from, to) into out.
    void readSample (const float* positions, float* out, size_t from, size_t to, size_t channel) const noexcept;
    uint64_t sampleLength() const noexcept;
    size_t firstHeadOf (size_t h) const noexcept { return h % (size_t) numChannels; }

    FloatBuffer positions, rates, gains, readOut;
    std::unique_ptr<double[]> positionsDouble;
    size_t ratesLength = 0;
    const float* ratesPitch = nullptr;

private:
    // Display copies of channel 0's heads: written by the audio thread, read by the message thread.
    std::array<std::atomic<float>, 4> shownHeads {};
    std::atomic<int> shownHeadCount { 0 };
};
