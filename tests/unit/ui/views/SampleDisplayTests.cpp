/*
 * Checks how the sample waveform turns a channel into display points, and how the sample view
 * paints them. The free tests feed SampleWaveform a ramp whose values encode their frame index, so
 * each expected maximum or minimum is a frame number passed through frameValue. They also surround
 * the channel with sentinel frames, which show up in the output if a window reads past either end.
 * The fixture tests go through SampleViewFixture: show loads channels, setHost changes a host
 * parameter and the container's refresh carries it into the views. Pixels are then sampled from
 * headless snapshots to check colouring, height under gain, the lane layout and the drawing of
 * read heads and grains.
 */
#include "support/SampleViewFixture.h"
#include "ui/views/SampleWaveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Frame k holds k / 10,000, so every display value names the frame it came from.
std::vector<float> rampOf (size_t frames)
{
    std::vector<float> ramp (frames);
    for (size_t k = 0; k < frames; ++k)
        ramp[k] = (float) k / 10000.0f;
    return ramp;
}

// Turns a possibly fractional frame index into the value rampOf would give there, dividing in
// double before narrowing. For example, frameValue (998.75) is 0.099875, three quarters of the way
// from frame 998 to frame 999.
float frameValue (double k)
{
    return (float) (k / 10000.0);
}

// Alternating +level and -level: an envelope of windows of two frames is a flat band.
std::vector<float> bandOf (size_t frames, float level)
{
    std::vector<float> band (frames);
    for (size_t k = 0; k < frames; ++k)
        band[k] = (k % 2 == 0) ? level : -level;
    return band;
}

// Matches only an exactly opaque pixel with all three channels at 0x55, so any tint, blend or
// transparency fails it.
bool isGrey (juce::Colour c)
{
    return c.getAlpha() == 0xff && c.getRed() == 0x55 && c.getGreen() == 0x55 && c.getBlue() == 0x55;
}

// The light centre of the gradient.
bool isLight (juce::Colour c)
{
    // Tests only red and blue, both above 0xd0, plus full opacity; green is left free.
    return c.getAlpha() == 0xff && c.getRed() > 0xd0 && c.getBlue() > 0xd0;
}

