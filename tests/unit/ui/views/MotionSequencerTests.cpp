/*
 * Tests CurveSequencerContainer, whose grid turns pointer sweeps and footer clicks into writes on
 * host parameters. One fixture builds it over the MotionSeqStep parameters of UiKitControlFixture,
 * with engine display cells. The other builds it over a CurveTypeProcessor, whose thirty-two
 * parameters (sixteen step values, then sixteen integer curve types) make the container add a
 * footer row. Host writes reach the step components only when refresh() runs, so tests call
 * refresh() between setting a value and checking it. Both fixtures size the container so the grid
 * is 160 by 100 pixels, making each step column 10 pixels wide.
 */
#include "support/ViewsParameterTree.h"
#include "support/UiKitControlFixture.h"
#include "support/ViewsPixels.h"
#include "ui/views/CurveSequencerContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace ParameterIds;

// A processor with sixteen step values and sixteen integer curve types, for the footer row that
// the product's sequencer does without.
class CurveTypeProcessor : public viewstest::TreeOnlyProcessor
{
public:
    CurveTypeProcessor()
    {
        for (int i = 0; i < 16; ++i)
        {
            // The engine-side parameters use ids 0 to 15 for steps and 16 to 31 for curve types;
            // their string ids match the tree's, so the container finds tree parameters by name.
            steps.push_back (std::make_unique<Parameter> (i, stepId ("Step", i), 0.0f, 1.0f, 0.5f, ParameterKind::Float));
            types.push_back (std::make_unique<Parameter> (16 + i, stepId ("Type", i), 0.0f, 4.0f, 0.0f, ParameterKind::Int));
        }
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (int i = 0; i < 16; ++i)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (stepId ("Step", i), 1), stepId ("Step", i),
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        for (int i = 0; i < 16; ++i)
            layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID (stepId ("Type", i), 1), stepId ("Type", i), 0, 4, 0));
        // undoManager is declared before tree, so it already exists when the tree takes its
        // address.
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager, "Parameters", std::move (layout));
    }

    static std::string stepId (const char* prefix, int i)
    {
        // i is zero-based and single digits get a leading zero: i 0 gives Step01, i 8 gives
        // Step09, i 9 gives Step10.
        return prefix + std::string (i < 9 ? "0" : "") + std::to_string (i + 1);
    }

    // Steps come first, then types, so all[0] is the main parameter and the rest are its
    // thirty-one extras.
    std::vector<ParameterBase*> parameters() const
    {
        std::vector<ParameterBase*> all;
        for (auto& p : steps)
            all.push_back (p.get());
        for (auto& p : types)
            all.push_back (p.get());
        return all;
    }

    void set (const std::string& id, float plainValue)
    {
        auto* p = tree->getParameter (id);
        // Converts a plain value to 0..1 before notifying, so an Int parameter on 0..4 takes 2.0
        // as 0.5.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float get (const std::string& id)
    {
        auto* p = tree->getParameter (id);
        // Reverses set(), returning the plain value the container wrote.
        return p->convertFrom0to1 (p->getValue());
    }

    juce::UndoManager undoManager;
    std::vector<std::unique_ptr<Parameter>> steps, types;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};

// With all size values at 1 a container of width + 2 by height + 5 gives a grid of width by height
// (side margins 1, top and bottom margins 2, a title row of 1.2).
constexpr int gridWidth = 160;
constexpr int gridHeight = 100;

class ViewsMotionSequencer : public UiKitControlFixture
{
protected:
    ViewsMotionSequencer()
    {
        // These bounds leave the grid exactly gridWidth by gridHeight, as the first test asserts.
        sequencer.setBounds (0, 0, gridWidth + 2, gridHeight + 6);
        sequencer.displayCells = engineCells();
        sequencer.attach (tree);
        sequencer.refresh();
    }

    std::vector<ParameterBase*> stepsAfterFirst()
    {
        std::vector<ParameterBase*> list;
        // Step02 to Step16 inclusive is fifteen extras, which together with the main step is the
        // sixteen the container needs.
        for (int i = MotionSeqStep02; i <= MotionSeqStep16; ++i)
            list.push_back (parameterAt (i));
        return list;
    }

    CurveSequencerGrid& grid() { return *sequencer.grid; }

    // The centre of step i in grid pixels, at a given y.
    static juce::Point<float> onStep (int i, float y) { return { (float) i * gridWidth / 16.0f + 5.0f, y }; }

