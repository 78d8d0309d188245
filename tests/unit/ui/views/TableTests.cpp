/*
 * Checks the table views behind the wavetable and table waveshaper containers. The tests cover the
 * row curve computed from a table, how many curves the 3D stack holds, the 2D/3D mode button,
 * drawing with no table and editing by dragging and right-clicking the window. OwnTable hands out
 * a table source made of pointers into its own storage. TableFixture builds either container over
 * Position, Bend and Symmetric parameters, binds it to their tree and fixes its window at 200 x
 * 100. Tests paint the window before reading stackPath, and table changes reach the window at the
 * container's refresh.
 */
#include "support/UiKitControlFixture.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/views/TableWaveshaperViewContainer.h"
#include "ui/views/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using viewstest::ParameterTree;

std::vector<ParameterTree::Entry> tableEntries()
{
    // Position runs 0..100 and Bend -100..100, both starting at 0; the drag test's expected values
    // are read on these ranges.
    return { { "Position", 0.0f, 100.0f, 0.0f }, { "Bend", -100.0f, 100.0f, 0.0f }, { "Symmetric", 0.0f, 1.0f, 0.0f, Bool } };
}

// A table owned by the test: every row holds one value in all its columns.
struct OwnTable
{
    // rowCount comes from the argument, since values is still empty here. Each row appends
    // TableWindow::columns copies of its value, so row r fills values from r x columns up to (r +
    // 1) x columns.
    explicit OwnTable (std::vector<float> rowValues) : rowCount ((int) rowValues.size())
    {
        for (float v : rowValues)
            values.insert (values.end(), TableWindow::columns, v);
    }

    // The source holds raw pointers to values, rowCount and both flags. The OwnTable must
    // therefore outlive any view given the source, and values must not be resized afterwards.
    TableSource source() { return { values.data(), &rowCount, &changed, &redraw }; }

    std::vector<float> values;
    int rowCount;
    bool changed = false;
    bool redraw = false;
};

// Counts startNewSubPath elements, so a path built from n separate curves counts n.
int subPathCount (const juce::Path& path)
{
    int count = 0;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++count;
    return count;
}

// Either table view over the test's parameters, bound and laid out.
template <typename Container>
struct TableFixture
{
    // parameters is declared before container, so it is already built when the initialiser calls
    // make, which reads it.
    TableFixture() : parameters (tableEntries()), container (make())
    {
        container->attachWithCells (parameters.tree, parameters.displayCells());
        container->setBounds (0, 0, 400, 300);
        // Set after the container's bounds, so the window keeps 200 x 100 whatever layout the
        // container gave it.
        container->window->setBounds (0, 0, 200, 100);
    }

    std::unique_ptr<Container> make()
    {
        // Only the table waveshaper also takes the Symmetric parameter, as its third argument.
        if constexpr (std::is_same_v<Container, TableWaveshaperViewContainer>)
            return std::make_unique<Container> (parameters.parameter (0), parameters.parameter (1), parameters.parameter (2), "table");
        else
            return std::make_unique<Container> (parameters.parameter (0), parameters.parameter (1), "table");
    }

    // Flips the toggle with a synchronous notification, so the container has acted on it before
    // the call returns.
    void clickModeButton() { container->modeButton.setToggleState (! container->modeButton.getToggleState(), juce::sendNotificationSync); }

    // The window painted once, so that its cached curves exist.
    juce::Image paintWindow() { return uitest::snapshotOf (*container->window); }

    // Declared first, so the metrics are in place before the tree and container are built and are
    // torn down after them.
    uitest::ScopedUIScaleMetrics metrics;
    ParameterTree parameters;
    std::unique_ptr<Container> container;
};
} // namespace

