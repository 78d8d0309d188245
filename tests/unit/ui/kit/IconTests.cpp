/*
 * Checks the vector icons the UI kit draws: toggle icons that makeToggleIcon builds into a stroked
 * and a filled path, and the knob icons that SliderLookAndFeel::drawKnobIcon leaves in its
 * iconPath. The helpers flatten a path into its elements' end points, so tests can compare exact
 * coordinates instead of pixels. waveformPoints draws one knob icon for a given slider value into
 * a scratch image and returns only those points. Each test builds its own look-and-feel, slider
 * and image, so no state carries from one test to the next.
 */
#include "support/UiTestSupport.h"
#include "ui/kit/SliderLookAndFeel.h"
#include "ui/kit/ToggleIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One path element, reduced to its kind and the point where it ends, so a test can check each
// segment's position in order.
struct PathElement
{
    juce::Path::Iterator::PathElementType type;
    juce::Point<float> end;
};

// The result has one entry per element in path order, so its size counts moves, lines and curves
// together.
std::vector<PathElement> elementsOf (const juce::Path& path)
{
    std::vector<PathElement> elements;
    juce::Path::Iterator it (path);
    while (it.next())
        elements.push_back ({ it.elementType, { it.x3, it.y3 } });
    // Lines and starts keep their point in x1, y1; curves end at x3, y3 (quadratics at x2, y2).
    juce::Path::Iterator again (path);
    // i indexes the first pass's results; both iterators walk the same path, so the two passes
    // stay in step.
    size_t i = 0;
    while (again.next())
    {
        auto& e = elements[i++];
        if (again.elementType == juce::Path::Iterator::startNewSubPath || again.elementType == juce::Path::Iterator::lineTo)
            e.end = { again.x1, again.y1 };
        else if (again.elementType == juce::Path::Iterator::quadraticTo)
            e.end = { again.x2, again.y2 };
    }
    return elements;
}

// The knob's waveform icon at a value: the 41 points from left to right.
std::vector<juce::Point<float>> waveformPoints (const std::string& iconName, double value, float w = 100.0f, float h = 100.0f)
{
    SliderLookAndFeel lookAndFeel;
    lookAndFeel.iconName = iconName;
    juce::Slider slider;
    // A 0..1 range makes value the slider's proportion directly.
    slider.setRange (0.0, 1.0);
    slider.setValue (value, juce::dontSendNotification);
    // The image only gives the Graphics context a target; the test reads the path the
    // look-and-feel builds, not the pixels.
    juce::Image image (juce::Image::ARGB, (int) w, (int) h, true);
    juce::Graphics g (image);
    lookAndFeel.drawKnobIcon (g, 0.0f, 0.0f, w, h, slider);
    std::vector<juce::Point<float>> points;
    for (const auto& e : elementsOf (lookAndFeel.iconPath))
        points.push_back (e.end);
    return points;
}
} // namespace

// At scale 1 in a 50 by 40 box, the opening move at x 7.5 is the only point allowed a fractional
// coordinate. From element 1 on, every x and y must be a whole number, and the staircase ends at x
// 42.
TEST (UiKitIcons, RandIsAStaircaseOnWholePixels)
{
    ToggleIcon icon;
    ASSERT_TRUE (makeToggleIcon ("rand", 50.0f, 40.0f, 1.0f, icon));
    const auto elements = elementsOf (icon.stroked);
    ASSERT_EQ (elements.size(), 13u);
    EXPECT_EQ (elements[0].type, juce::Path::Iterator::startNewSubPath);
    EXPECT_NEAR (elements[0].end.x, 7.5f, 1.0e-4f);
    EXPECT_NEAR (elements[0].end.y, 20.0f, 1.0e-4f);
    EXPECT_EQ (elements[1].end, juce::Point<float> (7.0f, 22.0f));
    EXPECT_EQ (elements[2].end, juce::Point<float> (13.0f, 22.0f));
    EXPECT_EQ (elements[12].end.x, 42.0f) << "the last step ends at the icon's right edge";
    for (size_t i = 1; i < elements.size(); ++i)
        EXPECT_EQ (elements[i].end.x, std::trunc (elements[i].end.x));
    for (size_t i = 1; i < elements.size(); ++i)
        EXPECT_EQ (elements[i].end.y, std::trunc (elements[i].end.y));
}

