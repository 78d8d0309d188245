/*
 * Stores the latest read-head and grain lists and draws them; neither the view nor any child takes
 * mouse clicks.
 */
#include "SampleReadHeadsView.h"

#include "ui/kit/UIScaleMetrics.h"

namespace
{
// A gain or amplitude of 0 or less is invisible, 1 or more opaque.
float opacity (float level)
{
    return juce::jlimit (0.0f, 1.0f, level);
}
} // namespace

SampleReadHeadsView::SampleReadHeadsView()
{
    setInterceptsMouseClicks (false, false);
}

void SampleReadHeadsView::resized()
{
    repaint();
}

void SampleReadHeadsView::setReadHeads (std::vector<ReadHeadDisplay> newReadHeads, std::vector<GrainDisplay> newGrains)
{
    // The repaint is skipped only when both the old and the new lists are empty, so the frame that
    // clears the last heads is still drawn.
    if (readHeads.empty() && grains.empty() && newReadHeads.empty() && newGrains.empty())
        return;
    readHeads = std::move (newReadHeads);
    grains = std::move (newGrains);
    repaint();
}

void SampleReadHeadsView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();

    for (const auto& head : readHeads)
    {
        g.setColour (juce::Colours::white.withAlpha (opacity (head.gain)));
        const float x = w * head.positionFraction;
        g.drawLine (x, 0.0f, x, h, 1.5f * s);
    }

    // Zero channels would divide by zero, so only the read heads are drawn then.
    if (channelCount < 1)
        return;
    // Lanes are whole pixels: height 301 with 2 channels gives 150. A grain in channel 1 with pan
    // 0 sits at 225, and pan 1 moves it down 60 to 285.
    const auto lane = (float) ((uint64_t) getHeight() / channelCount);
    const float diameter = 10.0f * s;
    for (const auto& grain : grains)
    {
        const float x = w * grain.positionFraction;
        const float y = ((float) grain.channel + 0.5f) * lane + grain.pan * lane * 0.4f;
        g.setColour (juce::Colours::white.withAlpha (opacity (grain.amplitude)));
        g.fillEllipse (x - 0.5f * diameter, y - 0.5f * diameter, diameter, diameter);
    }
}
