/*
 * Checks the kit's overlays by driving them directly. A press outside an overlay's content area
 * hides it, and a press inside leaves it open. The panel paints rounded at its opacity, and an
 * alert placed on the desktop closes when its message text is clicked.
 */
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/kit/AlertOverlay.h"
#include "ui/kit/Overlay.h"

#include <gtest/gtest.h>

TEST (UiKitLayoutOverlay, PressOnTheRightOrBottomEdgeClosesOnTheLeftOrTopEdgeDoesNot)
{
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool staysOpen;
    };
    // The panel: x 50..149, y 20..79.
    const Case cases[] = {
        { "left edge", { 50.0f, 50.0f }, true },
        { "top edge", { 100.0f, 20.0f }, true },
        { "last column inside", { 149.0f, 79.0f }, true },
        { "right edge", { 150.0f, 50.0f }, false },
        { "bottom edge", { 100.0f, 80.0f }, false },
        { "beside the panel", { 10.0f, 10.0f }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Overlay overlay;
        overlay.setBounds (0, 0, 200, 100);
        // The panel spans x 50 to 149 and y 20 to 79, so the cases at x = 150 and y = 80 are
        // expected to count as outside and close the overlay.
        overlay.contentArea = { 50, 20, 100, 60 };
        overlay.setVisible (true);
        overlay.mouseDown (uitest::mouseAt (overlay, c.at));
        EXPECT_EQ (overlay.isVisible(), c.staysOpen);
    }
}

TEST (UiKitLayoutOverlay, PanelIsRoundedAtItsOpacityAndTakesPressesWhenTransparent)
{
    Overlay overlay;
    overlay.setBounds (0, 0, 300, 400);
    // Setting the bounds alone is expected to make the content area the whole overlay.
    EXPECT_EQ (overlay.contentArea, juce::Rectangle<int> (0, 0, 300, 400));

    overlay.opacity = 1.0f;
    auto image = uitest::snapshotOf (overlay);
    EXPECT_EQ (image.getPixelAt (150, 200), juce::Colour (0xff1d1d1d));
    // Corners of 0.015 x 400 = 6 pixels: the corner pixel is left empty, a pixel 6 in is filled.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (6, 6), juce::Colour (0xff1d1d1d));

    overlay.opacity = 0.0f;
    image = uitest::snapshotOf (overlay);
    // At opacity 0 nothing is painted, yet a press in the content area still counts as inside and
    // keeps the overlay open.
    EXPECT_EQ (image.getPixelAt (150, 200).getAlpha(), 0);
    overlay.setVisible (true);
    overlay.mouseDown (uitest::mouseAt (overlay, { 150.0f, 200.0f }));
    EXPECT_TRUE (overlay.isVisible());
}

TEST (UiKitLayoutOverlay, AlertClosesOnAPressOnItsText)
{
    // Placing the alert on the desktop needs a native window, so the test skips when no display is
    // available.
    if (! uitest::displayAvailable())
        GTEST_SKIP() << "needs a display";
    AlertOverlay alert;
    alert.setBounds (0, 0, 400, 200);
    alert.addToDesktop (0);
    alert.setVisible (true);
    // Lets the new window and its layout settle before the label is measured.
    uitest::pumpMessagesFor (100);
    ASSERT_EQ (alert.messageLabel.getBounds(), alert.getLocalBounds());
    EXPECT_NEAR (alert.messageLabel.getFont().getHeight(), 20.0f, 0.01f);

    // The label covers the whole overlay, so the press lands on the text.
    uitest::clickThroughPeer (alert, { 200.0f, 100.0f }, false);
    uitest::pumpMessagesFor (30);
    EXPECT_FALSE (alert.isVisible());
    alert.removeFromDesktop();
}
