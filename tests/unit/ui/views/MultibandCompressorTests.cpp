/*
 * Tests MultibandCompressorContainer over a ParameterTree that holds a Levels display entry plus a
 * lower and an upper level, each from -60 to 0, for the Low, Mid and High bands. The container
 * takes Levels as its main parameter and the band levels as extras, and reads engine values for
 * the band views from the tree's display cells. The tests cover which line a press grabs, drags
 * that move one or both lines, how the number of display values and extras decides how many bands
 * are fed, and what a right click offers.
 */
#include "support/UiKitControlFixture.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/views/MultibandCompressorContainer.h"

#include <gtest/gtest.h>

namespace
{
using viewstest::ParameterTree;
using Lines = MultibandCompressorBandView::Lines;

std::vector<ParameterTree::Entry> bandEntries (int displayValues)
{
    // The display-value count sets how many engine values Levels publishes; each band reads two of
    // them.
    std::vector<ParameterTree::Entry> entries { { "Levels", 0, 0, 0, Float, displayValues } };
    for (const char* band : { "Low", "Mid", "High" })
    {
        entries.push_back ({ std::string (band) + "Lower", -60.0f, 0.0f, -40.0f });
        // Every band starts at -40 lower and -20 upper.
        entries.push_back ({ std::string (band) + "Upper", -60.0f, 0.0f, -20.0f });
    }
    return entries;
}

struct MultibandFixture
{
    explicit MultibandFixture (int displayValues = 6, size_t extraCount = 6)
        : parameters (bandEntries (displayValues)), container (parameters.ui (0), extras (extraCount), "bands")
    {
        // Binds the container to the tree and its display cells together.
        container.attachWithCells (parameters.tree, parameters.displayCells());
        container.setBounds (0, 0, 300, 200);
    }

    std::vector<ParameterBase*> extras (size_t count)
    {
        std::vector<ParameterBase*> list;
        // Index 1 onward gives LowLower, LowUpper, MidLower and so on, so count decides how many
        // whole pairs exist.
        for (size_t i = 1; i <= count; ++i)
            list.push_back (parameters.at (i));
        return list;
    }

    // The y at which the low band's view shows a level.
    float yOf (float level)
    {
        auto& view = container.bands[0]->view;
        // Maps -60..0 onto the view's height..0; for example -30 lands at half the height.
        return (1.0f - (level + 60.0f) / 60.0f) * (float) view.getHeight();
    }

    uitest::ScopedUIScaleMetrics metrics;
    ParameterTree parameters;
    // Declared after parameters, which its initialiser reads.
    MultibandCompressorContainer container;
};
} // namespace

TEST (ViewsMultibandCompressor, PressTakesTheUpperLineFirstThenTheLowerOtherwiseBoth)
{
    struct Case
    {
        const char* what;
        float value, lower, upper;
        Lines expected;
    };
    // Within 3 of a line a press takes it, and the upper line wins when both are close: -22.5 is
    // 2.5 below -20, -37.5 is 2.5 above -40, and -11 lies within 3 of both -12 and -10.
    const Case cases[] {
        { "above the upper line", -5.0f, -40.0f, -20.0f, Lines::upper },
        { "just under the upper line", -22.5f, -40.0f, -20.0f, Lines::upper },
        { "below the lower line", -50.0f, -40.0f, -20.0f, Lines::lower },
        { "just over the lower line", -37.5f, -40.0f, -20.0f, Lines::lower },
        { "within 3 of both lines", -11.0f, -12.0f, -10.0f, Lines::upper },
        { "between the lines", -30.0f, -40.0f, -20.0f, Lines::both },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MultibandCompressorBandView::linesAt (c.value, c.lower, c.upper), c.expected) << c.what;
}

