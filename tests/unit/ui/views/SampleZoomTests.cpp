/*
 * Drives the sample view's mouse handling and checks the zoom and offset it produces, the visible
 * range handed to the waveform and the bounds of the window holding it. A left press shows an
 * anchor in the controls until release. Dragging down zooms about that anchor and dragging
 * sideways pans, with zoom kept between 1 and maximumZoom (frames / 100) and the offset between 1
 * - zoom and 0. A right drag changes nothing, a new sample buffer resets the zoom only at the next
 * refresh, and a view without size ignores the mouse.
 */
#include "support/SampleViewFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ViewsSampleZoom = SampleViewFixture;

std::vector<std::vector<float>> silence (size_t frames)
{
    // One channel of zeros: only the geometry is checked, so the sample's content does not matter.
    return { std::vector<float> (frames, 0.0f) };
}

// A drag in the view from one point to another, with the given button.
void drag (SampleView& view, juce::Point<float> from, juce::Point<float> to, bool rightButton = false)
{
    // Press at from, drag to to, then release, all through the shared mouse helper.
    uitest::pressDragRelease (view, { from, to }, rightButton);
}
} // namespace

TEST_F (ViewsSampleZoom, DraggingDownATenthZoomsAboutThePointerAndPansWithIt)
{
    auto container = makeContainer();
    auto sample = silence (10000);
    show (*container, sample);
    auto& view = viewOf (*container);
    auto& controls = controlsOf (*container);

    // Pressed at three quarters of the width, moved down by a tenth of the height.
    view.mouseDown (uitest::mouseAt (view, { 300.0f, 100.0f }));
    EXPECT_TRUE (controls.isAnchorVisible());
    // With the anchor at 0.75, zoom 1.3 keeps that point fixed when offset = 0.75 - 0.75 x 1.3 =
    // -0.225. The visible range then runs from 0.225 / 1.3 = 0.17308 to 1.225 / 1.3 = 0.94231. The
    // window is 1.3 x 400 = 520 wide and starts at -0.225 x 400 = -90.
    view.mouseDrag (uitest::mouseAt (view, { 300.0f, 120.0f }));
    EXPECT_FLOAT_EQ (view.getZoom().x, 1.3f);
    EXPECT_FLOAT_EQ (view.getOffset().x, -0.225f);
    EXPECT_NEAR (waveformOf (*container).getVisibleStart(), 0.17308f, 1.0e-5f);
    EXPECT_NEAR (waveformOf (*container).getVisibleEnd(), 0.94231f, 1.0e-5f);
    EXPECT_FLOAT_EQ (controls.getAnchor(), 0.75f);
    EXPECT_EQ (windowOf (*container).getBounds(), juce::Rectangle<int> (-90, 0, 520, viewHeight));
    // The sample point that was under the pointer still is.
    const auto& w = waveformOf (*container);
    EXPECT_NEAR (w.getVisibleStart() + 0.75f * (w.getVisibleEnd() - w.getVisibleStart()), 0.75f, 1.0e-5f);

    view.mouseUp (uitest::mouseAt (view, { 300.0f, 120.0f }));
    EXPECT_FALSE (controls.isAnchorVisible());

    // A horizontal move pans; the content never leaves the view.
    drag (view, { 200.0f, 100.0f }, { 400.0f, 100.0f });
    // The offset is held within [1 - zoom, 0]. The drag to the right stops it at 0, and the long
    // drag to the left stops it at 1 - 1.3 = -0.3, where the visible end is (1 + 0.3) / 1.3 = 1.
    EXPECT_FLOAT_EQ (view.getZoom().x, 1.3f);
    EXPECT_FLOAT_EQ (view.getOffset().x, 0.0f);
    drag (view, { 200.0f, 100.0f }, { -400.0f, 100.0f });
    EXPECT_FLOAT_EQ (view.getOffset().x, -0.3f);
    EXPECT_NEAR (waveformOf (*container).getVisibleEnd(), 1.0f, 1.0e-6f);
}

