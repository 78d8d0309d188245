/*
 * Checks the step sequencer container: the layout of its step bars, the click and drag rules that
 * set a step's host parameter, right-click delegation, repainting of changes made on another
 * thread, and steps whose parameter is missing. The fixture builds a container over
 * MotionSeqStep01 and fifteen further steps, gives it the engine's display cells, binds it to the
 * fixture's tree and lays it out so each bar is 20 x 200. Host values are written and read through
 * setHost and hostValue. A change made on another thread repaints a step only at the container's
 * next refresh.
 */
#include "support/UiKitControlFixture.h"
#include "ui/views/StepSequencerContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// The sixteen motion-sequencer steps (0..1 each) in a container 16 x 20 pixels wide and 200 high
// inside its margins and below its title row.
class ViewsStepSequencer : public UiKitControlFixture
{
protected:
    ViewsStepSequencer()
    {
        std::vector<Parameter*> further;
        for (int i = 1; i < 16; ++i)
            further.push_back (parameterAt (ParameterIds::MotionSeqStep01 + i));
        sequencer = std::make_unique<StepSequencerContainer> (parameterAt (ParameterIds::MotionSeqStep01), further, "Steps");
        sequencer->displayCells = engineCells();
        sequencer->attach (tree);
        // Side margins 1, top and bottom 2, title row 1.2 (all metrics 1).
        sequencer->setBounds (0, 0, 322, 206);
    }

    std::unique_ptr<StepSequencerContainer> sequencer;
};
} // namespace

TEST_F (ViewsStepSequencer, AClickTogglesMinimumAndMaximumAndADragSetsTheValueUnderThePointer)
{
    auto& step = *sequencer->steps[3];
    // steps[3] is the fourth bar, so it starts at 1 + 3 x 20 = 61.
    ASSERT_EQ (step.getBounds(), juce::Rectangle<int> (61, 3, 20, 200));
    const float h = (float) step.getHeight();

    struct Case
    {
        const char* what;
        float start;
        std::initializer_list<juce::Point<float>> gesture;
        float expected;
    };
    // A gesture moving no more than 0.5 % of the bar's height counts as a click. A click on a step
    // at its minimum sets the maximum, and a click at any other value sets the minimum. A longer
    // drag sets 1 - y / height, so y = 0.25 x 200 = 50 gives 0.75, clamped to 0..1 beyond the bar.
    const Case cases[] {
        { "a click on a step at its minimum", 0.0f, { { 10.0f, 100.0f } }, 1.0f },
        { "a click on a step at its maximum", 1.0f, { { 10.0f, 100.0f } }, 0.0f },
        { "a click on a step above its minimum", 0.5f, { { 10.0f, 100.0f } }, 0.0f },
        { "a move of exactly 0.5 % of the height is a click", 0.5f, { { 10.0f, 100.0f }, { 10.0f, 100.0f + 0.005f * h } }, 0.0f },
        { "a drag sets the value under the pointer", 0.5f, { { 10.0f, 100.0f }, { 10.0f, 0.25f * h } }, 0.75f },
        { "a drag above the top sets the maximum", 0.5f, { { 10.0f, 100.0f }, { 10.0f, -40.0f } }, 1.0f },
        { "a drag below the bottom sets the minimum", 0.5f, { { 10.0f, 100.0f }, { 10.0f, 400.0f } }, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from its own value, since the previous gesture changed it.
        setHost ("MotionSeqStep04", c.start);
        uitest::pressDragRelease (step, c.gesture);
        EXPECT_NEAR (hostValue ("MotionSeqStep04"), c.expected, 1.0e-6f);
    }

    // A right click changes nothing and offers the step under its id.
    ControlEditorRecorder delegate;
    sequencer->delegate = &delegate;
    sequencer->displayCells = engineCells();
    sequencer->attach (tree);
    setHost ("MotionSeqStep04", 0.5f);
    // The right drag ends at y = 10, where a left drag would set 1 - 10 / 200 = 0.95. It leaves
    // the value at 0.5 and reaches the delegate once, naming the step by its upper-cased id.
    uitest::pressDragRelease (step, { { 10.0f, 100.0f }, { 10.0f, 10.0f } }, true);
    EXPECT_EQ (hostValue ("MotionSeqStep04"), 0.5f);
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].name, "MOTIONSEQSTEP04");
    EXPECT_EQ (delegate.calls[0][0].parameter, parameterAt (ParameterIds::MotionSeqStep04));
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsStepSequencerThreads = ViewsStepSequencer;

