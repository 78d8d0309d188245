/*
 * Checks an XY pad container bound to two host parameters. A press or drag sets both values from
 * the pointer, clamped to the view. A release returns the point to its rest point unless hold is
 * on. A right press offers a control editor for x, then y. Drawing follows the host values, and
 * attach places the point by plain-value proportion. The fixture sets display cells before attach
 * and sizes the view last, so pixel positions map to known fractions of each range.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/XYControlContainer.h"

#include <gtest/gtest.h>

namespace
{
// x over 0..100, y over -50..50, both linear.
class UiKitXYControl : public UiKitControlFixture
{
protected:
    // Display cells must be in place before attach. The view is sized after the container so that
    // it keeps 200 x 160 whatever the container lays out.
    UiKitXYControl()
    {
        pad.displayCells = engineCells();
        pad.attach (tree);
        pad.refresh();
        pad.setBounds (0, 0, 220, 260);
        pad.view->setBounds (0, 0, 200, 160);
    }

    // X is LoopCrossfade and y is Fine. The pad is declared before view, so it is built first and
    // the reference below binds to a live view.
    XYControlContainer<XYControlView> pad { parameterAt (ParameterIds::LoopCrossfade), parameterAt (ParameterIds::Fine), "Pad" };
    XYControlView& view = *pad.view;
};
} // namespace

TEST_F (UiKitXYControl, APressSetsBothParametersAndTheReleaseReturnsToRestUnlessHeld)
{
    setHost ("LoopCrossfade", 30.0f);
    setHost ("Fine", 10.0f);

    // x = 100 / 200 = 0.5, giving 0 + 0.5 * 100 = 50. The y axis runs upward, so y = 1 - 40 / 160
    // = 0.75, giving -50 + 0.75 * 100 = 25.
    view.mouseDown (uitest::mouseAt (view, { 100.0f, 40.0f }));
    EXPECT_NEAR (hostValue ("LoopCrossfade"), 50.0f, 1.0e-3f) << "x: the middle of its range";
    EXPECT_NEAR (hostValue ("Fine"), 25.0f, 1.0e-3f) << "y: three quarters of its range";

    // Dragging beyond the view clamps to its edges.
    view.mouseDrag (uitest::mouseAt (view, { -40.0f, 400.0f }));
    // (-40, 400) lies left of and below the view, so both proportions clamp to 0.
    EXPECT_EQ (hostValue ("LoopCrossfade"), 0.0f);
    EXPECT_EQ (hostValue ("Fine"), -50.0f);
    view.mouseDrag (uitest::mouseAt (view, { 900.0f, -30.0f }));
    EXPECT_EQ (hostValue ("LoopCrossfade"), 100.0f);
    EXPECT_EQ (hostValue ("Fine"), 50.0f);

    // The release point is far outside the view, but the values come from the rest point, not from
    // where the pointer is.
    view.mouseUp (uitest::mouseAt (view, { 900.0f, -30.0f }));
    EXPECT_EQ (hostValue ("LoopCrossfade"), 0.0f) << "released: back to the rest point (0, 0), the minimum";
    EXPECT_EQ (hostValue ("Fine"), -50.0f);
    EXPECT_FALSE (view.dragging);

    view.hold = true;
    // clickAt presses and releases at the same point; with hold on, the release keeps the pressed
    // values.
    uitest::clickAt (view, { 100.0f, 40.0f });
    EXPECT_NEAR (hostValue ("LoopCrossfade"), 50.0f, 1.0e-3f) << "held: the released values stay";
    EXPECT_NEAR (hostValue ("Fine"), 25.0f, 1.0e-3f);

    // Releasing hold sends the point to the rest point.
    view.restX = 0.5f;
    view.restY = 0.5f;
    // Turning hold off moves the point to the rest point (0.5, 0.5). That is 0 + 0.5 * 100 = 50
    // for x and -50 + 0.5 * 100 = 0 for y.
    view.setHold (false);
    EXPECT_NEAR (hostValue ("LoopCrossfade"), 50.0f, 1.0e-3f);
    EXPECT_NEAR (hostValue ("Fine"), 0.0f, 1.0e-3f);
}

TEST_F (UiKitXYControl, ARightPressMovesNothingAndOffersXThenY)
{
    ControlEditorRecorder delegate;
    pad.delegate = &delegate;
    setHost ("LoopCrossfade", 30.0f);
    setHost ("Fine", 10.0f);
    const float x = hostValue ("LoopCrossfade");
    const float y = hostValue ("Fine");

    // A right-button drag across the view.
    uitest::pressDragRelease (view, { { 10.0f, 10.0f }, { 150.0f, 150.0f } }, true);
    // The right press is converted to the container's coordinates before the container handles it.
    pad.mouseDown (uitest::mouseAt (view, { 10.0f, 10.0f }, true).getEventRelativeTo (&pad));
    EXPECT_EQ (hostValue ("LoopCrossfade"), x);
    EXPECT_EQ (hostValue ("Fine"), y);
    EXPECT_FALSE (view.dragging);
    // Only one request is recorded across the right drag on the view and the right press on the
    // container.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].name, "LOOP CROSSFADE");
    EXPECT_EQ (delegate.calls[0][0].parameter, parameterAt (ParameterIds::LoopCrossfade));
    EXPECT_EQ (delegate.calls[0][1].name, "FINE");
    EXPECT_EQ (delegate.calls[0][1].parameter, parameterAt (ParameterIds::Fine));
}

// The red accent lets the frame pixel below be told apart by its red channel.
TEST_F (UiKitXYControl, ThePointFollowsTheHostAndStaysInsideTheView)
{
    pad.setAccentColour (juce::Colour (0xffff0000));
    setHost ("LoopCrossfade", 100.0f);
    setHost ("Fine", -50.0f);
    // Host changes reach the view only at refresh. Maximum x and minimum y give the proportions
    // (1, 0).
    pad.refresh();
    EXPECT_EQ (view.positionX, 1.0f);
    EXPECT_EQ (view.positionY, 0.0f);

    // Idle (the default hides shading and point): only the frame.
    auto image = uitest::snapshotOf (view);
    EXPECT_EQ (image.getPixelAt (100, 80).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (0, 80).getAlpha(), 0) << "the frame";
    EXPECT_EQ (image.getPixelAt (0, 80).getRed(), 0xff);

    // Shown: the disc of diameter 12 (stroke width 1) keeps its whole radius inside the corner.
    view.hideWhenIdle = false;
    image = uitest::snapshotOf (view);
    // At proportion (1, 0) the centre sits one radius (6) in from the right and bottom edges of
    // the 200 x 160 view, at (194, 154).
    EXPECT_EQ (image.getPixelAt (200 - 6, 160 - 6).getARGB(), 0xffff0000u) << "the point's centre";
    EXPECT_NEAR (image.getPixelAt (100, 80).getAlpha(), 0.7f * 255.0f, 2.0f) << "shaded by x, not by y";
}

// The assertions below use a cut-off range of 20 to 20000 and a resonance range of -24 to 24, as
// their arithmetic shows.
TEST_F (UiKitXYControl, AttachPlacesThePointOnThePlainValueAsEveryLaterChangeDoes)
{
    // The cut-off's host range is skewed: its normalised value is not its proportion of the range.
    XYControlContainer<XYControlView> filter (parameterAt (ParameterIds::FilterCutoff), parameterAt (ParameterIds::FilterResonance), "");
    setHost ("FilterCutoff", 5000.0f);
    auto& cutoff = host ("FilterCutoff");
    // The normalised value must differ clearly from the linear proportion, so that a point placed
    // from getValue would fail the checks below.
    ASSERT_GT (std::abs (cutoff.getValue() - (5000.0f - 20.0f) / 19980.0f), 0.05f);

    // (5000 - 20) / 19980 is about 0.2492.
    const float linear = (hostValue ("FilterCutoff") - 20.0f) / 19980.0f;
    filter.displayCells = engineCells();
    filter.attach (tree);
    // Attach alone sets both positions, with no refresh.
    EXPECT_NEAR (filter.view->positionX, linear, 1.0e-5f);
    EXPECT_NEAR (filter.view->positionY, (hostValue ("FilterResonance") + 24.0f) / 48.0f, 1.0e-5f);
    filter.refresh();
    EXPECT_NEAR (filter.view->positionX, linear, 1.0e-5f);
    EXPECT_EQ (filter.view->xDisplay, displayCells (ParameterIds::FilterCutoff));

    setHost ("FilterCutoff", 10010.0f);
    // The point keeps the old proportion until refresh.
    EXPECT_NEAR (filter.view->positionX, linear, 1.0e-5f) << "host changes wait for refresh";
    filter.refresh();
    EXPECT_NEAR (filter.view->positionX, (hostValue ("FilterCutoff") - 20.0f) / 19980.0f, 1.0e-5f);
    // (10010 - 20) / 19980 = 9990 / 19980 = 0.5.
    EXPECT_NEAR (filter.view->positionX, 0.5f, 2.0e-3f);
}
