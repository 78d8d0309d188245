#include "support/UiKitControlFixture.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/FilterContainer.h"
#include "ui/views/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// The points of a path in order (every element of a response path is a line or a move).
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

// The drawn point of pixel column m (the path starts at the bottom-left corner, then one point per column).
juce::Point<float> columnPoint (const std::vector<juce::Point<float>>& points, int m)
{
    return points[(size_t) m + 1];
}

constexpr float W = 1000.0f;
constexpr float H = 480.0f;
} // namespace

TEST (FilterResponse, LabelShowsClampedValuesWithFixedDecimals)
{
    struct Case { float cutoff, resonance; const char* text; };
    for (const auto& c : { Case { 3500.0f, -3.0f, "F: 3500Hz / Q: -3.00dB" },
                           Case { 30000.0f, 30.0f, "F: 21940Hz / Q: 24.00dB" },
                           Case { 1.0f, -100.0f, "F: 12Hz / Q: -24.00dB" },
                           Case { 632.456f, 0.126f, "F: 632Hz / Q: 0.13dB" },
                           Case { 19999.6f, 23.996f, "F: 20000Hz / Q: 24.00dB" } })
        EXPECT_EQ (FilterResponse::makeLabelText (c.cutoff, c.resonance), juce::String (c.text)) << c.cutoff;
}

TEST (FilterResponse, LowpassIsFlatBelowItsCutoffAndThreeDbDownAtIt)
{
    const FilterResponse lowpass (0, 3500.0f, -3.0f);
    EXPECT_NEAR (lowpass.levelDb (12.0), 0.0, 0.01);
    EXPECT_NEAR (lowpass.levelDb (3500.0), -3.0, 0.05);

    const auto points = pointsOf (lowpass.makePath (W, H));
    ASSERT_EQ (points.size(), (size_t) W + 2) << "the corner, one point per column, the closing corner";
    EXPECT_EQ (points.front(), juce::Point<float> (0.0f, H));
    EXPECT_NEAR (columnPoint (points, 0).y, H / 2.0f, 0.01f) << "0 dB at half height";

    // 3500 Hz falls between two columns; the level there is -3 dB, at y = 0.5625 H.
    const double column = W * std::log2 (3500.0 / 12.0) / 11.0;
    const float y0 = columnPoint (points, (int) column).y, y1 = columnPoint (points, (int) column + 1).y;
    const float y = y0 + (y1 - y0) * (float) (column - std::floor (column));
    EXPECT_NEAR (y / H, 0.5625f, 0.002f);

    // A lowpass closes straight down the right side from below the view.
    EXPECT_GT (columnPoint (points, (int) W - 1).y, H);
    EXPECT_EQ (points.back(), juce::Point<float> (W, H));

    // +24 dB of resonance peaks exactly at the top edge (the level is clamped there).
    float top = H;
    for (const auto& p : pointsOf (FilterResponse (0, 3500.0f, 24.0f).makePath (W, H)))
        top = std::min (top, p.y);
    EXPECT_GE (top, 0.0f);
    EXPECT_LT (top, 0.5f);
}

TEST (FilterResponse, NotchDipsAtItsFrequencyAndStaysFinite)
{
    const FilterResponse notch (3, 1000.0f, -3.0f);
    EXPECT_TRUE (std::isfinite (notch.levelDb (1000.0)));
    EXPECT_LT (notch.levelDb (1000.0), -40.0);

    const auto points = pointsOf (notch.makePath (W, H));
    size_t deepest = 1;
    for (size_t i = 1; i + 2 < points.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (points[i].y)) << i;
        if (points[i].y > points[deepest].y)
            deepest = i;
    }
    EXPECT_NEAR (points[deepest].x / W, std::log2 (1000.0 / 12.0) / 11.0, 0.002);
    EXPECT_NEAR (points[deepest].x / W, 0.580, 0.001);
}