TEST_F (ViewsStepSequencerThreads, AChangeFromAnotherThreadOnlyFlagsTheStepUntilTheTick)
{
    auto& step = *sequencer->steps[5];
    sequencer->refresh();
    uitest::RepaintCounter repaints (step);
    // setHost runs on a second thread; join makes sure the write has finished before the repaints
    // are counted.
    std::thread host ([this] { setHost ("MotionSeqStep06", 0.25f); });
    host.join();
    EXPECT_EQ (repaints.take(), 0) << "no repaint off the message thread";
    // refresh on the test's own thread finds the pending change and repaints that one step once. A
    // second refresh with nothing new repaints nothing.
    sequencer->refresh();
    EXPECT_EQ (repaints.take(), 1);
    sequencer->refresh();
    EXPECT_EQ (repaints.take(), 0) << "nothing changed since";
}

TEST_F (ViewsStepSequencer, AStepWithoutAHostParameterDrawsAnEmptyBarAndIgnoresTheMouse)
{
    // This parameter is not in the tree, and the further list ends in nullptr. That gives three
    // steps, of which only the middle one, on MotionSeqStep01, has a host parameter.
    Parameter unknown (0, "NoSuchStep", 0.0f, 1.0f, 0.0f, Float);
    StepSequencerContainer few (&unknown, { parameterAt (ParameterIds::MotionSeqStep01), nullptr }, "");
    few.displayCells = engineCells();
    few.attach (tree);
    few.setBounds (0, 0, 322, 206);
    ASSERT_EQ (few.steps.size(), 3u);
    for (auto& step : few.steps)
        EXPECT_TRUE (step->isVisible()) << "fewer steps: only those that exist, each a sixteenth";
    // Each step stays a sixteenth of the 320-pixel width, so step 2 starts at 1 + 2 x 20 = 41, and
    // the three do not stretch to fill the width.
    EXPECT_EQ (few.steps[2]->getBounds(), juce::Rectangle<int> (41, 3, 20, 200));

    setHost ("MotionSeqStep01", 1.0f);
    // Steps 0 and 2 each get a drag and a click. Neither changes MotionSeqStep01, set to 1 above,
    // and each draws only its outline around a transparent inside.
    for (size_t i : { 0u, 2u })
    {
        uitest::pressDragRelease (*few.steps[i], { { 10.0f, 100.0f }, { 10.0f, 10.0f } });
        uitest::clickAt (*few.steps[i], { 10.0f, 100.0f });
        const auto image = uitest::snapshotOf (*few.steps[i]);
        EXPECT_EQ (image.getPixelAt (10, 150).getAlpha(), 0) << "empty bar";
        EXPECT_GT (image.getPixelAt (0, 150).getAlpha(), 0) << "its outline";
    }
    EXPECT_EQ (hostValue ("MotionSeqStep01"), 1.0f);

    // A full bar: the flat fill is the colour at alpha 0x66 (premultiplied in the snapshot).
    const auto fill = uitest::snapshotOf (*few.steps[1]).getPixelAt (10, 20);
    // Step 1 is bound to MotionSeqStep01 at 1, so its bar fills the height and (10, 20) lies
    // inside the fill.
    EXPECT_EQ (fill.getAlpha(), 0x66);
    EXPECT_NEAR (fill.getGreen(), 0xb8, 3);
    EXPECT_NEAR (fill.getBlue(), 0xf8, 3);
}
