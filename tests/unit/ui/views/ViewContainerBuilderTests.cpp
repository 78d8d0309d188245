// The view container builder: each type code makes its view, with or without its extra parameters,
// or refuses or throws when the extras it needs are missing.
#include "support/UiKitControlFixture.h"
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/ADSRContainer.h"
#include "ui/views/CompressorViewContainer.h"
#include "ui/views/CurveSequencerContainer.h"
#include "ui/views/DoubleFilterContainer.h"
#include "ui/views/FireflyViewContainer.h"
#include "ui/views/GranulizerViewContainer.h"
#include "ui/views/MultiOscilloscopeContainer.h"
#include "ui/views/MultibandCompressorContainer.h"
#include "ui/views/MutableContainer.h"
#include "ui/views/PhaserViewContainer.h"
#include "ui/views/SimpleCurveContainer.h"
#include "ui/views/StepSequencerContainer.h"
#include "ui/views/TableWaveshaperViewContainer.h"
#include "ui/views/TimeStopXYControlContainer.h"
#include "ui/views/WaveshaperViewContainer.h"
#include "ui/views/WavetableViewContainer.h"
#include "ui/views/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
template <typename T>
T* as (UIContainer* c)
{
    // Null when c is another type, so each check below fails on a wrong view instead of crashing.
    return dynamic_cast<T*> (c);
}

// The steps after the first, then one further parameter.
std::vector<int> fifteenStepsAndOneMore()
{
    // Fifteen ids after MotionSeqStep01, then MotionSeqAmount1, sixteen in all; with the main
    // parameter the sequencer gets seventeen.
    std::vector<int> steps;
    for (int i = 1; i < 16; ++i)
        steps.push_back (ParameterIds::MotionSeqStep01 + i);
    steps.push_back (ParameterIds::MotionSeqAmount1);
    return steps;
}
} // namespace

