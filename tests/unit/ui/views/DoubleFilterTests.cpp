/*
 * Tests of the double filter view that the view builder makes under code 12. A fixture builds the
 * container over eight filter entries and attaches it to the test tree, with or without engine
 * cells. Each test then sets host or engine values, calls refresh and checks handle positions,
 * label text, paths and pixels, or drives mouse presses and checks which parameters change.
 * Refresh is the step where host and engine values reach the view, so every check of the view
 * follows one. One test checks the biquad magnitude helper alone against the DC and Nyquist gains
 * worked from its coefficients.
 */
#include "support/UiKitControlFixture.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/DoubleFilterContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using viewstest::ParameterTree;

// Members are built in declaration order, so the scale metrics exist before the builder runs. The
// container is declared last, so it is destroyed before the parameter tree it was built from.
struct DoubleFilterFixture
{
    // Without engine cells the labels show the host values; with them, the values the engine plays.
    explicit DoubleFilterFixture (bool withEngineCells = true) : parameters (viewstest::doubleFilterEntries())
    {
        // Entry 0 goes in as the main parameter and entries 1 to 7 as extras, so the container
        // sees all eight entries in tree order.
        std::vector<ParameterBase*> extras;
        for (size_t i = 1; i < 8; ++i)
            extras.push_back (parameters.at (i));
        container.reset (dynamic_cast<DoubleFilterContainer*> (builder.createContainer (parameters.at (0), "filters", 12, extras, {}, {})));
        // An empty cell map gives the view nothing from the engine, so its labels fall back to
        // host values, as the label test needs.
        container->attachWithCells (parameters.tree, withEngineCells ? parameters.displayCells() : DisplayCellMap());
        container->refresh();
    }

    DoubleFilterView& view() { return *container->view; }

    // The view alone at this size, with the current values taken in.
    void showViewAt (int width, int height)
    {
        // Bounds go on the view itself, so handle positions are measured in a frame of exactly
        // this size; the refresh then places the handles for it.
        view().setBounds (0, 0, width, height);
        container->refresh();
    }

    uitest::ScopedUIScaleMetrics metrics;
    ParameterTree parameters;
    ViewContainerBuilder builder;
    std::unique_ptr<DoubleFilterContainer> container;
};
} // namespace

TEST (ViewsDoubleFilter, HandleOfA1kHzFlatFilterSitsAtItsFrequencyAndHalfHeight)
{
    DoubleFilterFixture f;
    f.parameters.set ("LowRes", 0.0f);
    f.showViewAt (440, 200);
    // A resonance of 0 dB puts the handle at 100, half of the 200-pixel height.
    EXPECT_EQ (f.view().groups[0].handle, juce::Point<int> (255, 100));

    // A host change taken in at refresh moves the handle for the view's size.
    f.parameters.set ("LowCutoff", 12.0f * 4.0f);
    // Worked: resonance 12 lifts the handle to y = 50, a quarter of the height, where 0 dB sat at
    // 100.
    f.parameters.set ("LowRes", 12.0f);
    f.container->refresh();
    EXPECT_EQ (f.view().groups[0].handle, juce::Point<int> (80, 50));
}

TEST (ViewsDoubleFilter, LabelShowsFrequencyAndResonanceOnTwoLines)
{
    // The static formatter writes the frequency with no decimals and the level with one, on two
    // lines.
    EXPECT_EQ (DoubleFilterView::makeLabelText (1000.0f, -3.0f), "1000 Hz\n-3.0 dB");

    DoubleFilterFixture f (false);
    f.parameters.set ("LowRes", -3.0f);
    // 50000 lies above what the entry allows, so the host keeps its upper end, which the label
    // shows as 20000 Hz.
    f.parameters.set ("HighCutoff", 50000.0f);
    f.showViewAt (440, 200);
    uitest::snapshotOf (f.view());
    EXPECT_EQ (f.view().groups[0].label.getText(), "1000 Hz\n-3.0 dB");
    EXPECT_EQ (f.view().groups[1].label.getText(), "20000 Hz\n0.0 dB") << "the host's range limits the value";
}

