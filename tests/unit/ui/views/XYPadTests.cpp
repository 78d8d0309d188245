/*
 * Tests for two XY pad containers built on the shared control fixture. The time-stop pad holds its
 * trigger parameter on while pressed, shows a time label only while triggered, and keeps the ramp
 * values on release. The MIDI pad springs back to the middle on release unless a hold parameter
 * exists and is on. Each fixture sets the display cells, attaches to the tree, sizes the pad and
 * view, and refreshes so the view starts from host values. Host changes made off the message
 * thread reach the view only on the next refresh.
 */
#include "support/UiKitControlFixture.h"
#include "ui/views/TimeStopXYControlContainer.h"
#include "ui/views/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// x the ramp curve over 0..100, y the ramp time over -50..50, the trigger a bool parameter.
class ViewsTimeStop : public UiKitControlFixture
{
protected:
    ViewsTimeStop()
    {
        // The display cells are assigned before attach, so the first refresh sees them.
        pad.displayCells = engineCells();
        pad.attach (tree);
        pad.setBounds (0, 0, 400, 400);
        view.setBounds (0, 0, 400, 400);
        pad.refresh();
    }

    TimeStopXYControlContainer pad { parameterAt (ParameterIds::LoopCrossfade), parameterAt (ParameterIds::Fine),
                                     parameterAt (ParameterIds::DelayState), "Stop" };
    // This is declared after pad, so the reference is bound once pad is built.
    TimeStopXYControlView& view = *pad.view;
};
} // namespace

TEST_F (ViewsTimeStop, APressHoldsTheTriggerOnAndTheReleaseKeepsTheRampValues)
{
    ASSERT_EQ (hostValue ("DelayState"), 0.0f);
    // In a 400 x 400 view, x = 200 is the middle of 0..100, giving 50. y = 100 is three quarters
    // of the way up -50..50, giving 25.
    view.mouseDown (uitest::mouseAt (view, { 200.0f, 100.0f }));
    EXPECT_EQ (hostValue ("DelayState"), 1.0f);
    EXPECT_NEAR (hostValue ("LoopCrossfade"), 50.0f, 1.0e-3f);
    EXPECT_NEAR (hostValue ("Fine"), 25.0f, 1.0e-3f);
    EXPECT_EQ (view.timeLabel.getText(), "1512ms");

    view.mouseUp (uitest::mouseAt (view, { 200.0f, 100.0f }));
    EXPECT_EQ (hostValue ("DelayState"), 0.0f);
    EXPECT_NEAR (hostValue ("LoopCrossfade"), 50.0f, 1.0e-3f) << "the parameters keep the press position";
    EXPECT_NEAR (hostValue ("Fine"), 25.0f, 1.0e-3f);
    // The shown point returns to 0 while the parameters and trigger behave as checked above.
    EXPECT_EQ (view.positionX, 0.0f) << "only the shown point goes home";
    EXPECT_EQ (view.positionY, 0.0f);
    EXPECT_EQ (view.timeLabel.getText(), "");
    EXPECT_FALSE (view.dragging);
}

TEST_F (ViewsTimeStop, TheTimeReadsFiftyToTwoThousandMsAtTheEdgesWhileTriggered)
{
    struct Case { juce::Point<float> dragTo; const char* text; };
    // Drags past the edges clamp: above the top reads 2000ms, below the bottom reads 50ms, and
    // past the left at the top still reads 2000ms.
    for (const auto& c : { Case { { 200.0f, -80.0f }, "2000ms" }, Case { { 200.0f, 900.0f }, "50ms" },
                           Case { { -30.0f, 0.0f }, "2000ms" } })
    {
        SCOPED_TRACE (c.text);
        view.mouseDown (uitest::mouseAt (view, { 200.0f, 200.0f }));
        view.mouseDrag (uitest::mouseAt (view, c.dragTo));
        EXPECT_EQ (view.timeLabel.getText(), c.text);
        // Each case releases, so the next press starts with the trigger off.
        view.mouseUp (uitest::mouseAt (view, c.dragTo));
    }
}

TEST_F (ViewsTimeStop, ARightPressLeavesTheTriggerAlone)
{
    for (float trigger : { 0.0f, 1.0f })
    {
        setHost ("DelayState", trigger);
        setHost ("Fine", 10.0f);
        // The final true makes this a right-button drag. It must change neither the trigger, in
        // either state, nor Fine.
        uitest::pressDragRelease (view, { { 100.0f, 100.0f }, { 300.0f, 300.0f } }, true);
        EXPECT_EQ (hostValue ("DelayState"), trigger);
        EXPECT_NEAR (hostValue ("Fine"), 10.0f, 1.0e-3f);
        EXPECT_FALSE (view.dragging);
    }
}

