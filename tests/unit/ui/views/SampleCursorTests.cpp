/*
 * Tests the sample control view's cursors and loop shading. Dragging a cursor writes its host
 * parameter, clamped to 0 to 100, without opening an undo transaction, and a right-button drag
 * changes nothing. The loop cursor and shading show only for some SamplerMode and LoopMode pairs.
 * Cursor bounds and colours follow the parameters and the pressed state, with snapshot colours
 * compared within a premultiplied tolerance.
 */
#include "support/SampleViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using ViewsSampleCursors = SampleViewFixture;

// A left-button drag of a cursor, grabbed near its line, to x in the control view's pixels.
void dragCursor (SampleCursor& cursor, float x)
{
    // The grab point is in the cursor's own coordinates; the target is turned from control-view
    // pixels into cursor coordinates by subtracting the cursor's position.
    const juce::Point<float> grab (2.0f, 50.0f);
    cursor.mouseDown (uitest::mouseAt (cursor, grab));
    const auto target = juce::Point<float> (x, 50.0f) - cursor.getPosition().toFloat();
    cursor.mouseDrag (uitest::mouseAt (cursor, target));
    cursor.mouseUp (uitest::mouseAt (cursor, target));
}

// Snapshots keep premultiplied pixels: a colour comes back off by up to one step of its alpha.
::testing::AssertionResult isColour (juce::Colour pixel, juce::uint32 expected)
{
    const juce::Colour e (expected);
    // The tolerance grows as alpha falls: alpha 51 gives 1 + 255 / 51 = 6, opaque 255 gives 2, and
    // alpha 0 counts as 1, giving 256, so any colour passes; alpha itself must be within 1.
    const int step = 1 + 255 / std::max (1, (int) e.getAlpha());
    const bool near = std::abs (pixel.getAlpha() - e.getAlpha()) <= 1 && std::abs (pixel.getRed() - e.getRed()) <= step
                      && std::abs (pixel.getGreen() - e.getGreen()) <= step && std::abs (pixel.getBlue() - e.getBlue()) <= step;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pixel.toDisplayString (true) << " is not " << e.toDisplayString (true);
}
} // namespace

TEST_F (ViewsSampleCursors, DraggingPastEitherEndSetsTheParameterToItsLimitWithoutAnUndoTransaction)
{
    auto container = makeContainer();
    container->refresh();
    auto& controls = controlsOf (*container);
    setHost ("LoopMode", 1.0f);
    setHost ("SampleStart", 30.0f);
    setHost ("LoopStart", 40.0f);
    setHost ("SampleEnd", 70.0f);
    container->refresh();
    processor.copyState(); // hands pending values to the undo manager
    processor.undoManager.clearUndoHistory();
    // The named transaction is the marker: a drag that began its own would change the current
    // transaction name.
    processor.undoManager.beginNewTransaction ("earlier");

    struct Case
    {
        int cursor;
        float x;
        const char* id;
        float expected;
    };
    // Each case starts where the previous drag left its cursor, and every target but the last lies
    // beyond an edge; the last puts LoopStart at a quarter of the width, 25.
    const Case cases[] {
        { SampleControlView::sampleStartCursor, -50.0f, "SampleStart", 0.0f },
        { SampleControlView::sampleStartCursor, viewWidth + 50.0f, "SampleStart", 100.0f },
        { SampleControlView::sampleEndCursor, viewWidth + 50.0f, "SampleEnd", 100.0f },
        { SampleControlView::sampleEndCursor, -50.0f, "SampleEnd", 0.0f },
        { SampleControlView::loopStartCursor, viewWidth + 50.0f, "LoopStart", 100.0f },
        { SampleControlView::loopStartCursor, -50.0f, "LoopStart", 0.0f },
        { SampleControlView::loopStartCursor, 0.25f * viewWidth, "LoopStart", 25.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " dragged to " << c.x);
        auto& cursor = controls.getCursor (c.cursor);
        dragCursor (cursor, c.x);
        EXPECT_FLOAT_EQ (hostValue (c.id), c.expected);
        EXPECT_FLOAT_EQ (cursor.position, c.expected / 100.0f) << "the dragged cursor moved at once";
        EXPECT_FALSE (cursor.pressed);
    }

    processor.copyState();
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "earlier") << "the drags began no transaction";
}

TEST_F (ViewsSampleCursors, ARightButtonDragLeavesTheCursorAndItsParameter)
{
    auto container = makeContainer();
    container->refresh();
    auto& cursor = controlsOf (*container).getCursor (SampleControlView::sampleEndCursor);
    // The trailing true makes it a right-button drag; although it goes 302 pixels left, SampleEnd
    // stays at 100 and the cursor at 1.
    uitest::pressDragRelease (cursor, { { 2.0f, 50.0f }, { -300.0f, 50.0f } }, true);
    EXPECT_FLOAT_EQ (hostValue ("SampleEnd"), 100.0f);
    EXPECT_FLOAT_EQ (cursor.position, 1.0f);
    EXPECT_FALSE (cursor.pressed);
}

