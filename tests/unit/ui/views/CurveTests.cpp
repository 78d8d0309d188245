/*
 * Checks a simple curve container bound to SlideCurve, the SlideFeedback display and the SlideMode
 * switch. Diagonal drags bend the curve within -0.95 to 0.95, and a double click straightens it. A
 * whole drag makes one undo step. A mode change made on another thread only sets flags, and
 * repainting waits for refresh. The fixture attaches after setting display cells and sizes the
 * view to 200 x 100. The drag helper sends one left press, one drag and one release.
 */
#include "support/UiKitControlFixture.h"
#include "ui/views/SimpleCurveContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace ParameterIds;

class ViewsCurve : public UiKitControlFixture
{
protected:
    ViewsCurve()
    {
        curve.setBounds (0, 0, 220, 140);
        curve.displayCells = engineCells();
        curve.attach (tree);
        curve.refresh();
        // The view under test is 200 x 100 whatever the container's margins.
        curve.view->setBounds (0, 0, 200, 100);
    }

    // Only the end point is dragged to, so the value depends on the press and end points alone.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        auto& view = *curve.view;
        view.mouseDown (uitest::mouseAt (view, from));
        view.mouseDrag (uitest::mouseAt (view, to));
        view.mouseUp (uitest::mouseAt (view, to));
    }

    SimpleCurveContainer curve { parameterAt (SlideCurve), "CURVE", uiParameterAt (SlideFeedback), parameterAt (SlideMode) };
};
} // namespace

TEST_F (ViewsCurve, DiagonalDragsBendTheCurveWithinItsRangeAndADoubleClickStraightensIt)
{
    drag ({ 50, 50 }, { 60, 60 });
    // 14.142 pixels along the diagonal over half of the 223.6-pixel diagonal.
    EXPECT_NEAR (hostValue ("SlideCurve"), 0.1265f, 0.0005f);

    // The 5-pixel leftward move projects onto the diagonal as -5 * 0.7071 = -3.54 pixels. Over the
    // 111.80-pixel half-diagonal that is about -0.0316, taking 0.1265 to about 0.0949.
    drag ({ 50, 50 }, { 45, 50 });
    EXPECT_NEAR (hostValue ("SlideCurve"), 0.1265f - 0.7071f * 5.0f / 111.80f, 0.0005f) << "each drag starts from the value at its press";

    // Drags far past the view clamp at the ends of -0.95 to 0.95.
    drag ({ 0, 0 }, { 400, 400 });
    EXPECT_NEAR (hostValue ("SlideCurve"), 0.95f, 1e-6f);
    drag ({ 200, 100 }, { -300, -300 });
    EXPECT_NEAR (hostValue ("SlideCurve"), -0.95f, 1e-6f);

    // A right-button press and drag leave the value where it was.
    curve.view->mouseDown (uitest::mouseAt (*curve.view, { 60, 60 }, true));
    curve.view->mouseDrag (uitest::mouseAt (*curve.view, { 160, 90 }, true));
    EXPECT_NEAR (hostValue ("SlideCurve"), -0.95f, 1e-6f) << "the right button belongs to the control editor";

    // A double click sets the curve straight, at 0.
    curve.view->mouseDoubleClick (uitest::mouseAt (*curve.view, { 60, 60 }));
    EXPECT_EQ (hostValue ("SlideCurve"), 0.0f);
}