TEST_F (ViewsTimeStop, TheTriggerDrawsTheLargerSquareAndTheCurveOnlyWhileOn)
{
    // 400 x 400: the square spans 141.2..258.8 while on and 144.4..255.6 while off; the curve box's
    // bottom edge runs along y = 394 from x = 6 to 70.
    struct Case { float trigger; bool drawn; };
    for (const auto& c : { Case { 1.0f, true }, Case { 0.0f, false } })
    {
        SCOPED_TRACE (c.trigger);
        setHost ("DelayState", c.trigger);
        // Right after setHost, the view is not yet marked dirty; the refresh below applies the
        // change.
        EXPECT_TRUE (view.dirty == false) << "the host change waits for the tick";
        pad.refresh();
        const auto image = uitest::snapshotOf (view);
        // x = 143 lies inside the 141.2 edge of the square drawn while on but outside the 144.4
        // edge drawn while off.
        EXPECT_EQ (image.getPixelAt (143, 200).getARGB(), c.drawn ? 0xffffffffu : 0u) << "the square's edge";
        // x = 38 is the midpoint of the box's bottom edge, which runs from 6 to 70.
        EXPECT_EQ (image.getPixelAt (38, 394).getAlpha() > 0, c.drawn) << "the curve's box";
        EXPECT_EQ (image.getPixelAt (200, 200).getARGB(), 0xffffffffu) << "the square's centre";
        EXPECT_EQ (view.timeLabel.getText().isNotEmpty(), c.drawn);
    }
}

namespace
{
// x over -100..100, y over -50..50: both middles are 0. The hold parameter is a bool, on by default.
class ViewsXYMidi : public UiKitControlFixture
{
protected:
    std::unique_ptr<XYMidiContainer> makePad (bool withHold)
    {
        // Without hold, nullptr goes in and no hold switch is created.
        auto pad = std::make_unique<XYMidiContainer> (parameterAt (ParameterIds::ModWheelAmount1), parameterAt (ParameterIds::Fine),
                                                      withHold ? parameterAt (ParameterIds::DelayPingPong) : nullptr, "Joy");
        pad->displayCells = engineCells();
        pad->attach (tree);
        pad->setBounds (0, 0, 220, 260);
        // The pad is larger than the 200 x 200 view, which leaves room below and to the right for
        // the hold switch.
        pad->view->setBounds (0, 0, 200, 200);
        pad->refresh();
        return pad;
    }
};
} // namespace

TEST_F (ViewsXYMidi, AReleaseSpringsBackToTheMiddleOnlyWhenNotHeld)
{
    struct Case { const char* what; bool withHold; float hold; bool springsBack; };
    for (const auto& c : { Case { "hold switch off", true, 0.0f, true }, Case { "hold switch on", true, 1.0f, false },
                           Case { "no hold parameter", false, 0.0f, false } })
    {
        SCOPED_TRACE (c.what);
        // This is set before makePad, so the pad's first refresh reads the hold state.
        setHost ("DelayPingPong", c.hold);
        auto pad = makePad (c.withHold);
        auto& view = *pad->view;
        // In a 200 x 200 view, x = 180 maps to 80 of -100..100, and y = 20 maps to 40 of -50..50
        // with up as positive.
        view.mouseDown (uitest::mouseAt (view, { 180.0f, 20.0f }));
        EXPECT_NEAR (hostValue ("ModWheelAmount1"), 80.0f, 1.0e-3f);
        EXPECT_NEAR (hostValue ("Fine"), 40.0f, 1.0e-3f);
        view.mouseUp (uitest::mouseAt (view, { 180.0f, 20.0f }));
        // The pad springs back only when a hold parameter exists and is off. With no hold
        // parameter, the values stay where they were.
        EXPECT_NEAR (hostValue ("ModWheelAmount1"), c.springsBack ? 0.0f : 80.0f, 1.0e-3f);
        EXPECT_NEAR (hostValue ("Fine"), c.springsBack ? 0.0f : 40.0f, 1.0e-3f);
    }
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsXYMidiThreads = ViewsXYMidi;

TEST_F (ViewsXYMidiThreads, HoldTurnedOffCentresThePadAtOnceOnTheMessageThreadAndWithinATickFromAnother)
{
    setHost ("DelayPingPong", 1.0f);
    auto pad = makePad (true);
    auto& view = *pad->view;
    ASSERT_NE (pad->holdSwitch, nullptr);
    EXPECT_EQ (pad->holdSwitch->getBounds(), juce::Rectangle<int> (197, 219, 21, 38)) << "the bottom-right corner of the pad";

    uitest::clickAt (view, { 180.0f, 20.0f });
    ASSERT_NEAR (hostValue ("ModWheelAmount1"), 80.0f, 1.0e-3f);

    // From the host's thread: stored, then applied by the message thread's tick.
    std::thread host ([this] { setHost ("DelayPingPong", 0.0f); });
    host.join();
    EXPECT_NEAR (hostValue ("ModWheelAmount1"), 80.0f, 1.0e-3f) << "nothing moves off the message thread";
    EXPECT_TRUE (view.hold);
    // The refresh on this thread applies the stored change. That clears hold and centres the pad,
    // so positionX reads 0.5.
    pad->refresh();
    EXPECT_FALSE (view.hold);
    EXPECT_NEAR (hostValue ("ModWheelAmount1"), 0.0f, 1.0e-3f);
    EXPECT_NEAR (hostValue ("Fine"), 0.0f, 1.0e-3f);
    EXPECT_EQ (view.positionX, 0.5f);

    // On the message thread (the switch itself, or the host there): at once.
    setHost ("DelayPingPong", 1.0f);
    uitest::clickAt (view, { 20.0f, 180.0f });
    ASSERT_NEAR (hostValue ("ModWheelAmount1"), -80.0f, 1.0e-3f);
    // On this thread the change acts at once, with no refresh needed.
    setHost ("DelayPingPong", 0.0f);
    EXPECT_NEAR (hostValue ("ModWheelAmount1"), 0.0f, 1.0e-3f);
    EXPECT_NEAR (hostValue ("Fine"), 0.0f, 1.0e-3f);
}