    // A member initialiser, so the base fixture that provides parameterAt is built before it.
    CurveSequencerContainer sequencer { parameterAt (MotionSeqStep01), stepsAfterFirst(), "Sequencer" };
};

class ViewsMotionSequencerCurveTypes : public ::testing::Test
{
protected:
    ViewsMotionSequencerCurveTypes()
    {
        sequencer.setBounds (0, 0, gridWidth + 2, gridHeight + 6);
        sequencer.attach (*processor.tree);
        sequencer.refresh();
    }

    uitest::ScopedUIScaleMetrics metrics;
    CurveTypeProcessor processor;
    // Declared before sequencer, so it is filled before the sequencer's initialiser reads it.
    std::vector<ParameterBase*> all = processor.parameters();
    CurveSequencerContainer sequencer { all[0], std::vector<ParameterBase*> (all.begin() + 1, all.end()), "Sequencer" };
};
} // namespace

TEST_F (ViewsMotionSequencer, ASnappedSweepSetsTheStepsUnderThePointerAndLeavesJumpedOverStepsAlone)
{
    ASSERT_EQ (grid().getBounds().getWidth(), gridWidth);
    ASSERT_EQ (grid().getBounds().getHeight(), gridHeight);
    EXPECT_EQ (sequencer.gridHeightFraction, 1.0f) << "no curve types: no footer row";

    std::vector<CurveSequencerGridLine> lines;
    // Twenty-five lines at n/24 give the snap targets, from 0 to 1 in steps of 1/24.
    for (int n = 0; n <= 24; ++n)
        lines.push_back ({ (float) n / 24.0f, {}, false, 0.4f });
    grid().setGridLines (lines);
    grid().snap = true;
    // Presetting the steps that the sweep jumps over to 0.3 shows whether they are touched.
    for (const char* id : { "MotionSeqStep03", "MotionSeqStep04", "MotionSeqStep05" })
        setHost (id, 0.3f);

    flushToUndoManager();
    // Pending writes are flushed and the history cleared, so the undo below covers only the sweep.
    processor.undoManager.clearUndoHistory();
    // 0.52 of the height snaps to 12/24, 0.53 to 13/24; steps 3 to 5 are jumped over.
    uitest::pressDragRelease (grid(), { onStep (0, 48), onStep (1, 47), onStep (5, 0) });
    // y 48 of 100 gives 1 - 0.48 = 0.52, whose nearest 24th is 12/24 = 0.5; y 47 gives 0.53,
    // nearer 13/24 (about 0.542) than 0.5.
    EXPECT_FLOAT_EQ (hostValue ("MotionSeqStep01"), 0.5f);
    EXPECT_NEAR (hostValue ("MotionSeqStep02"), 13.0f / 24.0f, 1e-6f);
    for (const char* id : { "MotionSeqStep03", "MotionSeqStep04", "MotionSeqStep05" })
        EXPECT_FLOAT_EQ (hostValue (id), 0.3f) << id;
    // onStep (5, 0) is the sixth column at the top edge, so Step06 takes 1.0.
    EXPECT_FLOAT_EQ (hostValue ("MotionSeqStep06"), 1.0f);
    // The step component takes the new value during the drag, without waiting for a refresh.
    EXPECT_NEAR (sequencer.steps[1]->value.load(), 13.0f / 24.0f, 1e-6f) << "drawn at once";

    flushToUndoManager();
    processor.undoManager.undo();
    // A whole sweep over several steps is one undo step.
    EXPECT_FALSE (processor.undoManager.canUndo()) << "one sweep, one undo step";
    EXPECT_FLOAT_EQ (hostValue ("MotionSeqStep06"), 0.5f);

    grid().snap = false;
    // Unsnapped: y 99 gives 0.01, and y 500 lies below the grid and is clamped to 0.
    uitest::pressDragRelease (grid(), { onStep (15, 48), onStep (15, gridHeight - 1), onStep (15, 500) });
    EXPECT_FLOAT_EQ (hostValue ("MotionSeqStep16"), 0.0f) << "clamped below the bottom";
    uitest::clickAt (grid(), { (float) gridWidth + 30.0f, 48.0f });
    // x 190 lies past the 160-pixel grid and maps to the last step; unsnapped y 48 gives 0.52.
    EXPECT_FLOAT_EQ (hostValue ("MotionSeqStep16"), 0.52f) << "beyond the right edge: the last step in use";
}

