/*
 * Exercises ContainerBuilder, which turns a parameter, a title, a numeric kit code, extra
 * parameters, option strings and colours into a UI container. The Building fixture owns a real
 * processor and a builder wired to the kernel's display values and modulated flags. make() follows
 * the editor's order once a container exists: attach to the value tree, set bounds, then refresh.
 * Tests check which container type each code yields, that unknown codes give null, that missing
 * extras throw, and that extras, options and colours reach the container; sortFilterParameters is
 * tested directly.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/BitFlagsGroupContainer.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/kit/DoubleSliderContainer.h"
#include "ui/kit/DropdownListContainer.h"
#include "ui/kit/KnobContainer.h"
#include "ui/kit/LEDContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/OnOffGroupContainer.h"
#include "ui/kit/PeakMeterContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/SimpleButtonContainer.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/WaveformKnobContainer.h"
#include "ui/kit/XYControlContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
struct Building
{
    // Indexes the processor's parameter list by position, with ParameterIds values used as the
    // positions; the index is not checked.
    ParameterBase* at (int index) { return processor.kernel->getParameterList()->byIndex[(size_t) index]; }

    // The builder's result, owned; bound to the processor's tree and refreshed once, as the editor does.
    std::unique_ptr<UIContainer> make (int index, unsigned code, std::vector<int> extras = {}, std::vector<std::string> options = {},
                                       std::vector<juce::Colour> colours = {})
    {
        std::vector<ParameterBase*> extraParameters;
        for (int i : extras)
            extraParameters.push_back (at (i));
        std::unique_ptr<UIContainer> made (builder.createContainer (at (index), "title", code, extraParameters, options, colours));
        // A null result skips attach and refresh, so tests of unknown codes get null straight
        // back.
        if (made != nullptr)
        {
            made->attach (*processor.valueTreeState);
            made->setBounds (0, 0, 120, 160);
            made->refresh();
        }
        return made;
    }

    QuillmoorProcessor processor;
    // Members initialise in declaration order, so the processor and its kernel exist before the
    // builder reads displayValues and modulatedFlags.
    ContainerBuilder builder { DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags) };
};

// Predicate stored in each case. The dynamic_cast succeeds only for the expected class or a class
// derived from it.
template <typename T>
bool is (UIContainer* c)
{
    return dynamic_cast<T*> (c) != nullptr;
}
} // namespace

// Each case pairs a code with a parameter plus the extras and options that code reads. Codes 1 and
// 8 take a second parameter as an extra, and code 5 takes the parameter it groups with. The title
// "title" must come back upper-cased as the container's name.
TEST (UiKitLayoutBuilder, EveryKitCodeMakesItsContainer)
{
    using namespace ParameterIds;
    // Fixes the UI scale metrics at 590 by 590 for the length of the test.
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    Building b;
    struct Case
    {
        unsigned code;
        int parameter;
        std::vector<int> extras;
        std::vector<std::string> options;
        std::function<bool (UIContainer*)> isExpected;
    };
    const std::vector<Case> cases {
        { 0, FilterCutoff, {}, {}, is<SliderContainer> },
        { 1, SampleStart, { SampleEnd }, {}, is<DoubleSliderContainer> },
        { 2, ModWheelAmount1, {}, {}, is<KnobContainer> },
        { 3, Lfo1Waveform, {}, { "sin|tri|saw|sqr|rand|isaw" }, is<WaveformKnobContainer> },
        { 4, PolyMode, {}, { "POLY", "MONO" }, is<OnOffContainer> },
        { 5, PolyMode, { Retrigger }, { "POLY", "RETRIG" }, is<OnOffGroupContainer> },
        { 6, ArpeggiatorRepeat, {}, { "A", "B", "C" }, is<BitFlagsGroupContainer> },
        { 7, LoadSample, {}, {}, is<SimpleButtonContainer> },
        { 8, FilterCutoff, { FilterResonance }, {}, is<XYControlContainer<XYControlView>> },
        { 13, FilterType, {}, { "LP", "HP", "BP", "N" }, is<RadioContainer> },
        { 14, Peak, {}, {}, is<PeakMeterContainer> },
        { 15, Lfo1Meter, {}, {}, is<LEDContainer> },
        { 16, FilterType, {}, { "LowPass", "HighPass", "BandPass", "Notch" }, is<DropdownListContainer> },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        auto made = b.make (c.parameter, c.code, c.extras, c.options);
        ASSERT_NE (made, nullptr);
        EXPECT_TRUE (c.isExpected (made.get()));
        EXPECT_EQ (made->name, "TITLE");
    }
}

// Code 32 and the largest unsigned value both give null, even with extras supplied. (unsigned) -1
// is the same largest value, and with an empty title and no extras it also gives null.
TEST (UiKitLayoutBuilder, CodesOutsideTheCatalogueGiveNull)
{
    using namespace ParameterIds;
    Building b;
    std::vector<unsigned> codes { 32, 4294967295u };
    for (unsigned code : codes)
    {
        SCOPED_TRACE (code);
        EXPECT_EQ (b.make (FilterCutoff, code, { FilterResonance, FilterType }), nullptr);
    }
    EXPECT_EQ (b.builder.createContainer (b.at (FilterCutoff), "", (unsigned) -1, {}, {}, {}), nullptr);
}

// Codes 1 and 8 both read a second parameter from the extras. With none given, the builder must
// throw std::out_of_range before returning a container. The unique_ptr frees anything returned,
// and ADD_FAILURE records a failure if no exception arrives.
TEST (UiKitLayoutBuilder, MissingExtrasThrowBeforeAnythingIsMade)
{
    Building b;
    for (unsigned code : { 1u, 8u })
    {
        SCOPED_TRACE (code);
        try
        {
            std::unique_ptr<UIContainer> made (b.builder.createContainer (b.at (ParameterIds::SampleStart), "", code, {}, {}, {}));
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ (e.what(), "invalid vector subscript");
        }
    }
}

// Code 2 stores an extra parameter as the knob's feedback and leaves feedback null without one. A
// double slider takes segment colours in order. A dropdown given colours turns on per-item
// colours.
TEST (UiKitLayoutBuilder, ExtrasOptionsAndColoursReachTheContainer)
{
    using namespace ParameterIds;
    Building b;

    auto plainKnob = b.make (ModWheelAmount1, 2);
    EXPECT_EQ (dynamic_cast<KnobContainer&> (*plainKnob).feedback, nullptr);
    auto feedbackKnob = b.make (ModWheelAmount1, 2, { ModWheelFeedback });
    EXPECT_EQ (dynamic_cast<KnobContainer&> (*feedbackKnob).feedback, b.at (ModWheelFeedback));

    // A button over a UI-only entry binds nothing.
    auto button = b.make (LoadSample, 7);
    // LoadSample is a UI-only entry, so the container's parameter stays null.
    EXPECT_EQ (button->parameter, nullptr);

    // A waveform knob without a waveform list is still made.
    EXPECT_NE (b.make (Lfo1Waveform, 3), nullptr);

    const juce::Colour a (0xff112233), c (0xff445566), d (0xff778899);
    // Two colours fill segments 0 and 1 only, and segment 2 keeps the view's own colour.
    auto twoColours = b.make (SampleStart, 1, { SampleEnd }, {}, { a, c });
    const auto& segments = dynamic_cast<DoubleSliderContainer&> (*twoColours).view->segmentColours;
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segments[0], a);
    EXPECT_EQ (segments[1], c);
    EXPECT_EQ (segments[2], juce::Colour (0xffff6759)) << "the missing colour keeps its default";
    auto threeColours = b.make (SampleStart, 1, { SampleEnd }, {}, { a, c, d });
    EXPECT_EQ (dynamic_cast<DoubleSliderContainer&> (*threeColours).view->segmentColours[2], d);

    // Four colours for four options switch the list to per-item colours.
    auto list = b.make (FilterType, 16, {}, { "A", "B", "C", "D" }, { a, c, d, a });
    EXPECT_TRUE (dynamic_cast<DropdownListContainer&> (*list).useItemColours);
}

// A bare ParameterUI has no display values. Meters (14) and LEDs (15) built over it must start
// flagged for refresh, survive three refresh ticks and still render a snapshot at their 60-pixel
// width.
TEST (UiKitLayoutBuilder, MeterAndLedOverAnEntryWithoutDisplayValuesDrawTheirInitialState)
{
    Building b;
    ParameterUI bare (ParameterIds::LoadSample, "LoadSample", 0);
    for (unsigned code : { 14u, 15u })
    {
        SCOPED_TRACE (code);
        std::unique_ptr<UIContainer> made (b.builder.createContainer (&bare, "", code, {}, {}, {}));
        ASSERT_NE (made, nullptr);
        EXPECT_TRUE (made->needsRefresh);
        made->attach (*b.processor.valueTreeState);
        made->setBounds (0, 0, 60, 120);
        for (int tick = 0; tick < 3; ++tick)
            made->refresh();
        const auto image = uitest::snapshotOf (*made);
        EXPECT_EQ (image.getWidth(), 60);
    }
}

TEST (UiKitLayoutBuilder, DoubleFilterParametersAreSortedByRole)
{
    // Every test parameter spans 0..1 with default 0, so only the id and kind vary.
    auto make = [] (const char* id, int kind) { return std::make_unique<Parameter> (0, id, 0.0f, 1.0f, 0.0f, kind); };
    auto f1 = make ("Filter1Frequency", Frequency), r1 = make ("Filter1Resonance", Decibels), g1 = make ("Filter1Gain", Decibels),
         s1 = make ("Filter1On", Bool);
    auto f2 = make ("Filter2Frequency", Frequency), r2 = make ("Filter2Res", Decibels), g2 = make ("Filter2Gain", Decibels),
         s2 = make ("Filter2On", Bool);
    auto f3 = make ("Filter3Frequency", Frequency), other = make ("Filter1Mix", Percent);
    // A ParameterUI is not a host parameter, and the sort must skip it.
    ParameterUI display (0, "FilterDisplay", 1);

    // One filter: the second filter's roles stay empty; a UI entry and other kinds are ignored.
    auto one = ContainerBuilder::sortFilterParameters (f1.get(), { &display, g1.get(), other.get(), r1.get(), s1.get() });
    EXPECT_EQ (one.first.frequency, f1.get());
    EXPECT_EQ (one.first.resonance, r1.get());
    EXPECT_EQ (one.first.gain, g1.get());
    EXPECT_EQ (one.first.filterSwitch, s1.get());
    EXPECT_EQ (one.second.frequency, nullptr);
    EXPECT_EQ (one.second.resonance, nullptr);
    EXPECT_EQ (one.second.gain, nullptr);
    EXPECT_EQ (one.second.filterSwitch, nullptr);

    // Two filters in any order; a third of a role replaces the second.
    auto two = ContainerBuilder::sortFilterParameters (
        s1.get(), { f1.get(), r2.get() /* first resonance: filter 1 */, r1.get(), g1.get(), f2.get(), g2.get(), s2.get(), f3.get() });
    EXPECT_EQ (two.first.resonance, r2.get());
    EXPECT_EQ (two.second.resonance, r1.get());
    EXPECT_EQ (two.first.frequency, f1.get());
    EXPECT_EQ (two.second.frequency, f3.get());
    EXPECT_EQ (two.first.gain, g1.get());
    EXPECT_EQ (two.second.gain, g2.get());
    EXPECT_EQ (two.first.filterSwitch, s1.get());
    EXPECT_EQ (two.second.filterSwitch, s2.get());
}
