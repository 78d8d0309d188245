/*
 * Scales the base sizes by the editor's current scale and clamps each to at least one pixel.
 */
#include "UIScaleMetrics.h"

#include <algorithm>

float UIScaleMetrics::strokeWidth() noexcept
{
    const float scaled = scale() * (pageAreaFraction * strokeUnit);
    return (float) std::max (1.0, (double) scaled);
}

float UIScaleMetrics::sideMargin() noexcept
{
    const float scaled = scale() * (pageAreaFraction * margin);
    return (float) std::max (1.0, (double) scaled);
}