TEST_F (ViewsMotionSequencer, TheRightButtonDrawsNothingAndOpensTheControlEditorForTheStepUnderIt)
{
    const float before = hostValue ("MotionSeqStep08");
    // A right-button drag from the eighth to the ninth column writes neither step.
    uitest::pressDragRelease (grid(), { onStep (7, 10), onStep (8, 90) }, true);
    EXPECT_EQ (hostValue ("MotionSeqStep08"), before);
    EXPECT_EQ (hostValue ("MotionSeqStep09"), before);

    ControlEditorRecorder recorder;
    sequencer.delegate = &recorder;
    // mouseDown goes to the container, so a grid point is shifted by the grid's position inside
    // it.
    const auto onEighth = grid().getPosition().toFloat() + onStep (7, 30);
    sequencer.mouseDown (uitest::mouseAt (sequencer, onEighth, true));
    ASSERT_EQ (recorder.calls.size(), 1u);
    // Column 7 is the eighth step, so the editor is offered MotionSeqStep08.
    EXPECT_EQ (recorder.calls[0][0].name, "MotionSeqStep08");
    EXPECT_EQ (recorder.calls[0][0].parameter, parameterAt (MotionSeqStep08));
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsMotionSequencerThreads = ViewsMotionSequencer;

TEST_F (ViewsMotionSequencerThreads, WithFourStepsTheLastInUseLinksToTheFirst)
{
    // Four steps in use: indices 0 to 3 are shown and 4 to 15 hidden.
    sequencer.setStepCount (4);
    EXPECT_EQ (grid().stepCount, 4);
    EXPECT_FALSE (sequencer.steps[4]->isVisible());
    EXPECT_TRUE (sequencer.steps[3]->isVisible());
    // The hidden last step's link is recorded here to show later that relinking skips hidden
    // steps.
    const float hiddenLink = sequencer.steps[15]->nextValue;

    // The write comes from another thread; the listener stores it but does not relink.
    std::thread ([this] { setHost ("MotionSeqStep01", 0.8f); }).join();
    // The fourth step, the last in use, links back to Step01, whose old 0.5 stays until refresh.
    EXPECT_EQ (sequencer.steps[3]->nextValue, 0.5f) << "linked at refresh, not in the listener";
    sequencer.refresh();
    EXPECT_FLOAT_EQ (sequencer.steps[3]->nextValue, 0.8f);
    EXPECT_EQ (sequencer.steps[15]->nextValue, hiddenLink) << "hidden steps keep their links";

    setHost ("MotionSeqStep03", 0.1f);
    sequencer.refresh();
    // Step index 1 links to the next step, Step03, now 0.1.
    EXPECT_FLOAT_EQ (sequencer.steps[1]->nextValue, 0.1f);

    // Zero, negative and over-large counts all land within 1 to 16.
    for (int count : { 0, -3, 40 })
    {
        sequencer.setStepCount (count);
        EXPECT_GE (sequencer.stepCount, 1);
        EXPECT_LE (sequencer.stepCount, 16);
    }
}

TEST_F (ViewsMotionSequencer, AFlashOfTwelveTicksFadesFromEightTenthsAndEndsOnTheFourteenthTick)
{
    // Starts a 12-tick flash on the third step.
    sequencer.startFlash (2, 12.0f);
    auto& step = *sequencer.steps[2];
    for (int tick = 1; tick <= 13; ++tick)
    {
        sequencer.refresh();
        // The alpha falls linearly from 0.8: tick 1 gives 0.8 * 12/12 = 0.8, tick 12 gives 0.8/12,
        // and tick 13 gives 0 while still flashing.
        EXPECT_NEAR (step.flashAlpha, 0.8f * (float) (13 - tick) / 12.0f, 1e-6f) << tick;
        EXPECT_TRUE (step.flashing) << tick;
    }
    sequencer.refresh();
    // The fourteenth refresh ends the flash and resets its alpha and tick count.
    EXPECT_FALSE (step.flashing);
    EXPECT_EQ (step.flashAlpha, 0.0f);
    EXPECT_EQ (step.flashTickCount, 0);

    sequencer.startFlash (2, 12.0f);
    // Writing the flashing step's own parameter marks it dirty, so this refresh does not advance
    // its fade.
    setHost ("MotionSeqStep03", 0.9f);
    sequencer.refresh();
    EXPECT_EQ (step.flashTickCount, 0) << "a dirty step skips its fade for that tick";
    // A greyed-out sequencer does not count flash ticks.
    sequencer.setGreyedOut (true);
    sequencer.refresh();
    EXPECT_EQ (step.flashTickCount, 0) << "no flash while greyed out";
}

TEST_F (ViewsMotionSequencer, LayoutOfSixteenStepsOverFiveHundredPixels)
{
    // 502 wide leaves a 500-pixel grid after the one-pixel side margins.
    sequencer.setBounds (0, 0, 502, 200);
    const int x0 = grid().getX();
    EXPECT_EQ (grid().getWidth(), 500);
    // Each x is i * 500 / 16 truncated: 0, 31.25, 62.5, 93.75, 125; every width is 32, so
    // neighbours overlap by up to a pixel.
    const int expectedX[] = { 0, 31, 62, 93, 125 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (sequencer.steps[(size_t) i]->getX() - x0, expectedX[i]) << i;
        EXPECT_EQ (sequencer.steps[(size_t) i]->getWidth(), 32) << i;
        EXPECT_EQ (sequencer.steps[(size_t) i]->getHeight(), grid().getHeight());
    }
    EXPECT_EQ (sequencer.steps[15]->getRight() - x0, 500);
}

TEST_F (ViewsMotionSequencer, StepsAlternateBetweenTheAccentAndItsDarkerShade)
{
    const juce::Colour accent (0xff40c080);
    sequencer.setAccentColour (accent);
    const auto darker = accent.darker (0.3f);
    // Pins the exact darker shade, so a change to the darkening amount shows up here.
    EXPECT_EQ (darker, juce::Colour (0xff319362));
    for (size_t i = 0; i < 16; ++i)
    {
        // Even steps take the accent and odd steps the darker shade; each footer matches its step.
        const auto expected = i % 2 == 0 ? accent : darker;
        EXPECT_EQ (sequencer.steps[i]->colour, expected) << i;
        EXPECT_EQ (sequencer.steps[i]->footer->colour, expected) << i;
    }
}

TEST_F (ViewsMotionSequencer, AHeldStepDrawsItsValueShadedDownToTheBase)
{
    // A step built on its own, outside a container, with nullptr as its third argument.
    CurveSequencerStep step (0, parameterAt (MotionSeqStep01), nullptr);
    step.gridHeightFraction = 1.0f;
    step.fillBase = 0.5f;
    step.value = 0.75f;
    step.setSize (40, 100);
    const auto image = uitest::snapshotOf (step);
    // With value 0.75 and base 0.5 on a height of 100, the line sits at y 25 and the base at y 50,
    // so y 10 is above, y 35 between and y 70 below.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << "above the line";
    EXPECT_GT (image.getPixelAt (10, 35).getAlpha(), 0x60) << "shaded between the line and the base";
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (10, 35), step.colour));
    EXPECT_EQ (image.getPixelAt (10, 70).getAlpha(), 0) << "below the base";

    step.curveType = CurveSequencerStep::rampUp;
    step.value = 0.2f;
    // A ramp up from 0.2 starts at (0, 80) and rises to (40, 0), so its bounds span 40 by 80.
    const auto ramp = step.createSegment (40, 100);
    EXPECT_EQ (ramp.getBounds(), juce::Rectangle<float> (0, 0, 40, 80)) << "from (0, 0.8 h) up to (w, 0)";
}

