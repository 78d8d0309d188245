/*
 * Checks the peak meter and LED containers, which read values the engine publishes into shared
 * atomic display cells and redraw their views on each refresh tick. The meter fixture wires a peak
 * meter to the engine's cells and parameter tree. Each test writes cell values, calls refresh once
 * per editor tick, and reads pixels or view state. The meter checks cover bar placement in
 * decibel, bipolar, stereo, wide and horizontal modes, and that repaints happen only on change.
 * The LED tests cover decay mode, where a flash is consumed and fades; follow mode, where
 * brightness tracks the value; and lights beyond the published values.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/LEDContainer.h"
#include "ui/kit/PeakMeterContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Lit pixels are drawn opaque, so the tests read only alpha.
const juce::Colour red (0xffff0000);

// Alpha of a snapshot pixel: 0xff on a level, 0x26 on a bar's background, 0 beside the bars.
int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

class UiKitMeter : public UiKitControlFixture
{
protected:
    UiKitMeter()
    {
        meter.displayCells = engineCells();
        meter.attach (tree);
        meter.setAccentColour (red);
        meter.setBounds (0, 0, 120, 200);
        // The view gets its own 100 x 100 bounds, so pixel coordinates in the tests are in that
        // square.
        meter.view->setBounds (0, 0, 100, 100);
    }

    // The view as drawn after the engine published these values and the editor ticked once.
    juce::Image drawn (float left, float right = 0.0f)
    {
        displayCells (ParameterIds::Peak)[0] = left;
        // Both peak cells are written on every call, so the right channel drops back to 0 unless a
        // value is given.
        displayCells (ParameterIds::Peak)[1] = right;
        meter.refresh();
        return uitest::snapshotOf (*meter.view);
    }

    PeakMeterContainer meter { uiParameterAt (ParameterIds::Peak), "Out" };
};
} // namespace

TEST_F (UiKitMeter, DecibelLevelsFromTheBottom)
{
    meter.view->fromBottom = true;
    struct Case
    {
        float value;
        int topOfLevel; // first row of the level; 100 for an empty bar
    };
    // v is the level in dB plus 100: 0 dB fills the bar, about -26.7 dB half of it, -60 dB nothing.
    for (const Case c : { Case { 100.0f, 0 }, Case { 73.3333f, 50 }, Case { 40.0f, 100 } })
    {
        SCOPED_TRACE (c.value);
        // Worked: 73.3333 is -26.667 dB, half of the 60 dB span, so the level starts at row 50 of
        // 100.
        const auto image = drawn (c.value);
        // The checks sit one row either side of the level's top and are skipped where there is no
        // background above (a full bar) or no level at all (an empty bar).
        if (c.topOfLevel > 0)
        {
            EXPECT_EQ (alphaAt (image, 50, c.topOfLevel - 1), 0x26) << "background above the level";
        }
        if (c.topOfLevel < 100)
        {
            EXPECT_EQ (alphaAt (image, 50, c.topOfLevel + 1), 0xff);
            EXPECT_EQ (alphaAt (image, 50, 99), 0xff) << "anchored at the bottom";
        }
    }
}

TEST_F (UiKitMeter, BipolarLevelsGrowFromTheMiddle)
{
    meter.view->decibels = false;
    meter.view->bipolar = true;
    meter.view->fromBottom = true; // bipolar takes precedence

    // 0.5 reaches 25 rows above the middle row 50, and -0.5 reaches 25 rows below it; each check
    // stands a row away from a boundary.
    const auto up = drawn (0.5f);
    EXPECT_EQ (alphaAt (up, 50, 24), 0x26);
    EXPECT_EQ (alphaAt (up, 50, 26), 0xff);
    EXPECT_EQ (alphaAt (up, 50, 49), 0xff);
    EXPECT_EQ (alphaAt (up, 50, 51), 0x26);

    const auto down = drawn (-0.5f);
    EXPECT_EQ (alphaAt (down, 50, 49), 0x26);
    EXPECT_EQ (alphaAt (down, 50, 51), 0xff);
    EXPECT_EQ (alphaAt (down, 50, 74), 0xff);
    EXPECT_EQ (alphaAt (down, 50, 76), 0x26);
}

TEST_F (UiKitMeter, StereoNarrowAndHorizontalBarPositions)
{
    meter.view->decibels = false;
    meter.view->stereo = true;

    // Narrow (the default): two bars of (60 - 2) / 2 = 29 pixels share the middle 60 of 100,
    // 2 pixels (two stroke widths) apart, starting at 20.
    auto image = drawn (1.0f, 0.5f);
    EXPECT_EQ (alphaAt (image, 19, 90), 0);
    EXPECT_EQ (alphaAt (image, 21, 90), 0xff);
    EXPECT_EQ (alphaAt (image, 48, 90), 0xff);
    EXPECT_EQ (alphaAt (image, 50, 90), 0) << "the gap";
    // Levels grow from the top here, so the right bar at 0.5 is lit at row 10 and shows background
    // at row 90.
    EXPECT_EQ (alphaAt (image, 52, 10), 0xff);
    EXPECT_EQ (alphaAt (image, 52, 90), 0x26) << "the right bar shows the second value";
    EXPECT_EQ (alphaAt (image, 79, 10), 0xff);
    EXPECT_EQ (alphaAt (image, 81, 10), 0);

    // Wide: the bars share the whole width, 49 pixels each.
    meter.view->narrow = false;
    // Only the layout changed, so a fresh snapshot is taken without a refresh.
    image = uitest::snapshotOf (*meter.view);
    // (100 - 2) / 2 = 49: the left bar is columns 0 to 48, the gap is 49 and 50, and the right bar
    // is 51 to 99.
    EXPECT_EQ (alphaAt (image, 0, 10), 0xff);
    EXPECT_EQ (alphaAt (image, 48, 10), 0xff);
    EXPECT_EQ (alphaAt (image, 50, 10), 0);
    EXPECT_EQ (alphaAt (image, 99, 10), 0xff);

    // Horizontal, narrow: the bars lie across the middle 60 rows and grow from the left; it takes
    // precedence over bipolar.
    meter.view->narrow = true;
    meter.view->horizontal = true;
    meter.view->bipolar = true;
    // The first bar spans rows 20 to 48 and is lit across columns 0 to 49 for 0.5; the gap holds
    // row 50; the second bar, given -0.5, is only background.
    image = drawn (0.5f, -0.5f);
    EXPECT_EQ (alphaAt (image, 10, 19), 0);
    EXPECT_EQ (alphaAt (image, 10, 21), 0xff);
    EXPECT_EQ (alphaAt (image, 49, 30), 0xff);
    EXPECT_EQ (alphaAt (image, 51, 30), 0x26) << "half the width";
    EXPECT_EQ (alphaAt (image, 10, 50), 0);
    EXPECT_EQ (alphaAt (image, 1, 60), 0x26) << "a negative value is an empty bar";
    EXPECT_EQ (alphaAt (image, 10, 81), 0);
}

TEST_F (UiKitMeter, RepaintsOnlyWhenAShownValueOrTheChannelCountChanged)
{
    uitest::RepaintCounter repaints (*meter.view);
    displayCells (ParameterIds::Peak)[0] = 50.0f;
    meter.refresh();
    EXPECT_EQ (repaints.take(), 1);
    meter.refresh();
    EXPECT_EQ (repaints.take(), 0) << "a constant value repaints once";

    // Switching to stereo changes the channel count, which alone causes a repaint even though the
    // cells are unchanged.
    meter.view->stereo = true;
    meter.refresh();
    EXPECT_GE (repaints.take(), 1) << "the second bar appears at the next tick";
    meter.refresh();
    EXPECT_EQ (repaints.take(), 0);
}

TEST_F (UiKitMeter, AStereoMeterOverOneDisplayValueReadsOnlyThatOne)
{
    PeakMeterContainer lfo (uiParameterAt (ParameterIds::Lfo1Meter), "");
    lfo.displayCells = engineCells();
    lfo.attach (tree);
    lfo.view->stereo = true;
    displayCells (ParameterIds::Lfo1Meter)[0] = 60.0f;
    lfo.refresh();
    // The LFO parameter publishes one cell, so the second shown value keeps -1, the value a
    // channel holds when nothing was read; an unattached meter likewise keeps -1.
    EXPECT_EQ (lfo.view->shown[0], 60.0f);
    EXPECT_EQ (lfo.view->shown[1], -1.0f) << "no second cell to read";

    PeakMeterContainer unattached (uiParameterAt (ParameterIds::Peak), "");
    unattached.refresh();
    EXPECT_EQ (unattached.view->shown[0], -1.0f);
}

namespace
{
class UiKitLED : public UiKitControlFixture
{
protected:
    LEDContainer led { uiParameterAt (ParameterIds::ModWheelFeedback), "" };
    // A reference to the parameter's first display cell, which the tests write as the engine
    // would.
    std::atomic<float>& cell = displayCells (ParameterIds::ModWheelFeedback)[0];
};
} // namespace

TEST_F (UiKitLED, AFlashIsConsumedAndFades)
{
    led.displayCells = engineCells();
    led.attach (tree);
    led.view->decayMode = true;
    uitest::RepaintCounter repaints (*led.view);

    cell = 1.0f;
    // Each tick: the level, then whether it repainted.
    const float expected[] = { 1.0f, 0.88f, 0.5198f, 0.0f };
    for (float level : expected)
    {
        led.refresh();
        EXPECT_NEAR (led.view->levels[0], level, 1.0e-3f);
        EXPECT_EQ (repaints.take(), 1);
        // Decay mode reads the flash once and leaves 0 in the cell, so later ticks fade from the
        // level already shown.
        EXPECT_EQ (cell.load(), 0.0f) << "the flash was consumed at the first tick";
    }
    led.refresh();
    EXPECT_EQ (repaints.take(), 0) << "dark and no new flash: no more repaints";

    // A new flash while fading starts over.
    cell = 1.0f;
    led.refresh();
    led.refresh();
    // Two ticks leave the LED at 0.88; the new value 0.7 replaces the fading level rather than
    // adding to it.
    cell = 0.7f;
    led.refresh();
    EXPECT_FLOAT_EQ (led.view->levels[0], 0.7f);
}

TEST_F (UiKitLED, FollowModeTracksTheValueAndDrawsItsBrightness)
{
    led.displayCells = engineCells();
    led.attach (tree);
    led.setAccentColour (juce::Colour (0xff00ff00));
    led.view->setBounds (0, 0, 50, 50);
    {
        uitest::RepaintCounter repaints (*led.view);
        cell = 0.5f;
        led.refresh();
        led.refresh();
        EXPECT_EQ (repaints.take(), 1) << "a constant value repaints once";
        EXPECT_EQ (cell.load(), 0.5f) << "follow mode never consumes";
    }

    // Diameter min(0.6 x 50, 50) = 30, centred; alpha 0.4 + 0.6 x level.
    auto alpha = [&] { return uitest::snapshotOf (*led.view).getPixelAt (25, 25).getAlpha(); };
    // 0.4 + 0.6 x 0.5 = 0.7 of 255.
    EXPECT_NEAR (alpha(), 0.7 * 255, 1.5);
    cell = 0.0f;
    led.refresh();
    EXPECT_NEAR (alpha(), 0.4 * 255, 1.5) << "dark is 40 %";
    cell = 3.0f;
    led.refresh();
    // A value of 3 would give 0.4 + 1.8 = 2.2, and the alpha is expected to stop at 255.
    EXPECT_EQ (alpha(), 255);
    // The disc spans rows 10 to 40 around the centre at 25, so row 8 lies outside it.
    EXPECT_EQ (uitest::snapshotOf (*led.view).getPixelAt (25, 8).getAlpha(), 0) << "outside the disc";
}

TEST_F (UiKitLED, LightsBeyondThePublishedValuesStayDark)
{
    led.displayCells = engineCells();
    led.attach (tree);
    led.view->setCount (3);
    led.view->setBounds (0, 0, 30, 90);
    cell = 1.0f;
    led.refresh();
    // Lights past the one published value are expected at level 0.
    EXPECT_EQ (led.view->levels, (std::vector<float> { 1.0f, 0.0f, 0.0f })) << "the parameter publishes one value";

    led.view->setCount (0);
    led.refresh();
    // A count of 0 must still draw into a valid image.
    EXPECT_TRUE (uitest::snapshotOf (*led.view).isValid());
}