TEST (ViewsFurtherBuilder, EachCodeMakesItsViewWithOrWithoutItsExtras)
{
    using namespace ParameterIds;
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    // A full processor supplies the parameter list, the display values and the value tree the
    // views bind to.
    QuillmoorProcessor processor;
    ViewContainerBuilder builder { DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags) };
    // Looks up a parameter by its ParameterIds index with unchecked [], so every index used must
    // be in the list.
    auto at = [&] (int index) { return processor.kernel->getParameterList()->byIndex[(size_t) index]; };

    // Made means a non-null container that passes check. Refused means nullptr. Throws means
    // std::out_of_range with the message compared below.
    enum Outcome { Made, Refused, Throws };
    struct Case
    {
        const char* what;
        unsigned code;
        int parameter;
        std::vector<int> extras;
        Outcome outcome;
        std::function<bool (UIContainer*)> check;
    };
    const std::vector<Case> cases {
        { "time-stop pad over x, y and trigger", 9, LoopCrossfade, { Fine, DelayState }, Made,
          [] (UIContainer* c) {
              auto* pad = as<TimeStopXYControlContainer> (c);
              return pad != nullptr && pad->view->triggerHostParameter != nullptr && pad->needsRefresh;
          } },
        { "time-stop pad without its trigger", 9, LoopCrossfade, { Fine }, Throws, nullptr },
        { "joystick with a hold switch", 10, ModWheelAmount1, { Fine, DelayPingPong }, Made,
          [] (UIContainer* c) {
              auto* pad = as<XYMidiContainer> (c);
              return pad != nullptr && pad->holdSwitch != nullptr && pad->holdSwitch->lookAndFeel.onText == "HOLD"
                     && pad->holdSwitch->lookAndFeel.offText == "HOLD";
          } },
        { "joystick with one extra: no hold switch", 10, ModWheelAmount1, { Fine }, Made,
          [] (UIContainer* c) {
              auto* pad = as<XYMidiContainer> (c);
              return pad != nullptr && pad->holdSwitch == nullptr && pad->view->hold;
          } },
        { "joystick without its y", 10, ModWheelAmount1, {}, Throws, nullptr },
        { "oscilloscope", 17, Peak, {}, Made,
          [] (UIContainer* c) { return as<MultiOscilloscopeContainer> (c) != nullptr && c->needsRefresh; } },
        { "granulizer", 18, Peak, {}, Made,
          [] (UIContainer* c) { return as<GranulizerViewContainer> (c) != nullptr && ! c->needsRefresh; } },
        { "step sequencer over sixteen steps and a seventeenth", 19, MotionSeqStep01, fifteenStepsAndOneMore(), Made,
          [] (UIContainer* c) {
              auto* s = as<StepSequencerContainer> (c);
              return s != nullptr && s->steps.size() == 17 && s->steps[16]->name == "MOTIONSEQAMOUNT1"
                     && ! s->steps[16]->isVisible() && s->steps[15]->isVisible();
          } },
        { "step sequencer over one step", 19, MotionSeqStep01, {}, Made,
          [] (UIContainer* c) {
              auto* s = as<StepSequencerContainer> (c);
              return s != nullptr && s->steps.size() == 1 && s->steps[0]->isVisible();
          } },
        { "phaser over its frequency", 22, DelayMix, { DelayLowPass }, Made,
          [] (UIContainer* c) {
              auto* p = as<PhaserViewContainer> (c);
              return p != nullptr && p->frequencyHostParameter != nullptr;
          } },
        { "phaser without its frequency", 22, DelayMix, {}, Throws, nullptr },
        { "mode panel over three parameters", 23, ModWheelAmount1, { Fine, DelayMix }, Made,
          [] (UIContainer* c) {
              auto* m = as<MutableContainer> (c);
              return m != nullptr && m->parameters.size() == 3 && m->scaleChoice->normalised && m->children.size() == 8;
          } },
        { "mode panel over two parameters", 23, ModWheelAmount1, { Fine }, Refused, nullptr },
        { "firefly", 25, Peak, {}, Made,
          [] (UIContainer* c) { return as<FireflyViewContainer> (c) != nullptr && c->needsRefresh; } },
    };

    auto extrasOf = [&] (const Case& c) {
        std::vector<ParameterBase*> extras;
        for (int i : c.extras)
            extras.push_back (at (i));
        return extras;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.outcome == Throws)
        {
            try
            {
                // The pointer takes ownership if the call returns after all, so the container is
                // released before ADD_FAILURE reports it.
                std::unique_ptr<UIContainer> made (builder.createContainer (at (c.parameter), "title", c.code, extrasOf (c), {}, {}));
                ADD_FAILURE() << "no exception";
            }
            catch (const std::out_of_range& e)
            {
                // Both the exception type and its message must match; any other exception type
                // leaves the test body.
                EXPECT_STREQ (e.what(), "invalid vector subscript");
            }
            continue;
        }
        std::unique_ptr<UIContainer> made (builder.createContainer (at (c.parameter), "title", c.code, extrasOf (c), {}, {}));
        if (c.outcome == Refused)
        {
            EXPECT_EQ (made, nullptr);
            continue;
        }
        ASSERT_NE (made, nullptr);
        // The check runs only after binding, layout and refresh, in the state the editor would
        // leave the view in.
        made->attach (*processor.valueTreeState);
        made->setBounds (0, 0, 320, 200);
        made->refresh();
        // The "title" passed in comes back upper-cased.
        EXPECT_EQ (made->name, "TITLE");
        EXPECT_TRUE (c.check (made.get()));
        // Each draws headless at its size.
        EXPECT_EQ (uitest::snapshotOf (*made).getWidth(), 320);
    }
}

namespace
{
using viewstest::ParameterTree;

// A UI-only entry with six display values followed by eight parameters of every filter role.
std::vector<ParameterTree::Entry> builderEntries()
{
    auto entries = viewstest::doubleFilterEntries();
    // Inserting at the front shifts the filter entries to indices 1 to 8, which the cases below
    // address.
    entries.insert (entries.begin(), { "Meter", 0, 0, 0, Float, 6 });
    return entries;
}

struct CodeCase
{
    unsigned code;
    // Index into builderEntries of the container's main parameter; extras are indices too.
    size_t main;
    std::vector<size_t> extras;
    // Null when the builder must throw.
    std::function<void (UIContainer&, ParameterTree&)> check;
};
} // namespace