TEST (FilterResponse, EveryTypeButTheLowpassEndsAtZeroDbOnTheRight)
{
    for (int type : { 1, 2, 3 })
    {
        const auto points = pointsOf (FilterResponse (type, 3500.0f, -3.0f).makePath (W, H));
        ASSERT_GE (points.size(), 3u);
        EXPECT_EQ (points[points.size() - 2], juce::Point<float> (W, H / 2.0f)) << type;
        EXPECT_EQ (points.back(), juce::Point<float> (W, H)) << type;
    }
    // The highpass itself is at 0 dB up there.
    EXPECT_NEAR (FilterResponse (1, 3500.0f, -3.0f).levelDb (20000.0), 0.0, 0.1);
}

namespace
{
class FilterControl : public UiKitControlFixture
{
protected:
    FilterControl()
    {
        UIScaleMetrics::fontUnit = 20.0f; // a 20-pixel font: the value text is 16 pixels high from y = 6
        filter.displayCells = engineCells();
        filter.attach (tree);
        filter.setBounds (0, 0, 330, 260);
        filter.refresh();
    }

    FilterView& view() { return *filter.view; }
    juce::Point<float> at (float px, float py) { return { px * (float) view().getWidth(), py * (float) view().getHeight() }; }

    FilterContainer filter { parameterAt (ParameterIds::FilterCutoff), parameterAt (ParameterIds::FilterResonance), "Filter" };
};
} // namespace

TEST_F (FilterControl, ShowsTheDefaultsInItsLabel)
{
    EXPECT_EQ (view().getValueLabel().getText(), juce::String ("F: 3500Hz / Q: -3.00dB"));
    EXPECT_FALSE (view().getValueLabel().getBounds().isEmpty());

    setHost ("FilterCutoff", 20000.0f);
    setHost ("FilterResonance", 24.0f);
    filter.refresh();
    EXPECT_EQ (view().getValueLabel().getText(), juce::String ("F: 20000Hz / Q: 24.00dB"));
}