// Rows of a column that the waveform drew on.
int drawnHeight (const juce::Image& image, int x)
{
    // first stays -1 until a row with any alpha turns up. The span from first to last also counts
    // rows inside it that were left blank.
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    // An empty column gives 0; without the check it would give -1 - -1 + 1 = 1.
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

TEST (ViewsSampleDisplay, DisplayPointsInterpolateOrTakeWindowExtremesAndMirrorWhenReversed)
{
    struct Case
    {
        size_t frames;
        bool reversed;
        bool interpolated;
        // Point index and the frames that give its maximum and minimum (minimum unused when interpolated).
        size_t point;
        double maxFrame, minFrame;
    };
    // Point 799 is the last, so there are 800 points. 1000 frames give 1000 / 800 = 1.25 frames
    // per point, so point 1 reads frame 1.25 and point 799 reads frame 998.75. 1600 frames give
    // exactly 2, so point 5 covers frames 10 and 11 and shows 11 / 10,000 as its maximum and 10 /
    // 10,000 as its minimum.
    const std::vector<Case> cases {
        // 1.25 frames per point: an interpolated line.
        { 1000, false, true, 0, 0.0, 0.0 },
        { 1000, false, true, 1, 1.25, 0.0 },
        { 1000, false, true, 799, 998.75, 0.0 },
        // Reversed, the first point sits at the end and reads the last frame.
        { 1000, true, true, 0, 999.0, 0.0 },
        { 1000, true, true, 1, 998.75, 0.0 },
        // Two frames per point: the largest and smallest of each two-frame window.
        { 1600, false, false, 0, 1.0, 0.0 },
        { 1600, false, false, 5, 11.0, 10.0 },
        { 1600, false, false, 799, 1599.0, 1598.0 },
        // Reversed, point 0 shows the last two frames and the last point the first two.
        { 1600, true, false, 0, 1599.0, 1598.0 },
        { 1600, true, false, 799, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        // Every case runs in one test body, so the trace names the case behind any failure.
        SCOPED_TRACE (testing::Message() << c.frames << " frames, reversed " << c.reversed << ", point " << c.point);
        auto ramp = rampOf (c.frames);
        // A fresh waveform per case, so the reversal and interpolation state of an earlier case
        // cannot carry over.
        SampleWaveform waveform;
        waveform.setChannel (ramp.data(), c.frames);
        // reversed is set before updateDisplayBuffer, so the rebuilt maxima and minima already
        // reflect it when the getters read them.
        waveform.reversed = c.reversed;
        waveform.updateDisplayBuffer();
        EXPECT_EQ (waveform.isInterpolated(), c.interpolated);
        EXPECT_NEAR (waveform.getMaxima()[c.point], frameValue (c.maxFrame), 1.0e-6f);
        // Minima are compared only in windowed mode, where each point has a separate low and high.
        if (! c.interpolated)
        {
            EXPECT_NEAR (waveform.getMinima()[c.point], frameValue (c.minFrame), 1.0e-6f);
        }
    }
}

TEST (ViewsSampleDisplay, NoDisplayWindowReadsOutsideTheSample)
{
    // Guard frames on both sides hold a value no sample frame has.
    constexpr size_t guard = 4096;
    // Every frame of the sample is 0.5 and every guard frame is 100. The largest display value
    // therefore stays exactly 0.5 only if no window reached into a guard. At 4096 frames per side,
    // the guards exceed 2 % of even the 160001-frame sample (3200 frames).
    constexpr float sentinel = 100.0f;
    for (size_t frames : { 1u, 99u, 1601u, 4799u, 160001u })
    {
        std::vector<float> storage (frames + 2 * guard, sentinel);
        std::fill (storage.begin() + guard, storage.begin() + guard + (long) frames, 0.5f);
        for (bool reversed : { false, true })
            for (auto range : { std::pair (0.0f, 1.0f), std::pair (0.3f, 0.9999999f), std::pair (0.9f, 1.0f),
                                std::pair (-0.01f, 1.02f), std::pair (0.0f, 0.0013f) })
            {
                SCOPED_TRACE (testing::Message() << frames << " frames, reversed " << reversed << ", " << range.first << ".."
                                                 << range.second);
                SampleWaveform waveform;
                waveform.setChannel (storage.data() + guard, frames);
                waveform.reversed = reversed;
                // The ranges include ones reaching below 0 and above 1, one ending just under 1,
                // and one of 0.13 % of the sample. For 99 frames that last one spans 0.13 of a
                // frame.
                waveform.setVisibleRange (range.first, range.second);
                waveform.updateDisplayBuffer();
                const auto& maxima = waveform.getMaxima();
                const auto& minima = waveform.getMinima();
                // Exact equality: a single guard frame read would raise the maximum to 100.
                EXPECT_EQ (*std::max_element (maxima.begin(), maxima.end()), 0.5f);
                if (! waveform.isInterpolated())
                {
                    // The minima get the same check, since every minimum drawn from the sample is
                    // 0.5 too.
                    EXPECT_EQ (*std::max_element (minima.begin(), minima.end()), 0.5f);
                }
            }
    }
}

using ViewsSampleDisplayColours = SampleViewFixture;

TEST_F (ViewsSampleDisplayColours, OnlyTheStretchBetweenStartAndEndIsColoured)
{
    auto container = makeContainer();
    std::vector<std::vector<float>> sample { bandOf (1600, 0.5f) };
    show (*container, sample);

    struct Case
    {
        float start, end;
        // Pixels along the centre line at these fractions of the width: coloured or grey.
        std::vector<std::pair<float, bool>> expected;
    };
    // SampleStart and SampleEnd are set on a 0..100 scale. For example, 25..75 colours 0.3 and 0.7
    // of the width but not 0.2 or 0.8, and a start of 80 after an end of 20 colours nothing at
    // all.
    const std::vector<Case> cases {
        { 0.0f, 100.0f, { { 0.05f, true }, { 0.5f, true }, { 0.95f, true } } },
        { 25.0f, 75.0f, { { 0.05f, false }, { 0.2f, false }, { 0.3f, true }, { 0.7f, true }, { 0.8f, false }, { 0.95f, false } } },
        { 80.0f, 20.0f, { { 0.05f, false }, { 0.5f, false }, { 0.9f, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << ", end " << c.end);
        setHost ("SampleStart", c.start);
        setHost ("SampleEnd", c.end);
        // The host values reach the waveform through refresh, called before each snapshot.
        container->refresh();
        auto& waveform = waveformOf (*container);
        ASSERT_EQ (waveform.getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight)) << "one lane over the full height";
        const auto image = uitest::snapshotOf (waveform);
        for (const auto& [fraction, coloured] : c.expected)
        {
            // The centre row is sampled because the band of ±0.5 covers it in every column.
            const auto pixel = image.getPixelAt ((int) (fraction * viewWidth), viewHeight / 2);
            EXPECT_TRUE (coloured ? isLight (pixel) : isGrey (pixel)) << "at " << fraction << ": " << pixel.toDisplayString (true);
        }
    }
}

TEST_F (ViewsSampleDisplayColours, SixDecibelsOfSampleGainDoubleTheHeight)
{
    auto container = makeContainer();
    std::vector<std::vector<float>> sample { bandOf (1600, 0.25f) };
    show (*container, sample);
    // Height of the middle column at unity gain. The band spans -0.25..0.25, a quarter of the
    // -1..1 range the lane maps onto viewHeight, hence the check against 0.25 x viewHeight below.
    const int unity = drawnHeight (uitest::snapshotOf (waveformOf (*container)), viewWidth / 2);

    setHost ("SampleGain", 6.0f);
    container->refresh();
    // 6 dB as a linear factor is 10^(6/20) ≈ 1.995, so the band should be drawn about twice as
    // tall.
    EXPECT_NEAR (waveformOf (*container).displayGain, 1.995f, 0.001f);
    const int doubled = drawnHeight (uitest::snapshotOf (waveformOf (*container)), viewWidth / 2);

    EXPECT_NEAR (unity, 0.25 * viewHeight, 2.0);
    // The ratio is allowed 0.06 off 2 to absorb rounding to whole pixels at both gains.
    EXPECT_NEAR ((double) doubled / unity, 2.0, 0.06);
}

TEST_F (ViewsSampleDisplayColours, AStereoSampleShowsTwoLanesAndAMonoOneOne)
{
    auto container = makeContainer();
    std::vector<std::vector<float>> stereo { bandOf (1600, 0.5f), bandOf (1600, 0.25f) };
    show (*container, stereo);
    // Two channels split the height into two equal lanes, with channel 0 on top.
    EXPECT_EQ (waveformOf (*container, 0).getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight / 2));
    EXPECT_EQ (waveformOf (*container, 1).getBounds(), juce::Rectangle<int> (0, viewHeight / 2, viewWidth, viewHeight / 2));
    EXPECT_TRUE (waveformOf (*container, 1).isVisible());

    std::vector<std::vector<float>> mono { bandOf (800, 0.5f) };
    // One channel stretches lane 0 over the full height and only hides lane 1. That same component
    // comes back visible for the next stereo sample, holding that sample's 1600 frames.
    show (*container, mono);
    EXPECT_EQ (waveformOf (*container, 0).getBounds(), juce::Rectangle<int> (0, 0, viewWidth, viewHeight));
    EXPECT_FALSE (waveformOf (*container, 1).isVisible());

    show (*container, stereo);
    EXPECT_TRUE (waveformOf (*container, 1).isVisible());
    EXPECT_EQ (waveformOf (*container, 1).getLength(), 1600u);
}

TEST_F (ViewsSampleDisplayColours, ReadHeadsAndGrainsAreDrawnWhereAndAsBrightAsTheVoicesSay)
{
    auto container = makeContainer();
    std::vector<std::vector<float>> stereo { bandOf (1600, 0.5f), bandOf (1600, 0.5f) };
    show (*container, stereo);
    auto& heads = windowOf (*container).getReadHeadsView();

    // A grain of the second lane at pan -1 sits at 1.1 lane heights, at pan 1 at 1.9.
    // The lines are 1.5 pixels wide: centred half a pixel in, they cover pixels 100 and 300 whole.
    heads.setReadHeads ({ { 100.5f / viewWidth, 1.5f }, { 300.5f / viewWidth, 0.0f } }, { { 1, 0.5f, -1.0f, 1.0f }, { 1, 0.6f, 1.0f, 1.0f } });
    // The grains sit at 0.5 and 0.6 of the width, which on this 400-pixel view lands on columns
    // 200 and 240; the checks below sample those columns in lane 1.
    const auto image = uitest::snapshotOf (heads);
    const int lane = viewHeight / 2;
    // The 1.5 gain is clipped to fully opaque white.
    EXPECT_EQ (image.getPixelAt (100, 10).getARGB(), 0xffffffffu) << "a gain above 1 is opaque";
    EXPECT_EQ (image.getPixelAt (300, 10).getAlpha(), 0) << "a gain of 0 is invisible";
    // Column 200 holds the pan -1 grain at 1.1 lane heights but nothing at 1.9. The pan 1 grain,
    // at column 240, fills 1.9.
    EXPECT_EQ (image.getPixelAt (200, (int) (1.1f * lane)).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (200, (int) (1.9f * lane)).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (240, (int) (1.9f * lane)).getARGB(), 0xffffffffu);
}