TEST (ViewsDoubleFilter, MagnitudeAtTheEndsOfTheAxisMatchesTheDcAndNyquistGains)
{
    struct Case
    {
        BiquadType type;
        float frequency, resonance;
    };
    for (const auto& c : { Case { BiquadType::lowpass, 1000.0f, 3.0f }, Case { BiquadType::highpass, 500.0f, -6.0f },
                           Case { BiquadType::lowpass, 15000.0f, 12.0f } })
    {
        BiquadCoefficients k;
        k.sampleRate = 44100.0f;
        k.design (c.frequency, c.resonance, 0.0f, c.type);
        // At DC (z = 1) the gain is the sum of the feed-forward terms over 1 plus the feedback
        // terms. At Nyquist (z = -1) the middle terms change sign.
        const double dc = std::abs ((double) k.ff0 + k.ff1 + k.ff2) / std::abs (1.0 + k.fb1 + k.fb2);
        const double nyquist = std::abs ((double) k.ff0 - k.ff1 + k.ff2) / std::abs (1.0 - k.fb1 + k.fb2);
        // The tolerance is relative, scaled by 1 plus the expected gain, so large resonant gains
        // are not held to an absolute bound.
        EXPECT_NEAR (biquadMagnitude (k, 0.0), dc, 1.0e-9 * (1.0 + dc));
        EXPECT_NEAR (biquadMagnitude (k, 1.0), nyquist, 1.0e-6 * (1.0 + nyquist));
    }
}

TEST (ViewsDoubleFilter, PressAtEqualDistanceFromBothHandlesTakesTheSecondFilter)
{
    DoubleFilterFixture f;
    f.parameters.set ("HighCutoff", 97.7f);
    f.showViewAt (440, 200);
    const auto first = f.view().groups[0].handle;
    const auto second = f.view().groups[1].handle;
    // An even sum puts the midpoint on a whole pixel column, so the press is exactly as far from
    // both handles.
    ASSERT_EQ ((first.x + second.x) % 2, 0);
    const juce::Point<float> middle ((float) (first.x + second.x) / 2.0f, 100.0f);

    f.parameters.recordAnAction();
    uitest::pressDragRelease (f.view(), { middle });
    EXPECT_TRUE (f.parameters.transactionBegunSinceRecord());
    EXPECT_FLOAT_EQ (f.parameters.value ("LowCutoff"), 1000.0f);
    // A tie goes to the second filter: the first cutoff stays at 1000 and the second follows the
    // press.
    EXPECT_NE (f.parameters.value ("HighCutoff"), 97.7f);

    // The frequency follows the pointer in note space: the press column gives back its frequency.
    const float expected = std::exp2 (std::log2 (20.0f) + (std::log2 (20000.0f) - std::log2 (20.0f)) * middle.x / 440.0f);
    EXPECT_NEAR (f.parameters.value ("HighCutoff") / expected, 1.0f, 1.0e-3f);

    // With the second filter switched off the first one is taken wherever the press is.
    f.parameters.set ("HighOn", 0.0f);
    f.container->refresh();
    // The press lands on the second handle's column, yet it now moves the first filter. Being 150
    // of 200 pixels down, three quarters of the height, it reads as -12 dB.
    uitest::pressDragRelease (f.view(), { { (float) second.x, 150.0f } });
    EXPECT_NEAR (f.parameters.value ("LowRes"), -12.0f, 1.0e-3f);
}

TEST (ViewsDoubleFilter, RightClickOffersTheSecondFrequencyFirstAndMovesNothing)
{
    DoubleFilterFixture f;
    ControlEditorRecorder recorder;
    // The recorder becomes the delegate and keeps each list of choices the container offers.
    f.container->delegate = &recorder;
    f.container->setBounds (0, 0, 440, 220);
    f.container->mouseDown (uitest::mouseAt (*f.container, { 200.0f, 100.0f }, true));
    // The right-button drag over the view adds no call and leaves both cutoffs where they were, as
    // the checks below show.
    uitest::pressDragRelease (f.view(), { { 100.0f, 50.0f }, { 300.0f, 150.0f } }, true);
    ASSERT_EQ (recorder.calls.size(), 1u);
    ASSERT_EQ (recorder.calls[0].size(), 2u);
    // The container's right click lists the second cutoff before the first, each under its display
    // name.
    EXPECT_EQ (recorder.calls[0][0].name, "HIGH CUTOFF");
    EXPECT_EQ (recorder.calls[0][0].parameter, f.parameters.parameter (4));
    EXPECT_EQ (recorder.calls[0][1].name, "LOW CUTOFF");
    EXPECT_FLOAT_EQ (f.parameters.value ("LowCutoff"), 1000.0f);
    EXPECT_FLOAT_EQ (f.parameters.value ("HighCutoff"), 100.0f);
}

