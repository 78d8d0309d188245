/*
 * Tests for the waveshaper view, covering four things: the shaping function over a table of type,
 * input and drive cases; the path the window draws for its default curve; how mouse drags on the
 * window move the Offset and Skew parameters; and the form built without those two parameters. The
 * fixture builds a three-parameter tree, attaches the container to it and sizes the window to 160
 * pixels. Every pixel figure in the drag tests depends on that size.
 */
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/views/WaveshaperShape.h"
#include "ui/views/WaveshaperViewContainer.h"

#include <gtest/gtest.h>

namespace
{
using viewstest::ParameterTree;

std::vector<ParameterTree::Entry> waveshaperEntries()
{
    // The drag tests expect values equal to the drag alone, so Offset and Skew must start at 0.
    return { { "Shape", 0.0f, 11.0f, 0.0f }, { "Offset", -1000.0f, 1000.0f, 0.0f }, { "Skew", -10.0f, 10.0f, 0.0f } };
}

// A window of 160 x 160 at zoom 1.6: one output unit is 50 pixels, one input unit 100.
struct WaveshaperFixture
{
    // Passing false hands nullptr for Offset and Skew to the container, which gives the
    // one-parameter form.
    explicit WaveshaperFixture (bool withWindowParameters)
        : parameters (waveshaperEntries()),
          container (parameters.parameter (0), withWindowParameters ? parameters.parameter (1) : nullptr,
                     withWindowParameters ? parameters.parameter (2) : nullptr, "shaper")
    {
        container.attach (parameters.tree);
        container.setBounds (0, 0, 200, 200);
        // The window sits at 160 x 160 inside a 200 x 200 container, and the pixel scale in the
        // struct comment holds only for that size.
        container.window.setBounds (0, 0, 160, 160);
    }

    // Declared first, so it is built before the tree and container and destroyed after them.
    uitest::ScopedUIScaleMetrics metrics;
    ParameterTree parameters;
    WaveshaperViewContainer container;
};
} // namespace

TEST (ViewsWaveshaper, ShapingFunctionsGiveTheirValuesAndClipWhereTheyShould)
{
    struct Case
    {
        int type;
        float u, drive, expected;
    };
    const Case cases[] {
        { 0, 0.3f, 1.0f, 0.3f },   { 1, 1.0f, 1.0f, 1.0f },  { 5, 0.0f, 1.0f, -1.0f }, { 5, 1.5f, 1.0f, 1.0f },
        { 5, -1.5f, 1.0f, 1.0f },  { 7, 0.0f, 1.0f, 1.0f },  { 7, -2.0f, 1.0f, 1.0f }, { 9, 0.5f, 1.0f, 0.99f },
        { 9, 1.0f, 1.0f, 1.0f },   { 4, 1.0f, 1.0f, 1.0f },  { 10, -0.25f, 0.0f, -0.25f }, { 10, 0.25f, 1.0f, 0.70710678f },
        { 2, 1.0f, 0.3f, 1.0f },   { 3, 0.0f, 1.0f, 0.0f },
    };
    // Type 0 at 0.3 and drive 1 returns 0.3 unchanged, while type 5 sends both 1.5 and -1.5 to +1.
    for (const auto& c : cases)
        EXPECT_NEAR (waveshaperShape (c.type, c.u, c.drive), c.expected, 1.0e-5f) << "type " << c.type << " at " << c.u;

    // These four types must clip exactly to +1 above the unit range and to -1 below it.
    for (int type : { 0, 1, 6, 8 })
    {
        EXPECT_FLOAT_EQ (waveshaperShape (type, 1.2f, 1.0f), 1.0f) << "type " << type;
        EXPECT_FLOAT_EQ (waveshaperShape (type, -1.6f, 1.0f), -1.0f) << "type " << type;
    }
}

TEST (ViewsWaveshaper, DefaultCurveIsTheHardClipThroughTheUnitSquare)
{
    WaveshaperWindow window;
    // The centre is at y = 80, so outputs of ±1 give 80 ∓ 50, which is a box from 30 to 130. The
    // path starts at x = 0 on the -1 edge at y = 130, because screen y grows downward.
    const auto curve = window.makeCurve (160.0f, 160.0f);
    // Outputs -1 and +1 lie 50 pixels below and above the centre.
    EXPECT_EQ (curve.getBounds(), juce::Rectangle<float> (0.0f, 30.0f, 160.0f, 100.0f));
    EXPECT_NEAR (curve.getPointAlongPath (0.0f).y, 130.0f, 1.0e-3f);
}

TEST (ViewsWaveshaper, DragMovesVerticalBy100PerOutputUnitAndHorizontalBy1PerInputUnit)
{
    WaveshaperFixture f (true);
    f.parameters.recordAnAction();
    // The drag goes 50 pixels up, one output unit, so Offset rises by 100. It also goes 100 pixels
    // right, one input unit, so Skew rises by 1.
    uitest::pressDragRelease (f.container.window, { { 40.0f, 100.0f }, { 140.0f, 50.0f } });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_NEAR (f.parameters.value ("Offset"), 100.0f, 1.0e-2f);
    EXPECT_NEAR (f.parameters.value ("Skew"), 1.0f, 1.0e-4f);

    // A right drag moves nothing.
    uitest::pressDragRelease (f.container.window, { { 40.0f, 100.0f }, { 0.0f, 160.0f } }, true);
    // Offset keeps the 100 from the left drag.
    EXPECT_NEAR (f.parameters.value ("Offset"), 100.0f, 1.0e-2f);
}

TEST (ViewsWaveshaper, OneParameterFormChangesNothingButOpensAnUndoTransaction)
{
    WaveshaperFixture f (false);
    f.parameters.recordAnAction();
    // This is the same drag as the two-parameter test, but here only the undo transaction is
    // expected.
    uitest::pressDragRelease (f.container.window, { { 40.0f, 100.0f }, { 140.0f, 50.0f } });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_FLOAT_EQ (f.parameters.value ("Offset"), 0.0f);
    EXPECT_FLOAT_EQ (f.parameters.value ("Skew"), 0.0f);
    EXPECT_TRUE (f.container.window.offsetPath.isEmpty()) << "no offset line without the vertical parameter";
    // Painting must not build the offset line either, and it must leave the container without a
    // pending refresh.
    uitest::snapshotOf (f.container);
    EXPECT_TRUE (f.container.window.offsetPath.isEmpty());
    EXPECT_FALSE (f.container.needsRefresh);
}
