#pragma once

#include "ui/kit/UIView.h"

// A view whose content (a child as wide as the zoomed content) is zoomed by vertical pointer
// movement and panned by horizontal movement, keeping the part under the pointer in place.
//
// Coordinates are fractions of the view's size. After every update
// 1 <= zoom.x <= max (1, maximumZoom) and 1 - zoom.x <= offset.x <= 0, so the content always covers
// the view; the visible part of the content is [-offset / zoom, (1 - offset) / zoom].
class ZoomAndPanView : public UIView
{
public:
    ZoomAndPanView() = default;

    virtual void zoomStarted() {}
    virtual void zoomEnded() {}
    // The visible part and the anchor (the fraction under the pointer), as fractions of the content.
    virtual void visibleRangeChanged (float visibleStart, float visibleEnd, float anchor) = 0;

    // Moves from the previous pointer point to the current one: zooms by the vertical movement,
    // pans by the horizontal one, places the content and reports the visible range.
    void updateZoom();

    juce::Point<float> getOffset() const noexcept { return offset; }
    juce::Point<float> getZoom() const noexcept { return zoom; }

    float maximumZoom = 10.0f;
    float zoomSensitivity = 3.0f;

protected:
    juce::Component* content = nullptr;
    juce::Point<float> previousPoint, currentPoint;
    juce::Point<float> offset { 0.0f, 0.0f };
    juce::Point<float> zoom { 1.0f, 1.0f };
    juce::Point<float> pressScreenPosition;
};
