/*
 * Checks the compressor view in three ways. It tests the window's static curve and level-band
 * helpers directly. It checks how drags and right clicks on the window change the threshold and
 * ratio parameters. It checks that a container lacking a parameter ignores presses. The fixture
 * builds a tree with a five-value curve display entry, Threshold over -60 to 0 and Ratio over 1 to
 * 20, then lays the container out at 100 x 100 with margins and label off. A last test checks that
 * colour shades are computed in single precision.
 */
#include "support/UiKitControlFixture.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/views/CompressorViewContainer.h"
#include "ui/views/ViewColours.h"

#include <gtest/gtest.h>

namespace
{
using viewstest::ParameterTree;

// A curve entry with five display values and the two parameters a drag moves.
struct CompressorFixture
{
    CompressorFixture()
        : parameters ({ { "Curve", 0, 0, 0, Float, 5 }, { "Threshold", -60.0f, 0.0f, -30.0f }, { "Ratio", 1.0f, 20.0f, 4.0f } }),
          container (parameters.ui (0), parameters.parameter (1), parameters.parameter (2), "compressor")
    {
        // These are cleared before setBounds, so layout leaves no margin or label row around the
        // window.
        container.marginLeft = container.marginRight = container.marginTop = container.marginBottom = false;
        container.showLabel = false;
        container.labelRowHeight = 0.0f;
        container.attachWithCells (parameters.tree, parameters.displayCells());
        container.setBounds (0, 0, 100, 100);
    }

    // The five values go into display cell 0 in this order. The refresh is needed for the window
    // to read them.
    void setCurve (float threshold, float slope, float knee, float level, float makeup)
    {
        const float values[] = { threshold, slope, knee, level, makeup };
        for (int i = 0; i < 5; ++i)
            parameters.cell (0)[i] = values[i];
        container.refresh();
    }

    // Declared first, so the metrics exist before the container is built and outlive it on
    // destruction.
    uitest::ScopedUIScaleMetrics metrics;
    ParameterTree parameters;
    CompressorViewContainer container;
};
} // namespace

TEST (ViewsCompressor, WithEveryValueZeroTheCurveIsTheUnityDiagonal)
{
    const auto curve = CompressorWindow::makeCurve (100.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    juce::PathFlatteningIterator it (curve);
    int points = 0;
    while (it.next())
    {
        // Every flattened point has x + y = 100, so it lies on the line from (0, 100) up to (100,
        // 0).
        EXPECT_NEAR (it.x2 + it.y2, 100.0f, 1.0e-3f) << "at x " << it.x2;
        ++points;
    }
    EXPECT_GT (points, 0);
    EXPECT_EQ (curve.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));

    // A hard knee at -30 dB with a flat slope: up the diagonal to the middle, then level.
    const auto hard = CompressorWindow::makeCurve (60.0f, 60.0f, -30.0f, 0.0f, 0.0f, 0.0f);
    // Bounds from y 30 to 60: the curve climbs from (0, 60) to (30, 30), then stays at height 30
    // up to x 60.
    EXPECT_EQ (hard.getBounds(), juce::Rectangle<float> (0.0f, 30.0f, 60.0f, 30.0f));
}

