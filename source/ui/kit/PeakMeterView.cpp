/*
 * Maps values to bar lengths and draws them. levelOf turns each shown value into a fraction, and
 * paint lays one or two bars side by side, each a faint track with the level filled over it in the
 * accent colour.
 */
#include "PeakMeterView.h"

#include "UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

float PeakMeterView::levelOf (float v) const noexcept
{
    // Example: 100 gives 0, and 60 gives (1 - 0.5) * 1.5 = 0.75. Anything up to about 46.7 reaches
    // 1 after clamping.
    if (decibels)
        return std::clamp ((1.0f - (v - 20.0f) / 80.0f) * 1.5f, 0.0f, 1.0f);
    // Negative values survive only on a vertical bipolar meter; a horizontal meter clamps to 0..1.
    return std::clamp (v, bipolar && ! horizontal ? -1.0f : 0.0f, 1.0f);
}

void PeakMeterView::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int n = stereo ? 2 : 1;
    const float c = 2.0f * UIScaleMetrics::strokeWidth();
    const auto background = accentColour.withAlpha ((juce::uint8) 0x26);

    // Across the bars: the extent they share, each bar's thickness and the offset that centres them.
    const int across = horizontal ? h : w;
    const int b = narrow ? (int) ((float) across * 0.6f) : across;
    // Example: width 100, narrow and stereo with c = 2 give b = 60, f = 29 and offset 20. The bars
    // then start at 20 and 51, with a gap of c between them.
    const float f = ((float) b - (float) (n - 1) * c) / (float) n;
    const int offset = (across - b) / 2;

    for (int i = 0; i < n; ++i)
    {
        const float start = (f + c) * (float) i + (float) offset;
        const float t = levelOf (shown[i]);
        const float fw = (float) w;
        const float fh = (float) h;
        juce::Rectangle<float> bar, level;
        if (horizontal)
        {
            bar = { 0.0f, start, fw, f };
            level = { 0.0f, start, fw * t, f };
        }
        else
        {
            // Bipolar levels fill from the middle, upward for a positive t. fromBottom fills from
            // fh * t down to the bottom edge, and otherwise the fill runs from the top down to fh
            // * t.
            bar = { start, 0.0f, f, fh };
            if (bipolar)
                level = t >= 0.0f ? juce::Rectangle<float> (start, fh / 2.0f - fh / 2.0f * t, f, fh / 2.0f * t)
                                  : juce::Rectangle<float> (start, fh / 2.0f, f, fh / 2.0f * std::abs (t));
            else if (fromBottom)
                level = { start, fh * t, f, fh * (1.0f - t) };
            else
                level = { start, 0.0f, f, fh * t };
        }
        g.setColour (background);
        g.fillRect (bar);
        g.setColour (accentColour);
        g.fillRect (level);
    }
}
