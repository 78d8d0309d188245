/*
 * Exercises the slider family through the shared control fixture. It covers a single slider's
 * drag, undo grouping and right press, knob layout against linear sliders, the modulation and
 * activity displays fed from engine display cells, the waveform knob's icon, and the double
 * slider's logarithmic scale, thumb picking, right press and drawing. Each test builds a container
 * on a parameter and gives it the engine's display cells. It then attaches the container to the
 * fixture's tree and sizes it before driving it with mouse events built by hand and with refresh
 * calls. Host values are read back by parameter id.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/DoubleSliderContainer.h"
#include "ui/kit/KnobContainer.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/WaveformKnobContainer.h"

#include <gtest/gtest.h>

namespace
{
using UiKitSlider = UiKitControlFixture;
} // namespace

TEST_F (UiKitSlider, ADragMovesTheParameterAndOneUndoRestoresIt)
{
    SliderContainer container (parameterAt (ParameterIds::LoopCrossfade), "Crossfade", {});
    container.displayCells = engineCells();
    container.attach (tree);
    container.setBounds (0, 0, 60, 240);
    // Changes made while attaching are flushed and the history cleared, so that only the drag
    // below can be undone.
    flushToUndoManager();
    processor.undoManager.clearUndoHistory();
    const float before = hostValue ("LoopCrossfade");

    auto& slider = container.slider;
    const float x = (float) slider.getWidth() / 2.0f;
    const float h = (float) slider.getHeight();
    // The pointer goes from 80% down to 20% down the slider, which is an upward drag.
    uitest::pressDragRelease (slider, { { x, 0.8f * h }, { x, 0.5f * h }, { x, 0.2f * h } });
    EXPECT_GT (hostValue ("LoopCrossfade"), before + 50.0f) << "dragged up most of the way";
    // The host value and the slider's own value must agree after release.
    EXPECT_NEAR (hostValue ("LoopCrossfade"), (float) slider.getValue(), 1.0e-3f);

    // The drag's changes have to reach the undo manager before undo can see them.
    flushToUndoManager();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (hostValue ("LoopCrossfade"), before, 1.0e-3f);
    // Nothing is left to undo after one step, so press, moves and release formed a single
    // transaction.
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the whole drag is one undo step";
}

TEST_F (UiKitSlider, ARightPressOpensTheControlEditorAndLeavesTheValue)
{
    ControlEditorRecorder delegate;
    SliderContainer container (parameterAt (ParameterIds::LoopCrossfade), "Crossfade", {});
    container.delegate = &delegate;
    container.displayCells = engineCells();
    container.attach (tree);
    container.setBounds (0, 0, 60, 240);
    const double before = container.slider.getValue();

    // The press reaches the slider, which ignores it, and the container, through its child forwarder.
    const juce::Point<float> point (30.0f, 200.0f);
    // The trailing true makes this a right press. With no real dispatch, the test hands the event
    // to the slider and then to the container itself.
    container.slider.mouseDown (uitest::mouseAt (container.slider, point, true));
    // The same press, converted into the container's coordinates, because the container reads its
    // own positions.
    container.mouseDown (uitest::mouseAt (container.slider, point, true).getEventRelativeTo (&container));
    container.slider.mouseDrag (uitest::mouseAt (container.slider, { 30.0f, 20.0f }, true));
    container.slider.mouseUp (uitest::mouseAt (container.slider, { 30.0f, 20.0f }, true));
    // The drag after the right press must leave the value alone.
    EXPECT_EQ (container.slider.getValue(), before);
    ASSERT_EQ (delegate.calls.size(), 1u);
    // The editor receives the caption in its upper-case display form.
    EXPECT_EQ (delegate.calls[0][0].name, "CROSSFADE");
}

TEST_F (UiKitSlider, KnobsIgnoreTheirMarginsLinearSlidersKeepThem)
{
    uitest::ScopedUIScaleMetrics editor (590.0f, 590.0f);
    const float side = UIScaleMetrics::sideMargin();

    SliderContainer slider (parameterAt (ParameterIds::LoopCrossfade), "A", {});
    slider.setBounds (0, 0, 100, 200);
    // The label row height is taken from the linear slider; the knob check below uses its own
    // labelRowHeight.
    const int row = (int) slider.labelRowHeight;
    // A linear slider loses one side margin on each side and is centred horizontally.
    const int width = (int) (100.0f - 2.0f * side);
    // The top sits below the label row plus two side margins. The height is the box minus four
    // side margins, truncated, minus the label row.
    EXPECT_EQ (slider.slider.getBounds(),
               juce::Rectangle<int> ((100 - width) / 2, (int) (slider.labelRowHeight + 2.0f * side), width,
                                     (int) ((float) (int) (200.0f - 4.0f * side) - slider.labelRowHeight)));

    // A narrow slider's width also loses the label row height and gains 6 units back.
    slider.narrow = true;
    slider.resized();
    EXPECT_EQ (slider.slider.getWidth(), (int) ((float) (int) (100.0f - 2.0f * side) - slider.labelRowHeight + 6.0f));

    KnobContainer knob (parameterAt (ParameterIds::Fine), "B", {});
    knob.setBounds (0, 0, 100, 200);
    // A knob takes the full width and everything below its label row, with no margins.
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, row, 100, (int) (200.0f - knob.labelRowHeight)));
}

TEST_F (UiKitSlider, ModulationShowsTheEnginesValueOnlyWhenItChanges)
{
    SliderContainer container (parameterAt (ParameterIds::AmpSustain), "", {});
    container.displayCells = engineCells();
    container.attach (tree);
    // AmpSustain has a display value, so the container asks for refreshes; LoopCrossfade, checked
    // at the end, does not.
    ASSERT_TRUE (container.needsRefresh) << "the parameter has a display value";
    auto* cells = displayCells (ParameterIds::AmpSustain);
    auto* flag = processor.kernel->modulatedFlags[(size_t) ParameterIds::AmpSustain];
    uitest::RepaintCounter repaints (container);

    // The engine writes the modulated value into cell 0 and raises the parameter's modulated flag;
    // refresh reads both.
    cells[0] = 0.25f;
    flag->store (true);
    container.refresh();
    EXPECT_TRUE (container.lookAndFeel.modulated);
    EXPECT_EQ (container.lookAndFeel.modulatedValue, 0.25f);
    EXPECT_GE (repaints.take(), 1);
    // The same cell value on a second refresh must not repaint.
    container.refresh();
    EXPECT_EQ (repaints.take(), 0) << "an unchanged value repaints nothing";

    // With showModulation off, refresh no longer copies the cell, so the 0.25 stays on screen.
    container.showModulation = false;
    cells[0] = 0.75f;
    container.refresh();
    EXPECT_EQ (container.lookAndFeel.modulatedValue, 0.25f);

    SliderContainer withoutDisplay (parameterAt (ParameterIds::LoopCrossfade), "", {});
    withoutDisplay.displayCells = engineCells();
    withoutDisplay.attach (tree);
    EXPECT_FALSE (withoutDisplay.needsRefresh);
}

TEST_F (UiKitSlider, KnobActivityDotLightsOnceAndFades)
{
    KnobContainer knob (parameterAt (ParameterIds::ModWheelAmount1), "", {});
    // The feedback parameter's display cell is what feeds the activity dot.
    knob.feedback = uiParameterAt (ParameterIds::ModWheelFeedback);
    knob.displayCells = engineCells();
    knob.attach (tree);
    knob.setAccentColour (juce::Colour (0xffff0000));
    knob.setBounds (0, 0, 100, 124);
    // A reference to the feedback cell, which the knob reads and resets.
    auto& cell = displayCells (ParameterIds::ModWheelFeedback)[0];

    // Centre of the dot, from the knob's geometry.
    const auto bounds = knob.slider.getBounds();
    // The dot's ring radius is half the knob's smaller side minus two side margins.
    const float r = (float) std::min (bounds.getWidth() / 2, bounds.getHeight() / 2) - 2.0f * UIScaleMetrics::sideMargin();
    // The dot is 0.24 of that radius across; its centre lies at (cx + r, cy − r), moved inward by
    // half the dot on each axis.
    const float d = 0.24f * r;
    const int dotX = (int) ((float) (bounds.getX() + bounds.getWidth() / 2) + r - d / 2.0f);
    const int dotY = (int) ((float) (bounds.getY() + bounds.getHeight() / 2) - r + d / 2.0f);

    struct Tick
    {
        float activity;
        float dotAlpha;
    };
    cell = 0.5f;
    // The alphas equal 0.4 + 0.6 × activity, for example 0.4 + 0.6 × 0.2725 = 0.5635, so a dot at
    // rest still shows at 0.4.
    for (const Tick t : { Tick { 0.5f, 0.7f }, Tick { 0.2725f, 0.5635f }, Tick { 0.0336f, 0.42f }, Tick { 0.0f, 0.4f } })
    {
        SCOPED_TRACE (t.activity);
        {
            uitest::RepaintCounter repaints (knob);
            knob.refresh();
            // Each refresh while the activity decays repaints exactly once.
            EXPECT_EQ (repaints.take(), 1);
        }
        EXPECT_NEAR (knob.activity, t.activity, 1.0e-4f);
        EXPECT_EQ (cell.load(), 0.0f) << "the one-shot value was consumed at the first tick";
        // The tolerance of 2 out of 255 covers rounding of the alpha.
        EXPECT_NEAR (uitest::snapshotOf (knob).getPixelAt (dotX, dotY).getAlpha(), t.dotAlpha * 255.0f, 2.0f);
    }
    uitest::RepaintCounter repaints (knob);
    knob.refresh();
    // With the activity at zero, a further refresh repaints nothing.
    EXPECT_EQ (repaints.take(), 0) << "idle: no more repaints";

    KnobContainer plain (parameterAt (ParameterIds::Fine), "", {});
    plain.displayCells = engineCells();
    plain.attach (tree);
    cell = 0.5f;
    plain.refresh();
    // A knob whose feedback is not set ignores the cell even while it holds 0.5.
    EXPECT_EQ (plain.activity, 0.0f) << "a knob without feedback never lights";
}

TEST_F (UiKitSlider, WaveformKnobDrawsTheListedWaveformsInsteadOfText)
{
    WaveformKnobContainer knob (parameterAt (ParameterIds::Fine), "", "sin|sqr|duty");
    EXPECT_TRUE (knob.lookAndFeel.drawIcon);
    // The listed names are prefixed with "waveform|" to form the icon name, and the value texts
    // are dropped so no number is drawn.
    EXPECT_EQ (knob.lookAndFeel.iconName, "waveform|sin|sqr|duty");
    EXPECT_TRUE (knob.lookAndFeel.valueTexts.empty());
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
}

namespace
{
// The double slider puts FilterCutoff on its lower thumb and VibratoSpeed on its upper one.
class UiKitDoubleSlider : public UiKitControlFixture
{
protected:
    UiKitDoubleSlider()
    {
        slider.displayCells = engineCells();
        slider.attach (tree);
        slider.refresh();
        slider.setBounds (0, 0, 240, 80);
        // Set after the container's own layout, this fixes the view at 200 by 40 so a proportion p
        // lands at x = 200p.
        slider.view->setBounds (0, 0, 200, 40);
    }

    // Puts both thumbs at these proportions through the host.
    void placeThumbs (float lower, float upper)
    {
        // valueAt turns a proportion into a value on each parameter's scale; refresh then moves
        // the thumbs to the new host values.
        setHost ("FilterCutoff", DoubleSliderView::valueAt (lower, *slider.view->lowerInfo));
        setHost ("VibratoSpeed", DoubleSliderView::valueAt (upper, *slider.view->upperInfo));
        slider.refresh();
    }

    // y = 20 is the vertical middle of the 40-high view.
    juce::Point<float> at (float proportion) { return { proportion * 200.0f, 20.0f }; }

    DoubleSliderContainer slider { parameterAt (ParameterIds::FilterCutoff), parameterAt (ParameterIds::VibratoSpeed), "Band" };
};
} // namespace

TEST_F (UiKitDoubleSlider, TheScaleIsLogarithmic)
{
    const ParameterInfo& hz = *slider.view->lowerInfo;
    ASSERT_EQ (hz.minimum, 20.0f);
    ASSERT_EQ (hz.maximum, 20000.0f);
    // The scale is min × (max / min)^p, so p = 0.5 gives 20 × √1000 = √(20 × 20000) ≈ 632.46.
    EXPECT_NEAR (DoubleSliderView::valueAt (0.5f, hz), 632.46f, 0.05f) << "the geometric mean";
    EXPECT_NEAR (DoubleSliderView::proportionOf (632.46f, hz), 0.5f, 1.0e-5f);
    EXPECT_NEAR (DoubleSliderView::valueAt (0.0f, hz), 20.0f, 1.0e-3f);
    EXPECT_NEAR (DoubleSliderView::valueAt (1.0f, hz), 20000.0f, 0.5f);
}

TEST_F (UiKitDoubleSlider, APressDragsTheNearerThumbOrTheWholeRange)
{
    // Near the lower thumb (within 0.05): that thumb jumps to the pointer.
    placeThumbs (0.48f, 0.9f);
    uitest::clickAt (*slider.view, at (0.5f));
    EXPECT_NEAR (hostValue ("FilterCutoff"), 632.46f, 0.5f);
    slider.refresh();
    // The label shows the value rounded to whole hertz.
    EXPECT_EQ (slider.view->lowerLabel.getText(), "632 Hz");

    // Well between the thumbs: the range moves as one and stays inside 0..1.
    placeThumbs (0.2f, 0.8f);
    auto& view = *slider.view;
    // A press at 0.5, 0.3 away from both thumbs at 0.2 and 0.8, grabs the whole range.
    view.mouseDown (uitest::mouseAt (view, at (0.5f)));
    EXPECT_EQ (view.dragMode, DoubleSliderView::dragRange);
    // A move of +0.1 shifts both thumbs, to 0.3 and 0.9.
    view.mouseDrag (uitest::mouseAt (view, at (0.6f)));
    EXPECT_NEAR (DoubleSliderView::proportionOf (hostValue ("FilterCutoff"), *view.lowerInfo), 0.3f, 1.0e-3f);
    EXPECT_NEAR (DoubleSliderView::proportionOf (hostValue ("VibratoSpeed"), *view.upperInfo), 0.9f, 1.0e-3f);
    // A move of +1.0 would put them at 1.2 and 1.8; each is clamped to 1, so the range collapses
    // onto the end.
    view.mouseDrag (uitest::mouseAt (view, at (1.5f)));
    view.mouseUp (uitest::mouseAt (view, at (1.5f)));
    EXPECT_EQ (view.upperPosition, 1.0f);
    EXPECT_EQ (view.lowerPosition, 1.0f);
    // Proportion 1 gives each parameter's value at the top of its own scale.
    EXPECT_NEAR (hostValue ("VibratoSpeed"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (hostValue ("FilterCutoff"), 20000.0f, 0.5f);
    // Release ends the drag mode.
    EXPECT_EQ (view.dragMode, DoubleSliderView::dragNothing);

    // Equally far from both (here: both thumbs on one spot) takes the upper thumb, which may
    // pass the lower one.
    placeThumbs (0.25f, 0.25f);
    const float lowerBefore = hostValue ("FilterCutoff");
    uitest::clickAt (view, at (0.75f));
    EXPECT_NEAR (DoubleSliderView::proportionOf (hostValue ("VibratoSpeed"), *view.upperInfo), 0.75f, 1.0e-3f);
    // Only the upper thumb moved; the lower host value is untouched.
    EXPECT_EQ (hostValue ("FilterCutoff"), lowerBefore);
}

TEST_F (UiKitDoubleSlider, ARightPressOffersLowerThenUpperAndMovesNothing)
{
    ControlEditorRecorder delegate;
    slider.delegate = &delegate;
    placeThumbs (0.3f, 0.7f);
    const float lower = hostValue ("FilterCutoff");
    const float upper = hostValue ("VibratoSpeed");

    auto& view = *slider.view;
    // A right press, move and release on the view, then the same press handed to the container in
    // its own coordinates.
    uitest::pressDragRelease (view, { at (0.5f), at (0.9f) }, true);
    slider.mouseDown (uitest::mouseAt (view, at (0.5f), true).getEventRelativeTo (&slider));
    EXPECT_EQ (hostValue ("FilterCutoff"), lower);
    EXPECT_EQ (hostValue ("VibratoSpeed"), upper);
    // One editor request carries both parameters, lower first, each under its upper-case caption.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].name, "FILTER CUTOFF");
    EXPECT_EQ (delegate.calls[0][0].parameter, parameterAt (ParameterIds::FilterCutoff));
    EXPECT_EQ (delegate.calls[0][1].name, "VIBRATO SPEED");
    EXPECT_EQ (delegate.calls[0][1].parameter, parameterAt (ParameterIds::VibratoSpeed));
}

TEST_F (UiKitDoubleSlider, SegmentsAndThumbsAtTheHostValues)
{
    // Three colours: below the lower thumb, between the thumbs and above the upper one.
    slider.view->segmentColours = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) };
    placeThumbs (0.25f, 0.75f);
    // The labels are hidden so they cannot cover the sampled pixels.
    slider.view->lowerLabel.setVisible (false);
    slider.view->upperLabel.setVisible (false);
    auto image = uitest::snapshotOf (*slider.view);
    // At x = 25, 100 and 175 (p = 0.125, 0.5 and 0.875) with y = 3, the band's colour shows rather
    // than a thumb.
    EXPECT_EQ (image.getPixelAt (25, 3).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (100, 3).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (175, 3).getARGB(), 0xff0000ffu);
    // The lower thumb sits at 0.25 × 200 = 50, on the middle row.
    EXPECT_EQ (image.getPixelAt (50, 20).getARGB(), 0xffffffffu) << "the lower thumb";

    slider.setGreyedOut (true);
    image = uitest::snapshotOf (*slider.view);
    // 0x4c is 76, about 30% of 255; the segments outside the thumbs keep full alpha.
    EXPECT_EQ (image.getPixelAt (100, 3).getAlpha(), 0x4c) << "greyed: the band between the thumbs fades";
    EXPECT_EQ (image.getPixelAt (25, 3).getAlpha(), 0xff);
}
