/*
 * Reduces one channel to displayPoints values over the visible range and draws them.
 * updateDisplayBuffer lays out the frame positions, then stores either interpolated values or a
 * minimum and maximum per point. paint rebuilds the path from those values only when needsNewPath
 * is set. It draws the path grey over the whole lane, then again with a gradient clipped to the
 * sample's start and end.
 */
#include "SampleWaveform.h"

#include "dsp/VectorOps.h"
#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour outsideColour { 0xff555555 };
const juce::Colour peakColour { 0xff00b8f8 };
const juce::Colour centreColour { 0xffeee2df };
} // namespace

SampleWaveform::SampleWaveform()
    : positions (displayPoints, 0.0f), maxima (displayPoints, 0.0f), minima (displayPoints, 0.0f)
{
    // Clicks pass through to the views stacked above.
    setInterceptsMouseClicks (false, false);
    // With non-zero winding the envelope stays filled even where its upper and lower edges cross.
    path.setUsingNonZeroWinding (true);
}

void SampleWaveform::setChannel (const float* data, uint64_t numFrames) noexcept
{
    // A channel with no frames is stored as null with length 0, which is the state that paint and
    // updateDisplayBuffer skip.
    channel = numFrames > 0 ? data : nullptr;
    length = channel != nullptr ? numFrames : 0;
}

void SampleWaveform::setVisibleRange (float start, float end) noexcept
{
    // The range comes from the zoom; rounding must not let it reach outside the sample.
    visibleStart = std::clamp (start, 0.0f, 1.0f);
    // The end is clamped to at least the start; a zero-width range gives 0 frames per point and
    // takes the interpolated branch.
    visibleEnd = std::clamp (end, visibleStart, 1.0f);
}

void SampleWaveform::setSampleRange (float start, float end) noexcept
{
    sampleStart = start;
    sampleEnd = end;
}

void SampleWaveform::updateDisplayBuffer()
{
    constexpr size_t n = displayPoints;
    if (channel == nullptr || length == 0)
        return;

    const auto frames = (float) length;
    // For example, 48000 frames over the full range give 60 frames per point, while a range of 0.5
    // to 0.51 gives 0.6 and is interpolated.
    const float framesPerPoint = (visibleEnd - visibleStart) * frames / (float) n;
    if (reversed)
        vec::ramp (positions.data(), n, frames * (1.0f - visibleStart), -framesPerPoint);
    else
        vec::ramp (positions.data(), n, frames * visibleStart, framesPerPoint);

    const auto last = (int64_t) length - 1;
    // With fewer than 2 frames per point, only maxima is filled; rebuildPath then draws a single
    // line through it.
    if (framesPerPoint < 2.0f)
    {
        interpolated = true;
        for (size_t i = 0; i < n; ++i)
        {
            const double position = positions[i];
            if (position < 0.0)
                maxima[i] = channel[0];
            else if (position >= (double) last)
                maxima[i] = channel[last];
            else
            {
                const auto k = (int64_t) std::floor (position);
                const double f = position - (double) k;
                // For example, position 10.25 gives 0.75 × channel[10] + 0.25 × channel[11].
                maxima[i] = (float) ((double) channel[k] * (1.0 - f) + f * (double) channel[k + 1]);
            }
        }
        return;
    }

    interpolated = false;
    // The window is the frame count per point, truncated (60.7 becomes 60) and never longer than
    // the sample.
    const auto window = std::min ((int64_t) framesPerPoint, (int64_t) length);
    for (size_t i = 0; i < n; ++i)
    {
        // Forward the window starts at the point, reversed it ends there; either way it is kept
        // inside the sample, which float rounding of the positions could otherwise leave.
        auto k = (int64_t) std::floor (positions[i]);
        const auto first = reversed ? std::clamp (k - window, (int64_t) 0, (int64_t) length - window)
                                    : std::clamp (k, (int64_t) 0, (int64_t) length - window);
        vec::minMax (channel + first, (size_t) window, minima[i], maxima[i]);
    }
}

void SampleWaveform::resized()
{
    needsNewPath = true;
    repaint();
}

void SampleWaveform::rebuildPath()
{
    constexpr size_t n = displayPoints;
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float mid = h * 0.5f;
    const float amplitude = mid * displayGain;
    const float x0 = w * visibleStart;
    // The points cover only the visible part of the lane's width, since the window is as wide as
    // the zoomed sample.
    const float dx = (visibleEnd - visibleStart) * w / (float) n;

    path.clear();
    path.startNewSubPath (x0, mid - amplitude * maxima[0]);
    for (size_t i = 1; i < n; ++i)
        path.lineTo (x0 + (float) i * dx, mid - amplitude * maxima[i]);
    // The envelope runs along the maxima from left to right and back along the minima, closing one
    // shape.
    if (! interpolated)
    {
        for (size_t i = n; i-- > 0;)
            path.lineTo (x0 + (float) i * dx, mid - amplitude * minima[i]);
        path.closeSubPath();
    }
    needsNewPath = false;
}

void SampleWaveform::paint (juce::Graphics& g)
{
    // Without a channel the display points are those of a sample that is gone.
    if (channel == nullptr)
        return;

    if (needsNewPath)
        rebuildPath();

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float mid = h * 0.5f;
    const juce::PathStrokeType stroke (UIScaleMetrics::strokeWidth(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // Only the envelope is filled; the interpolated line is only stroked.
    const bool fill = ! interpolated && ! path.isEmpty();

    g.setColour (outsideColour);
    if (fill && ! g.getClipBounds().isEmpty())
        g.fillPath (path);
    g.strokePath (path, stroke);

    // Clips the second pass to the sample's start and end; an end before the start gives an empty
    // clip instead of a negative width.
    g.reduceClipRegion ((int) (w * sampleStart), 0, (int) (w * std::max (sampleEnd - sampleStart, 0.0f)), getHeight());
    // The gradient is vertical: the peak colour at 20% of the height above and below the centre
    // line, and the centre colour at mid-height.
    juce::ColourGradient gradient (peakColour, 0.0f, mid - 0.2f * h, peakColour, 0.0f, mid + 0.2f * h, false);
    gradient.addColour (0.5, centreColour);
    g.setGradientFill (gradient);
    if (fill && ! g.getClipBounds().isEmpty())
        g.fillPath (path);
    g.strokePath (path, stroke);
}