TEST (ViewsBuilderFurtherCodes, EachCodeMakesItsContainerOrThrowsWithoutItsExtras)
{
    // Index 0 is Meter and 1 to 8 are the filter parameters. Code 12 takes its second group's
    // frequency, resonance, gain and switch from 5 to 8. Code 29 needs two extras, code 30 makes
    // three bands from six extras or none from none, code 21 takes none or two but not one, code
    // 26 needs one, and code 27 needs two and binds the second, index 4, to its symmetry switch.
    const std::vector<CodeCase> cases {
        { 12, 1, { 2, 3, 4, 5, 6, 7, 8 },
          [] (UIContainer& c, ParameterTree& p) {
              auto& filter = dynamic_cast<DoubleFilterContainer&> (c);
              const auto& second = filter.view->groups[1].parameters;
              EXPECT_EQ (second.frequency, p.parameter (5));
              EXPECT_EQ (second.resonance, p.parameter (6));
              EXPECT_EQ (second.gain, p.parameter (7));
              EXPECT_EQ (second.filterSwitch, p.parameter (8));
              EXPECT_EQ (c.parameter, p.at (1));
          } },
        { 12, 1, {},
          [] (UIContainer& c, ParameterTree&) {
              EXPECT_EQ (dynamic_cast<DoubleFilterContainer&> (c).view->groups[1].parameters.frequency, nullptr);
          } },
        { 29, 0, { 1, 2 },
          [] (UIContainer& c, ParameterTree& p) {
              auto& compressor = dynamic_cast<CompressorViewContainer&> (c);
              EXPECT_EQ (compressor.firstParameter, p.parameter (1));
              EXPECT_EQ (compressor.secondParameter, p.parameter (2));
              EXPECT_TRUE (compressor.needsRefresh);
              EXPECT_EQ (c.parameter, p.at (0));
          } },
        { 29, 0, { 1 }, nullptr },
        { 29, 0, {}, nullptr },
        { 30, 0, { 1, 2, 3, 4, 5, 6 },
          [] (UIContainer& c, ParameterTree&) {
              auto& bands = dynamic_cast<MultibandCompressorContainer&> (c).bands;
              ASSERT_EQ (bands.size(), 3u);
              EXPECT_EQ (bands[2]->name, "HIGH");
          } },
        { 30, 0, {}, [] (UIContainer& c, ParameterTree&) { EXPECT_TRUE (dynamic_cast<MultibandCompressorContainer&> (c).bands.empty()); } },
        { 21, 1, {},
          [] (UIContainer& c, ParameterTree& p) {
              auto& shaper = dynamic_cast<WaveshaperViewContainer&> (c);
              EXPECT_EQ (shaper.window.verticalParameter, nullptr);
              EXPECT_EQ (c.parameter, p.at (1));
              EXPECT_FALSE (c.needsRefresh);
          } },
        { 21, 1, { 2, 3 },
          [] (UIContainer& c, ParameterTree& p) {
              auto& shaper = dynamic_cast<WaveshaperViewContainer&> (c);
              EXPECT_EQ (shaper.window.verticalParameter, p.parameter (2));
              EXPECT_EQ (shaper.window.horizontalParameter, p.parameter (3));
          } },
        { 21, 1, { 2 }, nullptr },
        { 26, 1, { 2 },
          [] (UIContainer& c, ParameterTree& p) {
              auto& wavetable = dynamic_cast<WavetableViewContainer&> (c);
              EXPECT_EQ (wavetable.extraParameter, p.parameter (2));
              EXPECT_TRUE (c.needsRefresh);
          } },
        { 26, 1, {}, nullptr },
        { 27, 1, { 2, 4 },
          [] (UIContainer& c, ParameterTree& p) {
              auto& table = dynamic_cast<TableWaveshaperViewContainer&> (c);
              EXPECT_EQ (table.extraParameter, p.parameter (2));
              EXPECT_EQ (table.symmetrySwitch.parameter, p.at (4));
          } },
        { 27, 1, { 2 }, nullptr },
    };

    uitest::ScopedUIScaleMetrics metrics;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "code " << c.code << " with " << c.extras.size() << " extras");
        // A fresh tree and builder for each case; this builder is constructed without display
        // cells.
        ParameterTree parameters (builderEntries());
        std::vector<ParameterBase*> extras;
        for (size_t i : c.extras)
            extras.push_back (parameters.at (i));
        ViewContainerBuilder builder;
        if (c.check == nullptr)
        {
            // The inner catch checks the message and rethrows, so EXPECT_THROW still sees
            // std::out_of_range. No throw, or another exception type, fails the case.
            EXPECT_THROW (
                {
                    try
                    {
                        std::unique_ptr<UIContainer> made (builder.createContainer (parameters.at (c.main), "title", c.code, extras, {}, {}));
                    }
                    catch (const std::out_of_range& e)
                    {
                        EXPECT_STREQ (e.what(), "invalid vector subscript");
                        throw;
                    }
                },
                std::out_of_range);
            continue;
        }
        std::unique_ptr<UIContainer> made (builder.createContainer (parameters.at (c.main), "title", c.code, extras, {}, {}));
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (made->name, "TITLE");
        c.check (*made, parameters);
        // Bound, laid out, refreshed and drawn as the editor would.
        made->attach (parameters.tree);
        made->setBounds (0, 0, 240, 160);
        made->refresh();
        uitest::snapshotOf (*made);
    }
}

