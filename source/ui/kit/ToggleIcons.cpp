/*
 * Builds toggle icons by appending line drawings to the icon's stroked path and dots or arrowheads
 * to its filled path. Each icon is picked by an exact text match on its name. Most shapes are
 * given in a unit frame over the middle of the box and mapped to pixels by Frame. The loop icons
 * place their lines from the frame's edges and centre directly.
 */
#include "ToggleIcons.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
// The icon frame of a box: a runs left to right and b bottom to top over the middle of the box.
struct Frame
{
    // The frame covers 70% of the width and 50% of the height, centred. For a 100 by 40 box, left
    // is 15, right is 85, top is 10 and bottom is 30.
    Frame (float w, float h)
        : left (0.15f * w), right (0.85f * w), iconWidth (0.7f * w), top (0.25f * h), bottom (0.75f * h),
          iconHeight (0.5f * h), centreX (0.5f * w), centreY (0.5f * h)
    {
    }

    // a = 0 is the left edge and a = 1 the right edge. b = 0 is the bottom and b = 1 the top. For
    // the 100 by 40 box, at (0.5, 0.5) gives (50, 20). Values outside 0..1 land outside the frame,
    // which the filter curves use for their control points.
    juce::Point<float> at (float a, float b) const { return { left + a * iconWidth, bottom - b * iconHeight }; }

    float left, right, iconWidth, top, bottom, iconHeight, centreX, centreY;
};

// Each call opens its own subpath at the first point, so separate calls never join. This lets the
// routing branches all start from the same fork point.
void polyline (juce::Path& path, const Frame& f, std::initializer_list<std::pair<float, float>> points)
{
    bool first = true;
    for (const auto& [a, b] : points)
    {
        if (first)
            path.startNewSubPath (f.at (a, b));
        else
            path.lineTo (f.at (a, b));
        first = false;
    }
}

void dot (juce::Path& path, juce::Point<float> centre, float radius)
{
    path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void triangle (juce::Path& path, juce::Point<float> tip, juce::Point<float> c1, juce::Point<float> c2)
{
    path.addTriangle (tip, c1, c2);
}
} // namespace