TEST_F (ViewsMotionSequencerCurveTypes, AFooterClickCyclesTheCurveTypeAndADragCopiesIt)
{
    // With exactly thirty-two parameters the footer row takes part of the height, leaving 0.88 for
    // the grid.
    ASSERT_EQ (sequencer.gridHeightFraction, 0.88f);
    auto& grid = *sequencer.grid;
    // x 35 is the centre of the fourth 10-pixel column, and y 95 lies in the footer row.
    const juce::Point<float> footerOfFourth { 3 * 10.0f + 5.0f, 95.0f };
    // Each click advances the type by one and wraps from 4 back to 0.
    for (int expected : { 1, 2, 3, 4, 0 })
    {
        uitest::clickAt (grid, footerOfFourth);
        EXPECT_EQ (processor.get ("Type04"), (float) expected);
        EXPECT_EQ (sequencer.steps[3]->curveType.load(), expected);
    }

    uitest::clickAt (grid, footerOfFourth);
    uitest::clickAt (grid, footerOfFourth);
    // After two clicks Type04 is 2; the drag copies that into the seventh and eighth columns (x 65
    // and 75), and releasing away from the pressed step leaves it at 2.
    uitest::pressDragRelease (grid, { footerOfFourth, { 65.0f, 95.0f }, { 75.0f, 95.0f } });
    EXPECT_EQ (processor.get ("Type04"), 2.0f) << "a release away from the pressed step does not advance it";
    EXPECT_EQ (processor.get ("Type07"), 2.0f);
    EXPECT_EQ (processor.get ("Type08"), 2.0f);
    EXPECT_EQ (processor.get ("Step04"), 0.5f) << "footer gestures leave the values alone";

    // A right-button press in the footer changes no curve type.
    uitest::pressDragRelease (grid, { footerOfFourth }, true);
    EXPECT_EQ (processor.get ("Type04"), 2.0f) << "the right button does nothing";
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsMotionSequencerCurveTypesThreads = ViewsMotionSequencerCurveTypes;

TEST_F (ViewsMotionSequencerCurveTypesThreads, ARampDownFromTheTopEndsThePreviousStepAtTheTop)
{
    processor.set ("Type05", 1.0f);
    processor.set ("Type06", 3.0f);
    processor.set ("Step06", 0.2f);
    // The Int parameter stores 2.6 from another thread, and the step's curveType is expected to
    // read 3.
    std::thread ([this] { processor.set ("Type06", 2.6f); }).join();
    EXPECT_EQ (sequencer.steps[5]->curveType.load(), 3) << "2.6 rounds to 3";
    sequencer.refresh();
    // Step06's type starts at the top, so Step05's link reads 1.0 rather than Step06's value of
    // 0.2.
    EXPECT_EQ (sequencer.steps[4]->nextValue, 1.0f);
    const auto ends = sequencer.steps[4]->segmentEnds();
    EXPECT_EQ (ends.first, sequencer.steps[4]->value.load());
    EXPECT_EQ (ends.second, 1.0f);
    EXPECT_EQ (sequencer.steps[5]->footer->curveType.load(), 3);

    ControlEditorRecorder recorder;
    sequencer.delegate = &recorder;
    const auto grid = sequencer.grid->getPosition().toFloat();
    // x 75 is the eighth column; y 95 hits its footer and y 50 its step value.
    sequencer.mouseDown (uitest::mouseAt (sequencer, grid + juce::Point<float> (75, 95), true));
    sequencer.mouseDown (uitest::mouseAt (sequencer, grid + juce::Point<float> (75, 50), true));
    ASSERT_EQ (recorder.calls.size(), 2u);
    EXPECT_EQ (recorder.calls[0][0].name, "Type08") << "the footer row offers the curve type";
    EXPECT_EQ (recorder.calls[1][0].name, "Step08");
}

TEST (ViewsMotionSequencerParameters, FewerThanSixteenParametersAreRefused)
{
    CurveTypeProcessor processor;
    auto all = processor.parameters();
    // One main parameter and thirteen extras make fourteen, short of the sixteen steps, and
    // construction throws.
    EXPECT_THROW (CurveSequencerContainer (all[0], std::vector<ParameterBase*> (all.begin() + 1, all.begin() + 14), "S"),
                  std::out_of_range);
    // Seventeen parameters build a sequencer, but only exactly thirty-two add the curve-type
    // footer.
    CurveSequencerContainer seventeen (all[0], std::vector<ParameterBase*> (all.begin() + 1, all.begin() + 17), "S");
    EXPECT_EQ (seventeen.gridHeightFraction, 1.0f) << "curve types only with exactly 32";
}

TEST_F (ViewsMotionSequencer, AGridOfNoSizeSetsNothing)
{
    // At zero size the drag has no height to map onto, so every step keeps 0.5.
    sequencer.setBounds (0, 0, 0, 0);
    ASSERT_EQ (grid().getHeight(), 0);
    uitest::pressDragRelease (grid(), { { 0, 0 }, { 3, -2 } });
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (sequencer.steps[(size_t) i]->value.load(), 0.5f) << i;
    EXPECT_EQ (hostValue ("MotionSeqStep01"), 0.5f);
}
