#include "ZoomAndPanView.h"

#include <algorithm>

void ZoomAndPanView::updateZoom()
{
    const float e = zoom.x;
    const float a = offset.x;

    float delta = (previousPoint.y - currentPoint.y) * e * zoomSensitivity;
    // The lower bound last, so that the zoom never falls below 1, even when the maximum is below 1.
    delta = std::max (e - maximumZoom, delta);
    delta = std::min (e - 1.0f, delta);
    const float z = e - delta;

    // The fraction of the content under the previous pointer point stays under the pointer.
    const float anchor = (previousPoint.x - a) / e;
    const float t = a + std::max (1.0f - z - a, std::min (-a, (currentPoint.x - previousPoint.x) + anchor * delta));

    offset = { t, 0.0f };
    zoom = { z, 1.0f };
    previousPoint = currentPoint;

    const float w = (float) getWidth();
    if (content != nullptr)
        content->setBounds ((int) (w * t), 0, (int) (w * z), getHeight());
    visibleRangeChanged (-t / z, (1.0f - t) / z, anchor);
}