bool makeToggleIcon (const juce::String& name, float width, float height, float sw, ToggleIcon& icon)
{
    const Frame f (width, height);
    auto& p = icon.stroked;
    // Radius of the routing dots, a tenth of the frame width.
    const float d = f.iconWidth / 10.0f;
    // Half-size of the arrowheads, 40% of the frame height.
    const float e = 0.4f * f.iconHeight;

    if (name == "sin")
    {
        p.startNewSubPath (f.at (0.0f, 0.5f));
        // The 200 points are appended after the starting point and step a from 0 to 0.995. The
        // sine's argument reaches about 6.33 radians, so the curve makes almost one whole cycle
        // around the frame's middle line.
        for (int i = 0; i < 200; ++i)
        {
            const float a = (float) i / 200.0f;
            p.lineTo (f.at (a, 0.5f + 0.5f * std::sin (a / 0.1570796326795f)));
        }
    }
    else if (name == "tri")
        polyline (p, f, { { 0.0f, 0.5f }, { 0.25f, 1.0f }, { 0.75f, 0.0f }, { 1.0f, 0.5f } });
    else if (name == "saw")
        polyline (p, f, { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } });
    else if (name == "isaw")
        polyline (p, f, { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } });
    else if (name == "sqr")
        polyline (p, f, { { 0.0f, 0.5f }, { 0.0f, 1.0f }, { 0.5f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 0.5f } });
    else if (name == "rand")
    {
        // A sample-and-hold staircase on whole pixels.
        p.startNewSubPath (f.at (0.0f, 0.5f));
        const int heights[] = { 400, 753, 104, 333, 912, 543 };
        for (int k = 0; k < 6; ++k)
        {
            // Each step's height is its table entry in thousandths of the frame height, which is
            // truncated first. The product is truncated again toward zero before it is measured up
            // from the bottom.
            const float y = f.bottom + std::trunc (std::trunc (-f.iconHeight) * (float) heights[k] / 1000.0f);
            // Each of the six steps is a horizontal run one sixth of the frame wide, with its x
            // ends truncated. The lineTo from the previous level makes the vertical riser.
            p.lineTo (std::trunc (f.left + (float) k * f.iconWidth / 6.0f), y);
            p.lineTo (std::trunc (f.left + (float) (k + 1) * f.iconWidth / 6.0f), y);
        }
    }
    else if (name == "lowpass")
    {
        polyline (p, f, { { 0.0f, 0.75f }, { 0.4f, 0.75f } });
        // A control point at b = 1.5 lets the curve rise above the 0.75 level before it falls to
        // the bottom-right corner, drawing a resonant peak.
        p.cubicTo (f.at (0.69f, 0.75f), f.at (0.7f, 1.5f), f.at (1.0f, 0.0f));
    }
    else if (name == "hipass")
    {
        p.startNewSubPath (f.at (0.0f, 0.0f));
        p.cubicTo (f.at (0.3f, 1.5f), f.at (0.29f, 0.75f), f.at (0.6f, 0.75f));
        p.lineTo (f.at (1.0f, 0.75f));
    }
    else if (name == "bandpass")
    {
        polyline (p, f, { { 0.0f, 0.0f }, { 0.25f, 0.0f } });
        p.cubicTo (f.at (0.5f, 1.15f), f.at (0.5f, 1.15f), f.at (0.75f, 0.0f));
        p.lineTo (f.at (1.0f, 0.0f));
    }
    else if (name == "notch")
    {
        polyline (p, f, { { 0.0f, 0.75f }, { 0.35f, 0.75f } });
        // The control points at b = -0.15 pull the dip below the frame's bottom edge.
        p.cubicTo (f.at (0.5f, -0.15f), f.at (0.5f, -0.15f), f.at (0.65f, 0.75f));
        p.lineTo (f.at (1.0f, 0.75f));
    }
    else if (name == "lowshelf")
    {
        polyline (p, f, { { 0.0f, 0.35f }, { 0.25f, 0.35f } });
        p.cubicTo (f.at (0.5f, 0.35f), f.at (0.5f, 0.75f), f.at (0.75f, 0.75f));
        p.lineTo (f.at (1.0f, 0.75f));
    }
    else if (name == "stop")
        polyline (p, f, { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.2f, 0.0f }, { 0.8f, 0.0f }, { 0.8f, 1.0f }, { 1.0f, 1.0f } });
    else if (name == "rampUpAndDown")
        polyline (p, f, { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.4f, 0.0f }, { 0.6f, 0.0f }, { 0.8f, 1.0f }, { 1.0f, 1.0f } });
    else if (name == "rampDown")
        polyline (p, f, { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.5f, 0.0f }, { 0.8f, 0.0f }, { 0.8f, 1.0f }, { 1.0f, 1.0f } });
    else if (name == "rampUp")
        polyline (p, f, { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.2f, 0.0f }, { 0.5f, 0.0f }, { 0.8f, 1.0f }, { 1.0f, 1.0f } });
    else if (name == "serial")
    {
        polyline (p, f, { { 1.0f, 0.5f }, { 0.5f, 0.5f } });
        for (int i = 0; i < 4; ++i)
        {
            // The four branches fan out to b = 0.125, 0.375, 0.625 and 0.875 from the fork at the
            // middle.
            const float b = ((float) i + 0.5f) / 4.0f;
            polyline (p, f, { { 0.5f, 0.5f }, { 0.25f, b }, { 0.0f, b } });
        }
        dot (icon.filled, f.at (0.75f, 0.5f), d);
    }
    else if (name == "parallel2")
    {
        polyline (p, f, { { 1.0f, 0.5f }, { 0.75f, 0.5f } });
        for (int i = 0; i < 2; ++i)
        {
            const float b = ((float) i + 0.5f) / 2.0f;
            polyline (p, f, { { 0.75f, 0.5f }, { 0.5f, b }, { 0.25f, b } });
            for (int j = 0; j < 2; ++j)
            {
                // Each of the two branches, at b = 0.25 and b = 0.75, splits again 0.125 above and
                // below itself. This gives four ends at the same heights as the serial icon.
                const float bj = b + ((float) j - 0.5f) / 4.0f;
                polyline (p, f, { { 0.25f, b }, { 1.0f / 6.0f, bj }, { 0.0f, bj } });
            }
            dot (icon.filled, f.at (0.5f, b), d);
        }
    }
    else if (name == "parallel4")
    {
        polyline (p, f, { { 1.0f, 0.5f }, { 0.75f, 0.5f } });
        for (int i = 0; i < 4; ++i)
        {
            const float b = ((float) i + 0.5f) / 4.0f;
            polyline (p, f, { { 0.75f, 0.5f }, { 0.5f, b }, { 0.0f, b } });
            dot (icon.filled, f.at (0.25f, b), d);
        }
    }
    else if (name == "forward")
    {
        p.startNewSubPath (f.left, f.centreY);
        p.lineTo (f.right, f.centreY);
        p.startNewSubPath (f.right, f.top);
        p.lineTo (f.right, f.bottom);
        triangle (icon.filled, { f.right, f.centreY }, { f.right - e, f.centreY - e }, { f.right - e, f.centreY + e });
    }
    else if (name == "forward/forward" || name == "forward/backward")
    {
        const float y1 = f.centreY - e, y2 = f.centreY + e;
        const bool backward = name == "forward/backward";
        p.startNewSubPath (f.left, y1);
        // The shaft stops one stroke width short of the arrowhead's tip, so the flat stroke end
        // stays behind the point.
        p.lineTo (f.right - sw, y1);
        p.startNewSubPath (backward ? f.left + sw : f.left, y2);
        p.lineTo (backward ? f.right : f.right - sw, y2);
        // The upper arrowhead points right with its tip on y1, and its base runs from centreY - 2e
        // to centreY. The lower one mirrors it about centreY and points left when backward is set.
        triangle (icon.filled, { f.right, y1 }, { f.right - e, f.centreY }, { f.right - e, f.centreY - 2.0f * e });
        if (backward)
            triangle (icon.filled, { f.left, y2 }, { f.left + e, f.centreY }, { f.left + e, f.centreY + 2.0f * e });
        else
            triangle (icon.filled, { f.right, y2 }, { f.right - e, f.centreY }, { f.right - e, f.centreY + 2.0f * e });
    }
    else
        return false;

    return true;
}
