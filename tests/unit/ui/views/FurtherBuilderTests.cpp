/*
 * Drives ViewContainerBuilder through a table of cases. Each case gives a view code, a main
 * parameter, extra parameters by id, and the outcome expected: a container, a null result, or a
 * std::out_of_range. The builder reads display cells from a QuillmoorProcessor's kernel, and every
 * parameter is looked up by index in that kernel's parameter list. Each container that is made is
 * attached to the processor's value tree state, sized, refreshed, checked by its case's predicate
 * and then drawn offscreen. Most codes appear twice, once with the extras they read and once with
 * fewer, so the table records how each view treats a short list.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/FireflyViewContainer.h"
#include "ui/views/GranulizerViewContainer.h"
#include "ui/views/MultiOscilloscopeContainer.h"
#include "ui/views/MutableContainer.h"
#include "ui/views/PhaserViewContainer.h"
#include "ui/views/StepSequencerContainer.h"
#include "ui/views/TimeStopXYControlContainer.h"
#include "ui/views/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
// Yields null when the container is not a T, so each check can fold the type test into a single
// boolean expression.
template <typename T>
T* as (UIContainer* c)
{
    return dynamic_cast<T*> (c);
}

// The steps after the first, then one further parameter.
std::vector<int> fifteenStepsAndOneMore()
{
    std::vector<int> steps;
    // Taking ids 1 to 15 past MotionSeqStep01 assumes the step ids are consecutive; with
    // MotionSeqStep01 as the main parameter they make sixteen steps.
    for (int i = 1; i < 16; ++i)
        steps.push_back (ParameterIds::MotionSeqStep01 + i);
    // MotionSeqAmount1 becomes a seventeenth entry, which the step-sequencer case expects to be
    // built but hidden.
    steps.push_back (ParameterIds::MotionSeqAmount1);
    return steps;
}
} // namespace

TEST (ViewsFurtherBuilder, EachCodeMakesItsViewWithOrWithoutItsExtras)
{
    using namespace ParameterIds;
    // Held for the whole test, so every container below lays out under the same scale metrics.
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    QuillmoorProcessor processor;
    // The builder gets the kernel's display values and modulated flags, which views that show
    // engine state read.
    ViewContainerBuilder builder { DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags) };
    // Indexes byIndex directly with the id, so the case table names parameters by their
    // ParameterIds value.
    auto at = [&] (int index) { return processor.kernel->getParameterList()->byIndex[(size_t) index]; };

    // Made needs a non-null container that passes its check, Refused needs a null result, and
    // Throws needs std::out_of_range.
    enum Outcome { Made, Refused, Throws };
    struct Case
    {
        const char* what;
        unsigned code;
        int parameter;
        std::vector<int> extras;
        Outcome outcome;
        // Left null for Refused and Throws cases, whose paths never call it.
        std::function<bool (UIContainer*)> check;
    };
    const std::vector<Case> cases {
        { "time-stop pad over x, y and trigger", 9, LoopCrossfade, { Fine, DelayState }, Made,
          [] (UIContainer* c) {
              auto* pad = as<TimeStopXYControlContainer> (c);
              // The trigger comes from the second extra, so the case with only Fine throws
              // instead; this view also asks for refreshes.
              return pad != nullptr && pad->view->triggerHostParameter != nullptr && pad->needsRefresh;
          } },
        { "time-stop pad without its trigger", 9, LoopCrossfade, { Fine }, Throws, nullptr },
        { "joystick with a hold switch", 10, ModWheelAmount1, { Fine, DelayPingPong }, Made,
          [] (UIContainer* c) {
              auto* pad = as<XYMidiContainer> (c);
              // With two extras the second becomes a hold switch, and both its on and off labels
              // read HOLD.
              return pad != nullptr && pad->holdSwitch != nullptr && pad->holdSwitch->lookAndFeel.onText == "HOLD"
                     && pad->holdSwitch->lookAndFeel.offText == "HOLD";
          } },
        { "joystick with one extra: no hold switch", 10, ModWheelAmount1, { Fine }, Made,
          [] (UIContainer* c) {
              auto* pad = as<XYMidiContainer> (c);
              // With one extra no switch is made, yet the view's hold flag is expected to be set.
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
              // The seventeenth control carries the extra parameter's name in capitals and stays
              // hidden, while the sixteenth is shown.
              return s != nullptr && s->steps.size() == 17 && s->steps[16]->name == "MOTIONSEQAMOUNT1"
                     && ! s->steps[16]->isVisible() && s->steps[15]->isVisible();
          } },
        { "step sequencer over one step", 19, MotionSeqStep01, {}, Made,
          [] (UIContainer* c) {
              auto* s = as<StepSequencerContainer> (c);
              // A lone main parameter still gives one visible step.
              return s != nullptr && s->steps.size() == 1 && s->steps[0]->isVisible();
          } },
        { "phaser over its frequency", 22, DelayMix, { DelayLowPass }, Made,
          [] (UIContainer* c) {
              auto* p = as<PhaserViewContainer> (c);
              // The frequency comes from the first extra; without it the builder throws.
              return p != nullptr && p->frequencyHostParameter != nullptr;
          } },
        { "phaser without its frequency", 22, DelayMix, {}, Throws, nullptr },
        { "mode panel over three parameters", 23, ModWheelAmount1, { Fine, DelayMix }, Made,
          [] (UIContainer* c) {
              auto* m = as<MutableContainer> (c);
              // Three parameters give a scale choice set to normalised and eight children; the
              // two-parameter case is refused with null.
              return m != nullptr && m->parameters.size() == 3 && m->scaleChoice->normalised && m->children.size() == 8;
          } },
        { "mode panel over two parameters", 23, ModWheelAmount1, { Fine }, Refused, nullptr },
        { "firefly", 25, Peak, {}, Made,
          [] (UIContainer* c) { return as<FireflyViewContainer> (c) != nullptr && c->needsRefresh; } },
    };

    // Resolves a case's extra ids to parameter pointers through the same index lookup as the main
    // parameter.
    auto extrasOf = [&] (const Case& c) {
        std::vector<ParameterBase*> extras;
        for (int i : c.extras)
            extras.push_back (at (i));
        return extras;
    };

    for (const auto& c : cases)
    {
        // Tags any failure inside this iteration with the case's description.
        SCOPED_TRACE (c.what);
        if (c.outcome == Throws)
        {
            try
            {
                // The unique_ptr owns a container that is returned without a throw, so it is freed
                // before ADD_FAILURE reports.
                std::unique_ptr<UIContainer> made (builder.createContainer (at (c.parameter), "title", c.code, extrasOf (c), {}, {}));
                ADD_FAILURE() << "no exception";
            }
            catch (const std::out_of_range& e)
            {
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
        // Attached before refresh, so the refresh reads bound parameters.
        made->attach (*processor.valueTreeState);
        made->setBounds (0, 0, 320, 200);
        made->refresh();
        // The builder turns the title into capitals.
        EXPECT_EQ (made->name, "TITLE");
        EXPECT_TRUE (c.check (made.get()));
        // Each draws headless at its size.
        EXPECT_EQ (uitest::snapshotOf (*made).getWidth(), 320);
    }
}