TEST (ViewsMultibandCompressor, DragBetweenTheLinesMovesBothLevelsByTheSameAmount)
{
    MultibandFixture f;
    // Marks a point in the tree's history, so the drag can be shown to begin an undo transaction.
    f.parameters.recordAnAction();
    auto& view = f.container.bands[0]->view;
    // A press at -30 lies between the lines and takes both; moving to -24 adds 6, so -40 becomes
    // -34 and -20 becomes -14.
    uitest::pressDragRelease (view, { { 20.0f, f.yOf (-30.0f) }, { 20.0f, f.yOf (-24.0f) } });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_NEAR (f.parameters.value ("LowLower"), -34.0f, 0.1f);
    EXPECT_NEAR (f.parameters.value ("LowUpper"), -14.0f, 0.1f);
    EXPECT_NEAR (f.parameters.value ("MidUpper"), -20.0f, 1.0e-4f) << "other bands keep their levels";
}

TEST (ViewsMultibandCompressor, LowerLineDraggedAboveTheUpperPushesItAlong)
{
    MultibandFixture f;
    auto& view = f.container.bands[0]->view;
    uitest::pressDragRelease (view, { { 20.0f, f.yOf (-40.0f) }, { 20.0f, f.yOf (-6.0f) } });
    // The lower line passes the upper at -20 and carries it along, leaving both at about -6.
    EXPECT_NEAR (f.parameters.value ("LowLower"), -6.0f, 0.2f);
    EXPECT_FLOAT_EQ (f.parameters.value ("LowUpper"), f.parameters.value ("LowLower"));

    // And the upper line dragged below the lower pulls it down.
    uitest::pressDragRelease (view, { { 20.0f, f.yOf (-6.0f) }, { 20.0f, f.yOf (-50.0f) } });
    // With both lines at -6 the press takes the upper line first; dragging it to -50 pulls the
    // lower line down with it.
    EXPECT_NEAR (f.parameters.value ("LowUpper"), -50.0f, 0.2f);
    EXPECT_FLOAT_EQ (f.parameters.value ("LowLower"), f.parameters.value ("LowUpper"));
}

TEST (ViewsMultibandCompressor, EngineValuesReachTheBandsTheEntryPublishes)
{
    {
        MultibandFixture f;
        for (int i = 0; i < 6; ++i)
            f.parameters.cell (0)[i] = -10.0f * (float) (i + 1);
        f.container.refresh();
        ASSERT_EQ (f.container.bands.size(), 3u);
        EXPECT_FLOAT_EQ (f.container.bands[2]->view.markerValue, -50.0f);
        EXPECT_FLOAT_EQ (f.container.bands[2]->view.levelValue, -60.0f);
    }
    {
        // Four display values fill two bands; the third shows no level and reads nothing past them.
        MultibandFixture f (4);
        // Four values cover two bands of two, so the third band gets no display pointer.
        EXPECT_NE (f.container.bands[1]->displayValues, nullptr);
        EXPECT_EQ (f.container.bands[2]->displayValues, nullptr);
    }
    {
        // Five extras make two complete bands.
        MultibandFixture f (6, 5);
        // Five extras hold only two complete lower-upper pairs, so two bands are built and still
        // draw.
        EXPECT_EQ (f.container.bands.size(), 2u);
        f.container.refresh();
        EXPECT_NE (uitest::snapshotOf (f.container).getWidth(), 0);
    }
}

TEST (ViewsMultibandCompressor, RightClickOnABandOffersItsLowerThenUpperLevel)
{
    MultibandFixture f;
    ControlEditorRecorder recorder;
    f.container.bands[1]->delegate = &recorder;
    auto& band = *f.container.bands[1];
    // A right press on the band offers both its levels; the right drag on the view below offers
    // nothing more and leaves MidUpper at -20.
    band.mouseDown (uitest::mouseAt (band, { 10.0f, 50.0f }, true));
    uitest::pressDragRelease (band.view, { { 10.0f, 50.0f }, { 10.0f, 5.0f } }, true);
    ASSERT_EQ (recorder.calls.size(), 1u);
    ASSERT_EQ (recorder.calls[0].size(), 2u);
    EXPECT_EQ (recorder.calls[0][0].name, "MID LOWER");
    EXPECT_EQ (recorder.calls[0][1].name, "MID UPPER");
    EXPECT_NEAR (f.parameters.value ("MidUpper"), -20.0f, 1.0e-4f);
}
