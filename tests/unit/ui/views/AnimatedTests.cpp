#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/views/GranulizerViewContainer.h"
#include "ui/views/MultiOscilloscopeContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every sub-path of a path as a line, in order (each sub-path of the grid is one straight line).
std::vector<juce::Line<float>> linesOf (const juce::Path& path)
{
    std::vector<juce::Line<float>> lines;
    juce::Path::Iterator it (path);
    juce::Point<float> start;
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            start = { it.x1, it.y1 };
        else if (it.elementType == juce::Path::Iterator::lineTo)
            lines.emplace_back (start, juce::Point<float> (it.x1, it.y1));
    }
    return lines;
}
} // namespace

TEST (ViewsAnimated, OscilloscopePauseKeepsTheTimeAndResumesWithoutThePausedSpan)
{
    uitest::ScopedUIScaleMetrics metrics;
    ParameterUI display (0, "Scope", 0);
    MultiOscilloscopeContainer scope (&display, "");
    auto& curves = scope.curves;
    EXPECT_FALSE (curves.isOpaque());

    uitest::pumpMessagesFor (120);
    EXPECT_GT (curves.time, 0.0f) << "the curves run on their own timer";

    uitest::clickAt (curves, { 5.0f, 5.0f });
    ASSERT_TRUE (curves.paused);
    const float stopped = curves.time;
    uitest::pumpMessagesFor (200);
    EXPECT_EQ (curves.time, stopped);

    uitest::clickAt (curves, { 5.0f, 5.0f });
    ASSERT_FALSE (curves.paused);
    const auto resumed = juce::Time::getMillisecondCounterHiRes();
    uitest::pumpMessagesFor (60);
    const double running = juce::Time::getMillisecondCounterHiRes() - resumed;
    EXPECT_GT (curves.time, stopped);
    // At most the running span and one frame: the 200 paused ms are not added.
    EXPECT_LE (curves.time - stopped, running + 20.0);

    // As time passes the waves move right: step s now has the phase step s - offset had at 0.
    const float offset = MultiCurvesComponent::offsetAt (curves.time);
    EXPECT_NEAR (curves.phaseAt (1, 2, 30.0f, offset), curves.phaseAt (1, 2, 30.0f - offset, 0.0f), 1.0e-3f);
}

TEST (ViewsAnimated, OscilloscopeLeavesTwiceTheLeftGapOnTheRight)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    ParameterUI display (0, "Scope", 0);
    MultiOscilloscopeContainer scope (&display, "Scope");
    scope.setBounds (0, 0, 300, 200);
    const auto bounds = scope.curves.getBounds();
    const int left = bounds.getX();
    const int right = 300 - bounds.getRight();
    EXPECT_EQ (left, (int) scope.getLeftMargin());
    EXPECT_NEAR ((float) right, 2.0f * scope.getLeftMargin(), 1.0f);
    EXPECT_EQ (bounds.getY(), (int) scope.getTopMargin()) << "no title row";
    EXPECT_TRUE (scope.titleLabel.getBounds().isEmpty());

    // The white frame at the left edge.
    const auto image = uitest::snapshotOf (scope.curves);
    EXPECT_EQ (image.getPixelAt (0, 40).getARGB(), 0xffffffffu);
}

TEST (ViewsAnimated, GranulizerGridLinesFallWhereThePerspectivePutsThem)
{
    const float w = 400.0f, h = 300.0f;
    const auto lines = linesOf (GranulizerViewBackground::makeGridPath (w, h));
    ASSERT_EQ (lines.size(), 24u) << "17 depth lines, then 7 cross lines";

    // Cross lines at depths 2, 4, 6 and 14: below, on, inside and on the horizon.
    struct Case { size_t line; float y; float halfWidth; };
    for (const auto& c : { Case { 17, 1.5f * h, 6.0f * w }, Case { 18, h, 3.0f * w }, Case { 19, h * 5.0f / 6.0f, 2.0f * w },
                           Case { 23, h * 0.64285713f, w * 6.0f / 7.0f } })
    {
        SCOPED_TRACE (c.line);
        EXPECT_NEAR (lines[c.line].getStartY(), c.y, 1.0e-3f);
        EXPECT_NEAR (lines[c.line].getEndY(), c.y, 1.0e-3f);
        EXPECT_NEAR (lines[c.line].getEndX() - lines[c.line].getStartX(), 2.0f * c.halfWidth, 1.0e-2f);
    }
    // The centre depth line is vertical at w / 2, from depth 0.1 far below to the horizon.
    EXPECT_NEAR (lines[8].getStartX(), w / 2.0f, 1.0e-3f);
    EXPECT_NEAR (lines[8].getEndX(), w / 2.0f, 1.0e-3f);
    EXPECT_NEAR (lines[8].getStartY(), 20.5f * h, 1.0e-2f);
    // j = 4 meets the horizon inside the view, j = 5 outside it.
    EXPECT_NEAR (lines[12].getEndX(), (1.0f + 12.0f / 14.0f) / 2.0f * w, 1.0e-3f);
    EXPECT_GT (lines[13].getEndX(), w);

    // The view caches its grid until the next resize; the animated frame lets it show through.
    uitest::ScopedUIScaleMetrics metrics;
    ParameterUI display (0, "Grains", 0);
    GranulizerViewContainer granulizer (&display, "");
    EXPECT_FALSE (granulizer.grains.isOpaque());
    granulizer.setBounds (0, 0, 300, 200);
    uitest::snapshotOf (granulizer);
    const auto cached = granulizer.background.gridPath.getBounds();
    EXPECT_FALSE (cached.isEmpty());
    granulizer.setBounds (0, 0, 600, 200);
    EXPECT_TRUE (granulizer.background.gridPath.isEmpty());
    uitest::snapshotOf (granulizer);
    EXPECT_GT (granulizer.background.gridPath.getBounds().getWidth(), cached.getWidth());
}