TEST (ViewsTable, RowCurveInterpolatesBetweenTheRowsAroundThePosition)
{
    OwnTable table ({ 0.0f, 1.0f, -1.0f });
    struct Case
    {
        float position;
        float expectedY; // in a window 100 high, in 2D
    };
    // The position is a fraction of the row span, with row = position x (rows - 1): 0.25 x 2 =
    // 0.5, halfway from row 0 to row 1. Values map to y = 50 - 45 x value in the 100-high window,
    // so 0.5 gives 27.5 and -1 gives 95. Each row holds one value in every column, so each curve
    // is flat, with height 0.
    const Case cases[] {
        { 0.25f, 27.5f },  // halfway between rows 0 and 1: value 0.5
        { 0.75f, 50.0f },  // halfway between rows 1 and 2: value 0
        { 1.0f, 95.0f },   // the last row
        { 3.0f, 95.0f },   // clamped to the last row
        { -1.0f, 50.0f },  // clamped to the first row
        { NAN, 50.0f },    // counts as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto curve = TableWindow::makeRowCurve (table.values.data(), 3, TableWindow::columns, c.position, false, 2, 200.0f, 100.0f);
        EXPECT_NEAR (curve.getBounds().getY(), c.expectedY, 1.0e-4f);
        EXPECT_NEAR (curve.getBounds().getHeight(), 0.0f, 1.0e-4f);
    }
}

