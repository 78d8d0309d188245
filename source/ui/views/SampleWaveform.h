#pragma once

#include "ui/kit/UIView.h"

#include <cstdint>
#include <vector>

// One channel of the sample, reduced to 800 display points over the visible range: a line through
// interpolated samples when fewer than two frames fall on a point, otherwise an envelope between
// each point's largest and smallest sample. Grey outside the sample's start and end, a gradient
// inside; scaled by the display gain and mirrored when reversed.
//
// The channel data is not owned. Its owner may rewrite it after handing it over (a recording that
// starts over, a second change of sample before the display has caught up); the display then
// misdraws until the next hand-over reaches it a tick later, and nothing else happens, since every
// read stays inside the length it was given.
class SampleWaveform : public UIView
{
public:
    static constexpr uint64_t displayPoints = 800;

    SampleWaveform();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Recomputes the display points from the channel, the reverse flag and the visible range.
    // Does nothing without a channel or frames.
    void updateDisplayBuffer();

    // The fields below are set by the sample view; a change of channel, reverse flag, gain or
    // visible range needs updateDisplayBuffer (where it says so) and a new path.
    // A null channel or no frames leave the waveform with no channel: it draws nothing.
    void setChannel (const float* data, uint64_t numFrames) noexcept;
    void setVisibleRange (float start, float end) noexcept;
    void setSampleRange (float start, float end) noexcept;

    const float* getChannel() const noexcept { return channel; }
    uint64_t getLength() const noexcept { return length; }
    float getVisibleStart() const noexcept { return visibleStart; }
    float getVisibleEnd() const noexcept { return visibleEnd; }
    float getSampleStart() const noexcept { return sampleStart; }
    float getSampleEnd() const noexcept { return sampleEnd; }
    bool isInterpolated() const noexcept { return interpolated; }
    const std::vector<float>& getPositions() const noexcept { return positions; }
    const std::vector<float>& getMaxima() const noexcept { return maxima; }
    const std::vector<float>& getMinima() const noexcept { return minima; }

    // Linear, from SampleGain.
    float displayGain = 1.0f;
    bool reversed = false;
    // Set by whoever changes what is shown; the container's refresh repaints and clears it.
    bool needsRepaint = false;
    // Paint rebuilds the path and clears it.
    bool needsNewPath = true;

private:
    void rebuildPath();

    const float* channel = nullptr;
    uint64_t length = 0;
    std::vector<float> positions, maxima, minima;
    bool interpolated = false;
    float visibleStart = 0.0f, visibleEnd = 1.0f;
    float sampleStart = 0.0f, sampleEnd = 1.0f;
    juce::Path path;
};