TEST_F (ViewsCurve, OneDragIsOneUndoStep)
{
    // Flushes setup changes before clearing, so that only the drag's changes are left to undo.
    flushToUndoManager();
    processor.undoManager.clearUndoHistory();
    auto& view = *curve.view;
    view.mouseDown (uitest::mouseAt (view, { 50, 50 }));
    // Twenty drag events within one press.
    for (float d = 1; d <= 20; ++d)
        view.mouseDrag (uitest::mouseAt (view, { 50 + d, 50 + d }));
    flushToUndoManager();
    ASSERT_TRUE (processor.undoManager.canUndo());
    // One undo takes back all twenty moves and leaves nothing more to undo.
    processor.undoManager.undo();
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (hostValue ("SlideCurve"), 0.0f);
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsCurveThreads = ViewsCurve;

TEST_F (ViewsCurveThreads, BipolarDrawingFollowsTheModeBothWaysAndRepaintsOnlyAtRefresh)
{
    EXPECT_TRUE (curve.view->bipolar) << "Relative by default";
    uitest::RepaintCounter repaints (*curve.view);

    // Join waits for the thread, so the flag it set is visible before the check.
    std::thread ([this] { setHost ("SlideMode", 0.0f); }).join();
    EXPECT_FALSE (curve.view->bipolar) << "Absolute clears it";
    curve.refresh();
    // take returns the count so far and clears it for the next check.
    repaints.take();

    std::thread ([this] { setHost ("SlideMode", 1.0f); }).join();
    EXPECT_TRUE (curve.view->bipolar);
    EXPECT_EQ (repaints.take(), 0) << "the listener only sets flags";
    curve.refresh();
    // Refresh repaints once the flag has changed; the refresh after it has nothing new.
    EXPECT_GT (repaints.take(), 0);
    curve.refresh();
    EXPECT_EQ (repaints.take(), 0) << "nothing changed since";

    // The mode is Relative (1) when this container attaches, so bipolar is set at attach without
    // waiting for a change.
    SimpleCurveContainer late (parameterAt (SlideCurve), "CURVE", uiParameterAt (SlideFeedback), parameterAt (SlideMode));
    late.displayCells = engineCells();
    late.attach (tree);
    EXPECT_TRUE (late.view->bipolar) << "taken from the mode at attach";

    // Without a mode parameter, bipolar stays false.
    SimpleCurveContainer noMode (parameterAt (ModWheelCurve), "CURVE", uiParameterAt (ModWheelFeedback), nullptr);
    noMode.displayCells = engineCells();
    noMode.attach (tree);
    EXPECT_FALSE (noMode.view->bipolar);
    EXPECT_EQ (noMode.mode, nullptr);
}

TEST_F (ViewsCurve, TheModeSwitchShowsThreeLettersInTheViewsCorner)
{
    ASSERT_NE (curve.mode, nullptr);
    ASSERT_EQ (curve.mode->buttons.size(), 2u);
    EXPECT_EQ (curve.mode->lookAndFeel.getToggleText (*curve.mode->buttons[0]), "Abs");
    EXPECT_EQ (curve.mode->lookAndFeel.getToggleText (*curve.mode->buttons[1]), "Rel");

    // Lays out again so the bounds compared below are current.
    curve.resized();
    const auto view = curve.view->getBounds();
    const auto mode = curve.mode->getBounds();
    EXPECT_NEAR (mode.getWidth(), 0.2 * view.getWidth(), 1.0) << "a fifth of the view's width";
    EXPECT_NEAR (mode.getHeight(), 0.5 * view.getHeight(), 1.0) << "a quarter of its height per button";
    EXPECT_NEAR (mode.getRight(), view.getRight(), 1.0);
    EXPECT_NEAR (mode.getBottom(), view.getBottom(), 1.0);
}

TEST_F (ViewsCurve, TheControllerDotLiesOnTheCurveOnlyForValuesWithinRange)
{
    // Absolute mode, curve 0.5 and feedback 0.5; the refresh copies the feedback into dot.
    setHost ("SlideMode", 0.0f);
    setHost ("SlideCurve", 0.5f);
    displayCells (SlideFeedback)[0] = 0.5f;
    curve.refresh();
    EXPECT_EQ (curve.view->dot, 0.5f);

    // At c = 0.5 the curve reaches 0.5 at input 0.75: the dot sits at (150, 50).
    const auto image = uitest::snapshotOf (*curve.view);
    // Input 0.75 puts x at 0.75 * 200 = 150. Output 0.5 puts y at 100 - 0.5 * 100 = 50.
    EXPECT_EQ (image.getPixelAt (150, 50), curve.view->accentColour);
    EXPECT_NE (image.getPixelAt (100, 50).getAlpha(), 0xff) << "no dot where the straight line would put it";

    const float c = 0.5f;
    // Inputs from -1 to 1 get a dot area; 1.2, -1.5 and NaN get an empty one.
    for (float t : { -1.0f, 1.0f, 0.0f })
        EXPECT_FALSE (curve.view->dotArea (t, c).isEmpty()) << t;
    for (float t : { 1.2f, -1.5f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_TRUE (curve.view->dotArea (t, c).isEmpty()) << t;

    curve.view->bipolar = true;
    // In bipolar drawing, input 0 maps to the middle of the 200 x 100 view.
    EXPECT_EQ (curve.view->dotArea (0.0f, c).getCentre(), juce::Point<float> (100.0f, 50.0f)) << "input 0 at the centre";
}