TEST (ViewsCompressor, LevelBandCoversTheWidthTheLevelGives)
{
    struct Case
    {
        float level;
        float expectedFraction;
        std::vector<float> shadedX;
        std::vector<float> clearX;
    };
    // The shaded width is the fraction times 100 pixels. At 0.499375 that is about 50, so x 45 is
    // shaded and x 55 is clear.
    const std::vector<Case> cases {
        { 100.0f, 1.0f, { 20.0f, 90.0f }, {} },
        { 73.3f, 0.499375f, { 20.0f, 45.0f }, { 55.0f, 90.0f } },
        { 46.7f, 0.0f, {}, { 20.0f, 50.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (CompressorWindow::levelBandFraction (c.level), c.expectedFraction, 1.0e-4f);

        // A fresh fixture per case, so each level starts from the same layout and cells.
        CompressorFixture f;
        f.setCurve (0.0f, 0.0f, 0.0f, c.level, 0.0f);
        const auto image = uitest::snapshotOf (f.container.window);
        // Near the bottom, under the diagonal and away from its stroke.
        for (float x : c.shadedX)
            EXPECT_GT (image.getPixelAt ((int) x, 95).getAlpha(), 30) << "x " << x;
        // Columns past the band's width must be fully transparent near the bottom.
        for (float x : c.clearX)
            EXPECT_EQ (image.getPixelAt ((int) x, 95).getAlpha(), 0) << "x " << x;
    }
}

TEST (ViewsCompressor, DragAlongTheRisingDiagonalMovesOnlyTheFirstParameterAcrossItsRange)
{
    CompressorFixture f;
    f.parameters.set ("Threshold", -60.0f);
    // Marks a point, so the next check can tell whether the drag opened a transaction.
    f.parameters.recordAnAction();
    // Threshold starts at its minimum, -60. The drag from bottom-left to top-right carries it to
    // its maximum, 0, while Ratio stays at 4.
    uitest::pressDragRelease (f.container.window, { { 0.0f, 100.0f }, { 100.0f, 0.0f } });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_NEAR (f.parameters.value ("Threshold"), 0.0f, 1.0e-3f);
    EXPECT_NEAR (f.parameters.value ("Ratio"), 4.0f, 1.0e-4f);

    // Beyond the window the parameters stay at the ends of their ranges.
    uitest::pressDragRelease (f.container.window, { { 50.0f, 50.0f }, { 50.0f, 400.0f } });
    // A drag straight down past the window leaves Ratio at its maximum of 20.
    EXPECT_NEAR (f.parameters.value ("Ratio"), 20.0f, 1.0e-4f);
}

TEST (ViewsCompressor, RightClickOpensOneControlEditorRequestAndMovesNothing)
{
    CompressorFixture f;
    ControlEditorRecorder recorder;
    f.container.delegate = &recorder;
    // A right press on the container and a right drag on the window give one editor request in
    // total, and the parameters keep their defaults of -30 and 4.
    f.container.mouseDown (uitest::mouseAt (f.container, { 50.0f, 50.0f }, true));
    uitest::pressDragRelease (f.container.window, { { 0.0f, 100.0f }, { 100.0f, 0.0f } }, true);
    EXPECT_EQ (recorder.calls.size(), 1u);
    EXPECT_NEAR (f.parameters.value ("Threshold"), -30.0f, 1.0e-4f);
    EXPECT_NEAR (f.parameters.value ("Ratio"), 4.0f, 1.0e-4f);
}

TEST (ViewsCompressor, WithoutItsParametersAPressChangesNothingAndOpensNoTransaction)
{
    ParameterTree parameters ({ { "Curve", 0, 0, 0, Float, 5 }, { "Threshold", -60.0f, 0.0f, -30.0f } });
    // With no second parameter, a full drag opens no transaction and leaves the threshold at -30.
    CompressorViewContainer container (parameters.ui (0), parameters.parameter (1), nullptr, "compressor");
    container.attachWithCells (parameters.tree, parameters.displayCells());
    container.setBounds (0, 0, 100, 100);
    parameters.recordAnAction();
    uitest::pressDragRelease (container.window, { { 0.0f, 100.0f }, { 100.0f, 0.0f } });
    EXPECT_FALSE (parameters.transactionBegunSinceRecord());
    EXPECT_NEAR (parameters.value ("Threshold"), -30.0f, 1.0e-4f);
}

TEST (ViewsColours, ShadesAreComputedInSinglePrecision)
{
    // 60 x 0.8333333 is 49.999998 in double precision but rounds to 50 in single precision.
    EXPECT_EQ (darkerShade (juce::Colour (60, 6, 255), 0.8333333f), juce::Colour (50, 5, 212));
    // Alpha 0x80 comes through unchanged; only the colour channels are lightened.
    EXPECT_EQ (lighterShade (juce::Colour ((juce::uint8) 0, 184, 248, (juce::uint8) 0x80), 0.71428573f),
               juce::Colour ((juce::uint8) 72, 204, 250, (juce::uint8) 0x80));
}
