#pragma once

// Editor-wide size values. The editor writes them on the message thread: its default and current
// heights, and the units and band heights in pixels at the default height (one unit is a 360th of
// it). Every line width, margin and font height of the kit derives from them at paint and layout
// time, so the whole editor scales with its height. Before an editor writes them they are all 1,
// and they keep the last values an editor wrote after it closes.
struct UIScaleMetrics
{
    static inline float referenceHeight = 1.0f;
    static inline float currentHeight = 1.0f;
    static inline float strokeUnit = 1.0f;
    static inline float fontUnit = 1.0f;
    static inline float margin = 1.0f;
    static inline float headerHeight = 1.0f;
    static inline float pageSelectorHeight = 1.0f;
    static inline float keyboardHeight = 1.0f;
    static inline float pageAreaFraction = 1.0f;

    // All of the values at once: what an editor keeps of its own and writes back before it lays
    // out or paints, so that two open editors of different sizes each draw at their own scale.
    struct Values
    {
        float referenceHeight, currentHeight, strokeUnit, fontUnit, margin, headerHeight, pageSelectorHeight,
            keyboardHeight, pageAreaFraction;
    };
    static Values capture() noexcept
    {
        return { referenceHeight, currentHeight, strokeUnit, fontUnit, margin, headerHeight, pageSelectorHeight,
                 keyboardHeight, pageAreaFraction };
    }
    static void apply (const Values& v) noexcept
    {
        referenceHeight = v.referenceHeight;
        currentHeight = v.currentHeight;
        strokeUnit = v.strokeUnit;
        fontUnit = v.fontUnit;
        margin = v.margin;
        headerHeight = v.headerHeight;
        pageSelectorHeight = v.pageSelectorHeight;
        keyboardHeight = v.keyboardHeight;
        pageAreaFraction = v.pageAreaFraction;
    }

    // currentHeight / referenceHeight.
    static float scale() noexcept { return currentHeight / referenceHeight; }

    // The scaled line width, never below one pixel.
    static float strokeWidth() noexcept;
    static float halfStrokeWidth() noexcept { return 0.5f * strokeWidth(); }

    // The scaled side margin of a container, never below one pixel.
    static float sideMargin() noexcept;
    // Twice the side margin: the top and bottom margins of a container.
    static float doubleMargin() noexcept { return 2.0f * sideMargin(); }
};