TEST_F (ViewsSampleZoom, ZoomStaysWithinOneAndTheSampleLimit)
{
    auto container = makeContainer();
    auto& view = viewOf (*container);
    struct Case
    {
        size_t frames;
        float dragDown;
        float expectedZoom;
    };
    // maximumZoom is frames / 100, so 1000 frames allow at most zoom 10, which the three long
    // drags reach. 99 frames give 0.99, under the floor of 1, so the view does not zoom at all.
    // The 2646000-frame case checks only the limit and the offset bounds.
    const Case cases[] {
        { 10000, -50.0f, 1.0f },  // up at zoom 1
        { 10000, 0.0f, 1.0f },    // sideways at zoom 1
        { 1000, 200.0f, 10.0f },  // 100 frames across the view at most
        { 99, 100.0f, 1.0f },     // under 100 frames: no zoom at all
        { 2646000, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frames << " frames, dragged down " << c.dragDown);
        auto sample = silence (c.frames);
        // One container serves every case, with show loading each new sample into it.
        show (*container, sample);
        EXPECT_FLOAT_EQ (view.maximumZoom, (float) c.frames / 100.0f);
        // Repeated drags push past the limit, so each case shows the zoom staying there rather
        // than only one step of it.
        for (int i = 0; i < 3; ++i)
            drag (view, { 100.0f, 50.0f }, { 300.0f, 50.0f + c.dragDown });
        EXPECT_FLOAT_EQ (view.getZoom().x, c.expectedZoom);
        // At every zoom the offset keeps the content covering the view: at most 0 and at least 1 -
        // zoom.
        EXPECT_LE (view.getOffset().x, 0.0f);
        EXPECT_GE (view.getOffset().x, 1.0f - view.getZoom().x);
    }
}

TEST_F (ViewsSampleZoom, ARightButtonDragNeitherZoomsNorPans)
{
    auto container = makeContainer();
    auto sample = silence (10000);
    show (*container, sample);
    auto& view = viewOf (*container);
    // A left drag down a tenth of the height first sets zoom 1.3 and offset -0.225, as in the drag
    // test above.
    drag (view, { 300.0f, 100.0f }, { 300.0f, 120.0f });
    ASSERT_FLOAT_EQ (view.getZoom().x, 1.3f);

    // The right-button drag then crosses both axes; afterwards zoom, offset and the hidden anchor
    // are all unchanged.
    drag (view, { 100.0f, 20.0f }, { 390.0f, 190.0f }, true);
    EXPECT_FLOAT_EQ (view.getZoom().x, 1.3f);
    EXPECT_FLOAT_EQ (view.getOffset().x, -0.225f);
    EXPECT_FALSE (controlsOf (*container).isAnchorVisible());
}

TEST_F (ViewsSampleZoom, ANewSampleResetsTheZoomAtTheNextRefresh)
{
    auto container = makeContainer();
    auto first = silence (10000);
    show (*container, first);
    auto& view = viewOf (*container);
    drag (view, { 300.0f, 100.0f }, { 300.0f, 150.0f });
    ASSERT_GT (view.getZoom().x, 1.0f);

    auto second = silence (5000);
    float* channel = second[0].data();
    // The arguments are an array of channel pointers, a channel count and a frame count. channel
    // stays in scope for the rest of the test.
    container->setSampleBuffer (&channel, 1, 5000);
    EXPECT_GT (view.getZoom().x, 1.0f) << "nothing happens before the refresh";
    container->refresh();
    EXPECT_FLOAT_EQ (view.getZoom().x, 1.0f);
    EXPECT_FLOAT_EQ (view.getOffset().x, 0.0f);
    // The new limit follows the new length: 5000 frames / 100 = 50.
    EXPECT_FLOAT_EQ (view.maximumZoom, 50.0f);
    // At zoom 1 and offset 0 the window again covers exactly the view, and the waveform shows the
    // whole sample.
    EXPECT_EQ (windowOf (*container).getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight));
    EXPECT_FLOAT_EQ (waveformOf (*container).getVisibleStart(), 0.0f);
    EXPECT_FLOAT_EQ (waveformOf (*container).getVisibleEnd(), 1.0f);
}

TEST_F (ViewsSampleZoom, AViewWithoutSizeIgnoresTheMouse)
{
    auto container = makeContainer();
    auto sample = silence (10000);
    show (*container, sample);
    // A 2 x 4 container leaves the view no width or height, which the ASSERT confirms before any
    // drag.
    container->setBounds (0, 0, 2, 4);
    auto& view = viewOf (*container);
    ASSERT_TRUE (view.getWidth() == 0 || view.getHeight() == 0);
    drag (view, { 0.0f, 0.0f }, { 0.0f, 50.0f });
    EXPECT_FLOAT_EQ (view.getZoom().x, 1.0f);
    EXPECT_FALSE (controlsOf (*container).isAnchorVisible());
}