TEST (ViewsTable, StackHoldsOneCurvePerRowUpToEachViewsMaximum)
{
    struct Case
    {
        int rows;
        int tableViewCurves;
        int wavetableViewCurves;
    };
    // The table view's stack stops at 5 curves and the wavetable's at 6, so the cases with 6 and 9
    // rows show where the two differ.
    const Case cases[] { { 1, 1, 1 }, { 3, 3, 3 }, { 5, 5, 5 }, { 6, 5, 6 }, { 9, 5, 6 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        OwnTable table (std::vector<float> ((size_t) c.rows, 1.0f));

        // The shaper starts in 2D, so its button is toggled to 3D before the stack is built.
        TableFixture<TableWaveshaperViewContainer> shaper;
        shaper.container->window->setTableSource (table.source());
        shaper.clickModeButton();
        shaper.container->refresh();
        // refresh passes the table to the window, and painting builds stackPath from it.
        shaper.paintWindow();
        EXPECT_EQ (subPathCount (shaper.container->window->stackPath), c.tableViewCurves);

        TableFixture<WavetableViewContainer> wavetable;
        wavetable.container->window->setTableSource (table.source());
        wavetable.container->refresh();
        wavetable.paintWindow();
        EXPECT_EQ (subPathCount (wavetable.container->window->stackPath), c.wavetableViewCurves);

        if (c.rows == 1)
        {
            // One row lies at depth 0.5: (1 x 0.5 + 1) / 3 = 0.5, raised by 0.38 of the height.
            EXPECT_NEAR (wavetable.container->window->stackPath.getBounds().getY(), 12.0f, 1.0e-3f);
        }
    }
}

TEST (ViewsTable, WavetableOpensIn3DWithItsButtonOnAndTheTableViewIn2D)
{
    TableFixture<WavetableViewContainer> wavetable;
    EXPECT_TRUE (wavetable.container->window->threeD);
    EXPECT_TRUE (wavetable.container->modeButton.getToggleState());
    TableFixture<TableWaveshaperViewContainer> shaper;
    EXPECT_FALSE (shaper.container->window->threeD);
    EXPECT_FALSE (shaper.container->modeButton.getToggleState());

    // The mode button keeps an owner's flag in step and has the table rebuilt at the next refresh.
    OwnTable table ({ 0.0f, 1.0f });
    // external3DMode points at a flag its owner keeps. Toggling the button writes the new mode
    // there and sets the table's changed flag, which the next refresh clears.
    bool ownersMode = true;
    wavetable.container->external3DMode = &ownersMode;
    wavetable.container->window->setTableSource (table.source());
    wavetable.clickModeButton();
    EXPECT_FALSE (ownersMode);
    EXPECT_FALSE (wavetable.container->window->threeD);
    EXPECT_TRUE (table.changed);
    wavetable.container->refresh();
    EXPECT_FALSE (table.changed);
}

TEST (ViewsTable, UnboundViewsPaintGridAndOutlineOnlyRefreshAndToggle)
{
    // Interior points away from the grid lines of a 200 x 100 window.
    const juce::Point<int> offGrid[] { { 25, 12 }, { 75, 37 }, { 125, 63 }, { 175, 88 } };
    {
        TableFixture<TableWaveshaperViewContainer> shaper;
        // With no table source, even a display cell at 0.5 draws no curve: only the grid and the
        // outline appear in 2D.
        shaper.parameters.cell (0)[0] = 0.5f;
        shaper.container->refresh();
        auto image = shaper.paintWindow();
        EXPECT_GT (image.getPixelAt (100, 10).getAlpha(), 0) << "the grid";
        EXPECT_GT (image.getPixelAt (0, 50).getAlpha(), 0) << "the outline";
        for (auto p : offGrid)
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();

        shaper.clickModeButton();
        EXPECT_TRUE (shaper.container->window->threeD);
        shaper.container->refresh();
        image = shaper.paintWindow();
        // In 3D the grid goes and the stack stays empty.
        EXPECT_EQ (image.getPixelAt (100, 10).getAlpha(), 0) << "no grid in 3D";
        EXPECT_TRUE (shaper.container->window->stackPath.isEmpty());
    }
    {
        TableFixture<WavetableViewContainer> wavetable;
        wavetable.container->refresh();
        // The wavetable is painted in 3D, where it starts, then in 2D after one toggle, and both
        // times shows only the outline.
        for (int toggle = 0; toggle < 2; ++toggle)
        {
            const auto image = wavetable.paintWindow();
            for (auto p : offGrid)
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
            EXPECT_GT (image.getPixelAt (0, 50).getAlpha(), 0) << "the outline";
            wavetable.clickModeButton();
            wavetable.container->refresh();
        }
        // The whole container also paints headless with no table.
        uitest::snapshotOf (*wavetable.container);
    }
}

TEST (ViewsTable, WindowDragSetsThePositionFromTheHeightAndTheSecondParameterFromTheWidth)
{
    TableFixture<WavetableViewContainer> f;
    f.parameters.recordAnAction();
    // A single press at (50, 25) in the 200 x 100 window sets Position from the height, (1 - 25 /
    // 100) x 100 = 75, and Bend from the width, -100 + 50 / 200 x 200 = -50. It also opens a
    // transaction on the tree.
    uitest::pressDragRelease (*f.container->window, { { 50.0f, 25.0f } });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_NEAR (f.parameters.value ("Position"), 75.0f, 1.0e-3f);
    EXPECT_NEAR (f.parameters.value ("Bend"), -50.0f, 1.0e-3f);

    TableFixture<TableWaveshaperViewContainer> g;
    // Dragging to (500, 500), below and to the right of the window, clamps Position to 0 and Bend
    // to 100.
    uitest::pressDragRelease (*g.container->window, { { 10.0f, 10.0f }, { 500.0f, 500.0f } });
    EXPECT_FLOAT_EQ (g.parameters.value ("Position"), 0.0f) << "beyond the window the range limits the value";
    EXPECT_FLOAT_EQ (g.parameters.value ("Bend"), 100.0f);

    ControlEditorRecorder recorder;
    g.container->delegate = &recorder;
    // A right press on the container hands both of its parameters to the delegate in one call,
    // named by their upper-cased ids.
    g.container->mouseDown (uitest::mouseAt (*g.container, { 5.0f, 5.0f }, true));
    ASSERT_EQ (recorder.calls.size(), 1u);
    ASSERT_EQ (recorder.calls[0].size(), 2u);
    EXPECT_EQ (recorder.calls[0][0].name, "POSITION");
    EXPECT_EQ (recorder.calls[0][1].name, "BEND");
}