TEST (ViewsDoubleFilter, SwitchesOffDrawAFlatLineAndPressesChangeNothing)
{
    DoubleFilterFixture f;
    f.parameters.set ("LowOn", 0.0f);
    f.parameters.set ("HighOn", 0.0f);
    f.showViewAt (440, 200);
    const auto image = uitest::snapshotOf (f.view());
    // With both switches off no handle is drawn, the response lies flat at 0 dB and the labels
    // take the greyed colour.
    EXPECT_TRUE (f.view().firstHandlePath.isEmpty());
    EXPECT_EQ (f.view().responsePath.getBounds().getY(), 100.0f) << "0 dB at half height across the view";
    EXPECT_EQ (f.view().groups[0].label.findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    // The fill is painted below the flat line and nothing above it.
    EXPECT_GT (image.getPixelAt (220, 150).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (220, 50).getAlpha(), 0);

    // With both filters off a drag reaches no filter, so both cutoffs keep their defaults.
    uitest::pressDragRelease (f.view(), { { 100.0f, 50.0f }, { 300.0f, 150.0f } });
    EXPECT_FLOAT_EQ (f.parameters.value ("LowCutoff"), 1000.0f);
    EXPECT_FLOAT_EQ (f.parameters.value ("HighCutoff"), 100.0f);
}

TEST (ViewsDoubleFilter, EngineValuesDrawTheModulatedCurveAndFillTheLabels)
{
    DoubleFilterFixture f;
    f.showViewAt (440, 200);
    uitest::snapshotOf (f.view());
    // Cells 0 and 1 carry the first filter's cutoff and resonance, which its label shows after the
    // refresh.
    f.parameters.cell (0)[0] = 440.0f; // in Hz, as the engine publishes it
    f.parameters.cell (1)[0] = 6.0f;
    f.container->refresh();
    EXPECT_TRUE (f.view().responsePath.isEmpty()) << "a changed engine value clears the cached curves";
    // The next paint rebuilds the cleared curves and adds the modulated one drawn from the engine
    // values.
    uitest::snapshotOf (f.view());
    EXPECT_FALSE (f.view().modulatedPath.isEmpty());
    EXPECT_EQ (f.view().groups[0].label.getText(), "440 Hz\n6.0 dB");
}

TEST (ViewsDoubleFilter, OneGroupOnlyBuildsDrawsAndEditsWithoutTheMissingRoles)
{
    // The first filter's frequency alone, then with its switch but without resonance.
    for (size_t count : { (size_t) 1, (size_t) 4 })
    {
        SCOPED_TRACE (count);
        // With count 4 the extras are LowGain, Other and LowOn; with count 1 there are none. In
        // both cases the second group never gets a frequency.
        ParameterTree parameters ({ { "LowCutoff", 20.0f, 20000.0f, 1000.0f, Frequency }, { "LowGain", -24.0f, 24.0f, 0.0f, Decibels },
                                    { "Other", 0.0f, 1.0f, 0.0f }, { "LowOn", 0.0f, 1.0f, 1.0f, Bool } });
        std::vector<ParameterBase*> extras;
        for (size_t i = 1; i < count; ++i)
            extras.push_back (parameters.at (i));
        ViewContainerBuilder builder;
        std::unique_ptr<UIContainer> made (builder.createContainer (parameters.at (0), "filters", 12, extras, {}, {}));
        auto* container = dynamic_cast<DoubleFilterContainer*> (made.get());
        ASSERT_NE (container, nullptr);
        EXPECT_EQ (container->view->groups[1].parameters.frequency, nullptr);
        container->attachWithCells (parameters.tree, parameters.displayCells());
        container->setBounds (0, 0, 300, 150);
        container->refresh();
        uitest::snapshotOf (*container);
        auto& view = *container->view;
        // The drag runs from near the top-left to the right edge, which takes a switched-on
        // filter's cutoff to the top of its range.
        uitest::pressDragRelease (view, { { 10.0f, 10.0f }, { (float) view.getWidth(), 10.0f } });
        ControlEditorRecorder recorder;
        container->delegate = &recorder;
        container->mouseDown (uitest::mouseAt (*container, { 10.0f, 10.0f }, true));
        ASSERT_EQ (recorder.calls.size(), 1u);
        // The right click offers only the single frequency the view has.
        EXPECT_EQ (recorder.calls[0].size(), 1u);
        if (count == 4)
            EXPECT_NEAR (parameters.value ("LowCutoff"), 20000.0f, 1.0f) << "the switched-on filter is edited without its resonance";
        else
            EXPECT_FLOAT_EQ (parameters.value ("LowCutoff"), 1000.0f) << "without a switch the filter counts as off";
    }

    // A view narrower than 11 pixels draws too.
    DoubleFilterFixture narrow;
    // The view is 5 pixels wide and 40 high; building, laying out and painting must all finish.
    narrow.showViewAt (5, 40);
    uitest::snapshotOf (narrow.view());
}