TEST_F (ViewsSampleCursors, TheLoopShadingNarrowsAtItsTopByTheCrossfade)
{
    setHost ("LoopMode", 1.0f);
    setHost ("LoopStart", 50.0f);
    setHost ("SampleEnd", 100.0f);
    setHost ("LoopCrossfade", 50.0f);
    auto container = makeContainer();
    container->refresh();
    auto& controls = controlsOf (*container);
    ASSERT_TRUE (controls.isLoopVisible());

    // The top edge runs from 0.625 W to 0.875 W, the bottom one from the loop start to the end.
    const auto image = uitest::snapshotOf (controls);
    // The columns take the view as 400 pixels wide: the top edge spans 250 to 350, the bottom 200
    // to 400, and each probe sits 5 pixels outside or inside an edge.
    auto shaded = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; };
    EXPECT_FALSE (shaded (245, 1));
    EXPECT_TRUE (shaded (255, 1));
    EXPECT_TRUE (shaded (345, 1));
    EXPECT_FALSE (shaded (355, 1));
    EXPECT_FALSE (shaded (195, viewHeight - 1));
    EXPECT_TRUE (shaded (215, viewHeight - 1));
    EXPECT_TRUE (shaded (385, viewHeight - 1));
    EXPECT_TRUE (isColour (image.getPixelAt (300, 100), 0x3300b8f8));
}

TEST_F (ViewsSampleCursors, LoopCursorAndShadingFollowSamplerModeAndLoopMode)
{
    struct Case
    {
        int samplerMode;
        int loopMode;
        bool loopShown;
        float crossfade;
    };
    // Crossfade shows only for SamplerMode 0 with a loop; SamplerMode 1 shows the loop for
    // LoopMode 1 and 2 without crossfade, and SamplerMode 2 never shows it.
    const Case cases[] {
        { 0, 0, false, 0.4f }, { 0, 1, true, 0.4f }, { 0, 2, true, 0.4f },
        { 1, 0, false, 0.0f }, { 1, 1, true, 0.0f }, { 1, 2, true, 0.0f },
        { 2, 0, false, 0.0f }, { 2, 1, false, 0.0f }, { 2, 2, false, 0.0f },
    };
    setHost ("LoopCrossfade", 40.0f);
    // atAttach sets the modes before the container exists, so they are read when it attaches;
    // otherwise they change under an already refreshed container.
    for (bool atAttach : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "SamplerMode " << c.samplerMode << ", LoopMode " << c.loopMode
                                             << (atAttach ? ", as the editor opens" : ", changed while open"));
            std::unique_ptr<SampleViewContainer> container;
            if (! atAttach)
            {
                container = makeContainer();
                container->refresh();
            }
            setHost ("SamplerMode", (float) c.samplerMode);
            setHost ("LoopMode", (float) c.loopMode);
            if (atAttach)
                container = makeContainer();
            container->refresh();

            auto& controls = controlsOf (*container);
            EXPECT_EQ (controls.isLoopVisible(), c.loopShown);
            EXPECT_EQ (controls.getCursor (SampleControlView::loopStartCursor).isVisible(), c.loopShown);
            EXPECT_FLOAT_EQ (controls.getCrossfade(), c.crossfade);
            // Resets both modes so the next case starts from mode 0 even if it builds its
            // container first.
            setHost ("SamplerMode", 0.0f);
            setHost ("LoopMode", 0.0f);
        }
}

TEST_F (ViewsSampleCursors, CursorsFollowTheirParametersAndPressingLightsThem)
{
    auto container = makeContainer();
    container->refresh();
    setHost ("SampleStart", 25.0f);
    setHost ("SampleEnd", 75.0f);
    setHost ("LoopStart", 50.0f);
    container->refresh();
    auto& controls = controlsOf (*container);
    const int cursorWidth = (int) (SampleControlView::cursorWidthFactor * UIScaleMetrics::strokeWidth());
    // With 25, 75 and 50 on the 400-pixel view, the start and loop cursors begin at x 100 and 200,
    // while the end cursor's right edge is at 300.
    EXPECT_EQ (controls.getCursor (0).getBounds(), juce::Rectangle<int> (100, 0, cursorWidth, viewHeight));
    EXPECT_EQ (controls.getCursor (1).getBounds(), juce::Rectangle<int> (300 - cursorWidth, 0, cursorWidth, viewHeight));
    EXPECT_EQ (controls.getCursor (2).getBounds(), juce::Rectangle<int> (200, 0, cursorWidth, viewHeight));

    auto& start = controls.getCursor (0);
    EXPECT_TRUE (isColour (uitest::snapshotOf (start).getPixelAt (0, 100), 0xffff6759));
    // Pressing changes the colour of pixel (0, 100) of the start cursor, and releasing brings the
    // first colour back.
    start.mouseDown (uitest::mouseAt (start, { 2.0f, 100.0f }));
    EXPECT_TRUE (isColour (uitest::snapshotOf (start).getPixelAt (0, 100), 0xffeee2df));
    start.mouseUp (uitest::mouseAt (start, { 2.0f, 100.0f }));
    EXPECT_TRUE (isColour (uitest::snapshotOf (start).getPixelAt (0, 100), 0xffff6759));
}