// Every listed name must return true and give a non-empty stroked path whose bounds lie inside the
// 60 by 40 box. Names that differ in case or spelling, or are empty, must return false and leave
// both paths empty.
TEST (UiKitIcons, EveryNamedToggleIconDrawsInsideItsBoxAndOthersDrawNothing)
{
    const char* names[] = { "sin", "tri", "saw", "isaw", "sqr", "rand", "lowpass", "hipass", "bandpass", "notch",
                            "lowshelf", "stop", "rampUpAndDown", "rampDown", "rampUp", "serial", "parallel2",
                            "parallel4", "forward", "forward/forward", "forward/backward" };
    const juce::Rectangle<float> box (0.0f, 0.0f, 60.0f, 40.0f);
    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        ToggleIcon icon;
        ASSERT_TRUE (makeToggleIcon (name, box.getWidth(), box.getHeight(), 1.0f, icon));
        EXPECT_FALSE (icon.stroked.isEmpty());
        EXPECT_TRUE (box.contains (icon.stroked.getBounds())) << icon.stroked.getBounds().toString();
    }

    // Dots and arrowheads are filled: serial has one dot, parallel4 four, forward one arrowhead.
    ToggleIcon serial, forward;
    makeToggleIcon ("serial", 60.0f, 40.0f, 1.0f, serial);
    makeToggleIcon ("forward/backward", 60.0f, 40.0f, 1.0f, forward);
    // Serial's single dot is 2 × 0.7 × 60 / 10 = 8.4 pixels wide in a 60-wide box.
    EXPECT_NEAR (serial.filled.getBounds().getWidth(), 2.0f * 0.7f * 60.0f / 10.0f, 1.0e-3f);
    // The two arrowheads give filled bounds from 0.15 × 60 = 9 to 0.85 × 60 = 51, one at each end.
    EXPECT_NEAR (forward.filled.getBounds().getX(), 0.15f * 60.0f, 1.0e-3f) << "one arrowhead points left";
    EXPECT_NEAR (forward.filled.getBounds().getRight(), 0.85f * 60.0f, 1.0e-3f) << "one points right";

    for (const char* other : { "Sin", "", "sine", "OFF" })
    {
        ToggleIcon icon;
        EXPECT_FALSE (makeToggleIcon (other, 60.0f, 40.0f, 1.0f, icon)) << other;
        EXPECT_TRUE (icon.stroked.isEmpty() && icon.filled.isEmpty());
    }
}

// In a 100-pixel box the icon runs from x 34 to 66, and point 5 of 40 lies an eighth of the way
// along. Its rise above the middle line (50), divided by 16, is the wave height there. Plain
// "waveform" moves through sine, triangle, saw and square at values 0, 1/3, 2/3 and 1, so 0.5 is
// an even mix of triangle (0.5) and saw (0.25), giving 0.375. A single listed type stays fixed,
// and in the last case the quoted tri is read while bogus is skipped.
TEST (UiKitIcons, WaveformKnobMorphsThroughItsTypes)
{
    // At w = 1/8 of the period (point 5): sine 0.707, triangle 0.5, saw 0.25, square 1, each times
    // the amplitude 0.16 of the height above the middle.
    struct Case
    {
        const char* name;
        double value;
        float expectedAtEighth;
    };
    const Case cases[] = {
        { "waveform", 0.0, std::sin (juce::MathConstants<float>::pi / 4.0f) },
        { "waveform", 1.0 / 3.0, 0.5f },
        { "waveform", 0.5, 0.5f * 0.5f + 0.5f * 0.25f },
        { "waveform", 1.0, 1.0f },
        { "waveform|saw", 0.7, 0.25f },
        { "waveform|\"tri\"|bogus|saw", 0.0, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (c.value));
        const auto points = waveformPoints (c.name, c.value);
        ASSERT_EQ (points.size(), 41u);
        EXPECT_NEAR (points[0].x, 34.0f, 1.0e-3f);
        EXPECT_NEAR (points[40].x, 66.0f, 1.0e-3f);
        EXPECT_NEAR ((50.0f - points[5].y) / 16.0f, c.expectedAtEighth, 1.0e-3f);
    }

    // With the duty flag the square narrows from half the period to 0.15 over the last third.
    auto squareUpAt = [] (double value, int i) { return waveformPoints ("waveform|sin|sqr|duty", value)[(size_t) i].y < 50.0f; };
    EXPECT_TRUE (squareUpAt (2.0 / 3.0, 16));   // w = 0.4, inside a half duty
    EXPECT_FALSE (squareUpAt (2.0 / 3.0, 24));  // w = 0.6
    EXPECT_TRUE (squareUpAt (1.0, 4));          // w = 0.1
    EXPECT_FALSE (squareUpAt (1.0, 8));         // w = 0.2, past a duty of 0.15

    EXPECT_TRUE (waveformPoints ("waveform|bogus|duty", 0.5).empty()) << "no type, nothing drawn";
}

// In a 90-wide box, at both ends of a 0..100 range, the 41 points must mirror about x 45. Points
// 19 and 20 bracket the flat top.
TEST (UiKitIcons, ShapeIsSymmetricAboutTheCentreAndWidensItsTop)
{
    SliderLookAndFeel lookAndFeel;
    lookAndFeel.iconName = "shape";
    juce::Slider slider;
    slider.setRange (0.0, 100.0);
    juce::Image image (juce::Image::ARGB, 90, 60, true);
    juce::Graphics g (image);

    for (double v : { 0.0, 100.0 })
    {
        SCOPED_TRACE (v);
        slider.setValue (v, juce::dontSendNotification);
        lookAndFeel.iconPath.clear();
        lookAndFeel.drawKnobIcon (g, 0.0f, 0.0f, 90.0f, 60.0f, slider);
        const auto points = elementsOf (lookAndFeel.iconPath);
        ASSERT_EQ (points.size(), 41u);
        for (size_t j = 1; j < 20; ++j)
            EXPECT_NEAR (points[20 + j].end.x - 45.0f, 45.0f - points[20 - j].end.x, 1.0e-3f);
        // The flat top (2u of a third of the width) sits between j = -1 and j = 0, one 40th of
        // q apart besides: no top at 0; at 100, q = 1/6 and u = 5/12.
        const float top = points[20].end.x - points[19].end.x;
        // At 0 the gap is only one 40th of the 30-pixel third, 0.75. At 100 it is (2 × 5/12 +
        // 1/240) × 30 = 25.125.
        const float expectedTop = v == 0.0 ? 30.0f / 40.0f : (10.0f / 12.0f + 1.0f / 240.0f) * 30.0f;
        EXPECT_NEAR (top, expectedTop, 1.0e-3f);
    }
}