namespace
{
using namespace ParameterIds;

class ViewsBuilderEnvelopeCodes : public UiKitControlFixture
{
protected:
    // The builder's result for the code, bound and laid out as the editor does it.
    template <typename T>
    std::unique_ptr<T> make (unsigned code, int index, std::vector<int> extras)
    {
        // Extras are looked up by ParameterIds index in the processor's list.
        std::vector<ParameterBase*> list;
        for (int i : extras)
            list.push_back (processor.kernel->getParameterList()->byIndex[(size_t) i]);
        std::unique_ptr<UIContainer> made (builder.createContainer (parameterAt (index), "Title", code, list, {}, {}));
        // A refused code gives an empty pointer without binding anything.
        if (made == nullptr)
            return {};
        made->attach (tree);
        made->setBounds (0, 0, 200, 120);
        made->refresh();
        auto* typed = dynamic_cast<T*> (made.get());
        EXPECT_NE (typed, nullptr);
        // Ownership moves from made to the typed pointer only when the cast succeeds. Otherwise
        // made deletes the container, and an empty pointer is returned after the failed EXPECT.
        if (typed != nullptr)
            made.release();
        return std::unique_ptr<T> (typed);
    }

    // Built from the fixture's engine cells, so the containers it makes can show display values.
    ViewContainerBuilder builder { engineCells() };
};
} // namespace

TEST_F (ViewsBuilderEnvelopeCodes, Code24MakesTheEnvelopeEditorWithOrWithoutItsShape)
{
    // Four extras give five sliders, one per parameter, and the envelope shape.
    auto amplitude = make<ADSRContainer> (24, AmpAttack, { AmpDecay, AmpSustain, AmpRelease, Velocity });
    ASSERT_NE (amplitude, nullptr);
    EXPECT_EQ (amplitude->sliders.size(), 5u);
    EXPECT_TRUE (amplitude->hasShape());

    auto lone = make<ADSRContainer> (24, AmpAttack, {});
    ASSERT_NE (lone, nullptr) << "no extras are required";
    EXPECT_EQ (lone->sliders.size(), 1u);
    EXPECT_FALSE (lone->hasShape());
}

TEST_F (ViewsBuilderEnvelopeCodes, Code28TakesTheDisplayAndModeFromTheExtras)
{
    // The first extra becomes the display parameter and the second the mode control. The dot cell
    // appears only when there is a display parameter.
    auto slide = make<SimpleCurveContainer> (28, SlideCurve, { SlideFeedback, SlideMode });
    ASSERT_NE (slide, nullptr);
    EXPECT_EQ (slide->displayParameter, uiParameterAt (SlideFeedback));
    EXPECT_NE (slide->mode, nullptr);
    EXPECT_NE (slide->view->dotCell, nullptr);

    auto wheel = make<SimpleCurveContainer> (28, ModWheelCurve, { ModWheelFeedback });
    ASSERT_NE (wheel, nullptr);
    // With a single extra there is no mode control.
    EXPECT_EQ (wheel->mode, nullptr);

    auto bare = make<SimpleCurveContainer> (28, PressureCurve, {});
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bare->displayParameter, nullptr);
    EXPECT_EQ (bare->view->dotCell, nullptr);

    auto notUI = make<SimpleCurveContainer> (28, PressureCurve, { PressureAmount1 });
    ASSERT_NE (notUI, nullptr);
    EXPECT_EQ (notUI->displayParameter, nullptr) << "a host parameter is no display parameter";
}

TEST_F (ViewsBuilderEnvelopeCodes, Code20NeedsSixteenStepsAndThrowsBeforeMakingAnythingWithFewer)
{
    // MotionSeqStep02 to MotionSeqStep16 are fifteen consecutive ids, which with the main step
    // makes sixteen.
    std::vector<int> extras;
    for (int i = MotionSeqStep02; i <= MotionSeqStep16; ++i)
        extras.push_back (i);
    auto sequencer = make<CurveSequencerContainer> (20, MotionSeqStep01, extras);
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->steps[15]->valueParameter, parameterAt (MotionSeqStep16));
    EXPECT_EQ (sequencer->gridHeightFraction, 1.0f);

    // Dropping the last leaves fourteen extras. Both one extra and fourteen make createContainer
    // throw std::out_of_range, so make throws before it can bind anything.
    extras.pop_back();
    try
    {
        std::unique_ptr<UIContainer> made (builder.createContainer (parameterAt (MotionSeqStep01), "", 20,
                                                                    { parameterAt (MotionSeqStep02) }, {}, {}));
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ (e.what(), "invalid vector subscript");
    }
    EXPECT_THROW (make<CurveSequencerContainer> (20, MotionSeqStep01, extras), std::out_of_range);
}