TEST_F (FilterControl, DragSetsCutoffInNoteSpaceAndResonanceInDbAndReleaseKeepsThem)
{
    flushToUndoManager();
    processor.undoManager.clearUndoHistory();
    const float cutoffBefore = hostValue ("FilterCutoff");

    // A press on the value text reaches the view and starts the drag all the same.
    ASSERT_TRUE (view().getValueLabel().getBounds().contains (at (0.5f, 0.05f).toInt()));
    EXPECT_EQ (view().getComponentAt (at (0.5f, 0.05f).toInt()), &view());
    view().mouseDown (uitest::mouseAt (view(), at (0.5f, 0.05f)));
    view().mouseDrag (uitest::mouseAt (view(), at (0.5f, 0.5f)));
    EXPECT_NEAR (hostValue ("FilterCutoff"), std::sqrt (20.0f * 20000.0f), 0.1f) << "the geometric middle of 20 Hz..20 kHz";
    EXPECT_NEAR (hostValue ("FilterResonance"), 0.0f, 0.01f);

    view().mouseDrag (uitest::mouseAt (view(), at (0.25f, 0.75f)));
    const float quarterCutoff = 20.0f * std::pow (1000.0f, 0.25f);
    view().mouseUp (uitest::mouseAt (view(), at (0.25f, 0.75f), false, false));
    flushToUndoManager(); // the tree's timer records the gesture before the next one begins
    EXPECT_NEAR (hostValue ("FilterCutoff"), quarterCutoff, quarterCutoff * 0.004f);
    EXPECT_NEAR (hostValue ("FilterResonance"), -12.0f, 0.01f) << "the release leaves the values where the drag ended";

    // Beyond the view both axes clamp to the ends of the ranges.
    uitest::pressDragRelease (view(), { at (0.9f, 0.9f), at (1.5f, -0.5f) });
    EXPECT_NEAR (hostValue ("FilterCutoff"), 20000.0f, 1.0f);
    EXPECT_NEAR (hostValue ("FilterResonance"), 24.0f, 0.01f);

    flushToUndoManager();
    processor.undoManager.undo();
    EXPECT_NEAR (hostValue ("FilterCutoff"), quarterCutoff, quarterCutoff * 0.004f) << "one press, one transaction";
    processor.undoManager.undo();
    EXPECT_EQ (hostValue ("FilterCutoff"), cutoffBefore);
    EXPECT_NEAR (hostValue ("FilterResonance"), -3.0f, 0.01f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using FilterControlThreads = FilterControl;

TEST_F (FilterControlThreads, TypeChangeFromAnotherThreadRedrawsAtTheNextTick)
{
    const float cutoff = hostValue ("FilterCutoff"), resonance = hostValue ("FilterResonance");
    uitest::RepaintCounter repaints (view());
    filter.refresh();
    repaints.take();

    std::thread listener ([this] { view().setFilterType (1); });
    listener.join();
    EXPECT_EQ (repaints.take(), 0) << "nothing is drawn off the message thread";

    filter.refresh();
    EXPECT_GE (repaints.take(), 1);
    const auto points = pointsOf (view().getResponsePath());
    EXPECT_EQ (points[points.size() - 2], juce::Point<float> ((float) view().getWidth(), view().getHeight() / 2.0f))
        << "now drawn as a highpass";
    EXPECT_EQ (hostValue ("FilterCutoff"), cutoff);
    EXPECT_EQ (hostValue ("FilterResonance"), resonance);

    filter.refresh();
    EXPECT_EQ (repaints.take(), 0) << "a steady tick draws nothing";
}

TEST_F (FilterControl, EngineValuesDrawASecondCurveThatGreyingRemoves)
{
    // The set curve is a lowpass at 20 Hz, far below the middle of the view; the engine plays
    // the cutoff at 20 kHz, whose curve fills the lower half across the view.
    setHost ("FilterCutoff", 20.0f);
    displayCells (ParameterIds::FilterCutoff)[0] = 20000.0f;
    displayCells (ParameterIds::FilterResonance)[0] = -3.0f;
    filter.setAccentColour (juce::Colour (0xff00b8f8));
    filter.refresh();
    EXPECT_FALSE (view().getModulatedPath().isEmpty());

    const int x = view().getWidth() / 2, y = view().getHeight() * 3 / 4;
    const auto shown = uitest::snapshotOf (view()).getPixelAt (x, y);
    EXPECT_NEAR (shown.getAlpha(), 102, 2);
    EXPECT_NEAR (shown.getBlue(), 0xf8 / 2, 3) << "the accent colour at half brightness";
    EXPECT_NEAR (shown.getGreen(), 0xb8 / 2, 3);

    filter.setGreyedOut (true);
    EXPECT_EQ (uitest::snapshotOf (view()).getPixelAt (x, y).getAlpha(), 0);

    // The engine's values are picked up on the tick, without a parameter change.
    filter.setGreyedOut (false);
    displayCells (ParameterIds::FilterCutoff)[0] = 20.0f;
    filter.refresh();
    EXPECT_EQ (uitest::snapshotOf (view()).getPixelAt (x, y).getAlpha(), 0);
}

TEST (FilterBuilder, Code11MakesAFilterControlOverCutoffAndResonance)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    QuillmoorProcessor processor;
    auto* parameters = processor.kernel->getParameterList();
    auto* cutoff = parameters->byIndex[(size_t) ParameterIds::FilterCutoff];
    auto* resonance = parameters->byIndex[(size_t) ParameterIds::FilterResonance];
    ViewContainerBuilder builder { DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags) };

    std::unique_ptr<UIContainer> made (builder.createContainer (cutoff, "Filter", 11, { resonance }, {}, {}));
    auto* filter = dynamic_cast<FilterContainer*> (made.get());
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->name, "FILTER");
    EXPECT_TRUE (filter->needsRefresh) << "the editor's tick refreshes it";
    EXPECT_EQ (filter->view->xParameter, cutoff);
    EXPECT_EQ (filter->view->yParameter, resonance);
    EXPECT_EQ (filter->view->getParentComponent(), filter);

    filter->attach (*processor.valueTreeState);
    filter->setBounds (0, 0, 300, 200);
    filter->refresh();
    EXPECT_EQ (filter->view->getValueLabel().getText(), juce::String ("F: 3500Hz / Q: -3.00dB"));

    EXPECT_THROW (std::unique_ptr<UIContainer> (builder.createContainer (cutoff, "Filter", 11, {}, {}, {})), std::out_of_range)
        << "the resonance is required";
}
