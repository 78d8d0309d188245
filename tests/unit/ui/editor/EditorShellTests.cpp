/*
 * Exercises the editor shell against a small two-page design. Each test builds a processor, hands
 * a fresh design to an editor subclass, and checks which control containers exist and where they
 * sit. It also checks how the pages, page selector, header and overlays are laid out for a given
 * display width, and how switch rules hide and show containers. UIScaleMetrics is shared static
 * state, so every test holds a ScopedUIScaleMetrics and a ScopedDisplayWidth while it runs, and
 * the probe copies those statics during paint to show which editor's values were in force. Further
 * tests cover design record defaults, the page selector on its own, and editors opened and closed
 * while another thread renders.
 */
#include "engine/QuillmoorDSPKernel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/AutomatingRenderer.h"
#include "support/ScopedDisplayWidth.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/editor/Editor.h"
#include "ui/editor/PageSelector.h"
#include "ui/editor/PluginHeader.h"
#include "ui/editor/QuillmoorEditor.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"
#include "ui/views/PresetBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace ParameterIds;

namespace
{
// Section colours; the tests check that both the containers and the stored descriptions take the
// colour of the section they are placed in.
const juce::Colour kRed (0xffff0000);
const juce::Colour kGreen (0xff00ff00);
// UI type numbers used in the descriptions below; a description with type -1 gets no container at
// all.
constexpr int kKnob = 2;
constexpr int kOnOff = 4;

// A 10 by 10 SVG holding one white square, parsed as the design's maker logo so the header has
// something to draw.
const char* const kTinySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ffffff"/></svg>)";

// Two pages: "ONE" shows Volume and PolyMode in a red section, "TWO" shows Glide in a green one.
// VibratoSpeed is described but placed nowhere; PitchBend is described with no container.
class TestDesign : public PluginDesign
{
public:
    // The 1400 x 590 size and the 0.5 and 1.2 factors fix the resize limits checked later: 700 x
    // 295 at least, 1680 x 708 at most. A pageCount of 1 makes createPages leave the second page
    // out.
    explicit TestDesign (int pageCount = 2) : PluginDesign (1400, 590, 0.5f, 1.2f)
    {
        logo = juce::parseXML (kTinySvg);
        sectionOne = std::make_unique<Section> (std::vector<LayoutGroup> { LayoutGroup ({ LayoutItem (Volume, {}, 1.0f, 0.0f, 1.0f),
                                                                                           LayoutItem (PolyMode, {}, 1.0f, 0.0f, 1.0f) },
                                                                                         1.0f) },
                                                "ONE", kRed, -1, -1, false, true);
        sectionTwo = std::make_unique<Section> (std::vector<LayoutGroup> { LayoutGroup ({ LayoutItem (Glide, {}, 1.0f, 0.0f, 1.0f) }, 1.0f) },
                                                "TWO", kGreen, -1, -1, false, true);
        pageOne = std::make_unique<Page> (std::vector<PageItem> { PageItem (sectionOne.get(), 1.0f, 0, 1.0f, 0) }, "ONE");
        pageTwo = std::make_unique<Page> (std::vector<PageItem> { PageItem (sectionTwo.get(), 1.0f, 0, 1.0f, 0) }, "TWO");
        pagesToShow = pageCount;
        // A PolyMode value of 0 shows the group holding Glide and a value of 1 shows the group
        // holding Volume. Any other value has no group and shows neither, as the switch rule test
        // checks.
        switchRules.push_back (std::make_unique<SwitchRule> (PolyMode, std::vector<std::vector<int>> { { Glide }, { Volume } }));
    }

    // Pages refer to their sections by raw pointer, so the pages are released before the sections.
    ~TestDesign() override
    {
        pageTwo.reset();
        pageOne.reset();
        sectionTwo.reset();
        sectionOne.reset();
    }

    std::vector<Page*> createPages() override
    {
        if (pagesToShow == 1)
            return { pageOne.get() };
        return { pageOne.get(), pageTwo.get() };
    }

    // VibratoSpeed gets a description but no place on a page, and PitchBend's type -1 means no
    // container. Parameters missing from this map still end up with a description, which the first
    // test counts.
    std::map<int, ControlDescription> createControlDescriptions() override
    {
        return { { Volume, ControlDescription ("VOLUME", kKnob) },
                 { PolyMode, ControlDescription ("POLY", kOnOff) },
                 { Glide, ControlDescription ("GLIDE", kKnob) },
                 { VibratoSpeed, ControlDescription ("VIBRATO", kKnob) },
                 { PitchBend, ControlDescription ("PITCH BEND", -1) } };
    }

    juce::XmlElement* getMakerLogo() override { return logo.get(); }

    std::unique_ptr<juce::XmlElement> logo;
    std::unique_ptr<Section> sectionOne, sectionTwo;
    std::unique_ptr<Page> pageOne, pageTwo;
    int pagesToShow = 2;
};

// Records the size values in force while it paints.
struct MetricsProbe : juce::Component
{
    // Copies the shared metrics at paint time. Comparing them afterwards shows whether the
    // painting editor had put its own size into the statics first.
    void paint (juce::Graphics&) override
    {
        paintedCurrentHeight = UIScaleMetrics::currentHeight;
        paintedReferenceHeight = UIScaleMetrics::referenceHeight;
    }
    float paintedCurrentHeight = 0.0f;
    float paintedReferenceHeight = 0.0f;
};

class TestEditor : public Editor
{
public:
    // The probe is a visible 4-pixel square at the top-left, so painting the editor also paints
    // the probe. The stopListening call in the destructor pairs with this startListening and runs
    // before Editor's own destructor.
    TestEditor (PluginProcessor& p, PluginDesign* d) : Editor (p, d, new ViewContainerBuilder())
    {
        addAndMakeVisible (probe);
        probe.setBounds (0, 0, 4, 4);
        startListening();
    }
    ~TestEditor() override { stopListening(); }

    MetricsProbe probe;
};

// A processor that is no instrument: no keyboard band.
class PlainProcessor : public PluginProcessor
{
public:
    // Has only a stereo output and a kernel that renders nothing. In the layout test it shows the
    // pages growing from 409 to 491 pixels at 590 high once no instrument band is reserved.
    PlainProcessor()
        : PluginProcessor (new QuillmoorDSPKernel(), "test", new QuillmoorPresetManager(),
                           BusesProperties().withOutput ("Main Output", juce::AudioChannelSet::stereo(), true))
    {
    }
    void renderSegment (juce::AudioBuffer<float>&, int, int) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};

// A left click as the button's own mouse handlers receive it.
void click (juce::Button& button)
{
    uitest::clickCentre (button);
}

// Keeps every reported page index in order, so a test can tell a repeated click from none.
struct RecordingPageDelegate : PageSelectorDelegate
{
    void pageSelected (int pageIndex) override { reports.push_back (pageIndex); }
    std::vector<int> reports;
};
} // namespace

TEST (EditorShell, OneContainerPerDescriptionPlacedInItsSectionWithItsColour)
{
    uitest::ScopedUIScaleMetrics metrics;
    // A width of 0 stands for no known display; in the layout cases the editor then keeps the
    // design's own 1400 x 590.
    ScopedDisplayWidth noDisplay (0);
    QuillmoorProcessor processor;
    auto* design = new TestDesign();
    TestEditor editor (processor, design);

    EXPECT_EQ (editor.containers.count (Volume), 1u);
    EXPECT_EQ (editor.containers.count (PolyMode), 1u);
    EXPECT_EQ (editor.containers.count (Glide), 1u);
    EXPECT_EQ (editor.containers.count (PitchBend), 0u) << "type -1 makes no container";
    // Four in all: Volume, PolyMode, Glide and the unplaced VibratoSpeed. PitchBend is the only
    // description left out.
    EXPECT_EQ (editor.containers.size(), 4u);

    EXPECT_EQ (editor.containers[Volume]->getParentComponent(), design->sectionOne.get());
    EXPECT_EQ (editor.containers[Glide]->getParentComponent(), design->sectionTwo.get());
    EXPECT_EQ (editor.containers[Volume]->accentColour, kRed);
    EXPECT_EQ (editor.containers[Glide]->accentColour, kGreen);
    EXPECT_EQ (design->controls[Volume].colour, kRed);
    EXPECT_EQ (design->controls[Glide].colour, kGreen);
    EXPECT_EQ (editor.containers[Volume]->delegate, &editor);

    // Described but unplaced: attached and kept, never shown.
    auto& unplaced = *editor.containers[VibratoSpeed];
    EXPECT_EQ (unplaced.getParentComponent(), nullptr);
    EXPECT_FALSE (unplaced.isShowing());
    // No section colour reaches it, so it keeps the default colour of ControlDescription.
    EXPECT_EQ (design->controls[VibratoSpeed].colour, juce::Colour (0xff000000));

    // Every parameter has a description once the editor is built.
    EXPECT_EQ (design->controls.size(), processor.kernel->getParameterList()->size());
}

TEST (EditorShell, TabClickShowsItsPageAndTheNextEditorOpensThereAtTheSameSize)
{
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth display (1600);
    QuillmoorProcessor processor;
    // The processor starts on page index 1, so the first editor opens with page two visible.
    ASSERT_EQ (processor.selectedPage, 1);
    {
        TestEditor editor (processor, new TestDesign());
        auto& design = static_cast<TestDesign&> (*editor.design);
        EXPECT_FALSE (design.pageOne->isVisible());
        EXPECT_TRUE (design.pageTwo->isVisible());

        // Selecting a tab swaps which page is visible and stores the index in
        // processor.selectedPage, where the next editor reads it.
        click (*editor.pageSelector->buttons[0]);
        EXPECT_TRUE (design.pageOne->isVisible());
        EXPECT_FALSE (design.pageTwo->isVisible());
        EXPECT_EQ (design.sectionOne->getParentComponent(), design.pageOne.get());
        EXPECT_EQ (processor.selectedPage, 0);

        // The size set here outlives the editor in the processor and becomes the reopened editor's
        // size.
        editor.setSize (1000, 421);
    }

    // Another editor wrote other values meanwhile; reopening must not write them again.
    uitest::ScopedUIScaleMetrics other (700.0f, 700.0f);
    // Opens at 1000 x 421 on page one with the first tab on. The metrics keep the 700 reference
    // set just above, so fontUnit is 20 * 700 / 360, about 38.9, while currentHeight follows the
    // new editor's 421.
    TestEditor reopened (processor, new TestDesign());
    auto& design = static_cast<TestDesign&> (*reopened.design);
    EXPECT_EQ (reopened.getWidth(), 1000);
    EXPECT_EQ (reopened.getHeight(), 421);
    EXPECT_TRUE (design.pageOne->isVisible());
    EXPECT_FALSE (design.pageTwo->isVisible());
    EXPECT_TRUE (reopened.pageSelector->buttons[0]->getToggleState());
    EXPECT_FALSE (reopened.pageSelector->buttons[1]->getToggleState());
    EXPECT_FLOAT_EQ (UIScaleMetrics::referenceHeight, 700.0f);
    EXPECT_FLOAT_EQ (UIScaleMetrics::fontUnit, 20.0f * 700.0f / 360.0f);
    EXPECT_FLOAT_EQ (UIScaleMetrics::currentHeight, 421.0f);
}

TEST (EditorShell, LayoutAndSizeFollowTheDesignTheDisplayAndTheProcessor)
{
    // One row per setup: display width, page count, and instrument or not, then the expected
    // window, header, selector, pages and overlay rectangles, and the reference height.
    struct Case
    {
        const char* what;
        int displayWidth;
        int pages;
        bool instrument;
        juce::Rectangle<int> window, header, selector, pages_, overlays;
        float referenceHeight;
    };
    // At 1600 wide the window is 1280, 0.8 of the display, and the height keeps the 1400:590
    // ratio: 1280 * 590 / 1400 = 539.43, drawn at 539 but kept unrounded as the reference. A
    // 2000-wide display keeps the design size. With one page the pages start at 57 instead of 98
    // and still end at 507. Without an instrument they run to 589.
    const Case cases[] {
        { "no display", 0, 2, true, { 0, 0, 1400, 590 }, { 0, 0, 1400, 57 }, { 0, 57, 1400, 40 }, { 0, 98, 1400, 409 }, { 0, 57, 1400, 451 }, 590.0f },
        { "display 2000 wide", 2000, 2, true, { 0, 0, 1400, 590 }, { 0, 0, 1400, 57 }, { 0, 57, 1400, 40 }, { 0, 98, 1400, 409 }, { 0, 57, 1400, 451 }, 590.0f },
        { "display 1600 wide", 1600, 2, true, { 0, 0, 1280, 539 }, { 0, 0, 1280, 52 }, { 0, 52, 1280, 37 }, { 0, 89, 1280, 374 }, { 0, 52, 1280, 412 }, 539.428571f },
        { "one page", 0, 1, true, { 0, 0, 1400, 590 }, { 0, 0, 1400, 57 }, {}, { 0, 57, 1400, 450 }, { 0, 57, 1400, 451 }, 590.0f },
        { "no instrument", 0, 2, false, { 0, 0, 1400, 590 }, { 0, 0, 1400, 57 }, { 0, 57, 1400, 40 }, { 0, 98, 1400, 491 }, { 0, 57, 1400, 533 }, 590.0f },
    };

    // Every case gets fresh metrics and a fresh display width, so one case's statics cannot leak
    // into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        uitest::ScopedUIScaleMetrics metrics;
        ScopedDisplayWidth display (c.displayWidth);
        std::unique_ptr<PluginProcessor> processor;
        if (c.instrument)
            processor = std::make_unique<QuillmoorProcessor>();
        else
            processor = std::make_unique<PlainProcessor>();
        TestEditor editor (*processor, new TestDesign (c.pages));
        auto& design = static_cast<TestDesign&> (*editor.design);

        EXPECT_EQ (editor.getBounds().withZeroOrigin(), c.window);
        EXPECT_EQ (editor.header->getBounds(), c.header);
        EXPECT_EQ (design.pageOne->getBounds(), c.pages_);
        EXPECT_EQ (editor.header->browser->getBounds(), c.overlays);
        EXPECT_EQ (editor.header->overlaysManager.alertOverlay->getBounds(), c.overlays);
        // With a single page the selector is never added to the editor, and its height in the
        // metrics is zero.
        if (c.pages >= 2)
        {
            EXPECT_EQ (editor.pageSelector->getBounds(), c.selector);
            EXPECT_EQ (editor.pageSelector->getParentComponent(), &editor);
        }
        else
        {
            EXPECT_EQ (editor.pageSelector->getParentComponent(), nullptr);
            EXPECT_FLOAT_EQ (UIScaleMetrics::pageSelectorHeight, 0.0f);
        }
        EXPECT_NEAR (UIScaleMetrics::referenceHeight, c.referenceHeight, 1e-3f);
        // The pages take 250/360 of the height with two pages and an instrument, 300/360 with two
        // pages and no instrument, and 275/360 with one page.
        EXPECT_NEAR (UIScaleMetrics::pageAreaFraction, c.pages >= 2 ? (c.instrument ? 250.0f : 300.0f) / 360.0f : 275.0f / 360.0f, 1e-5f);
        EXPECT_TRUE (processor->hasEditorSize);
        // The opening size is written back to the processor as well, which is what the reopen test
        // relies on.
        EXPECT_NEAR (processor->editorHeight, c.referenceHeight, 1e-3f);

        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // The limits are the design size times the 0.5 and 1.2 factors from TestDesign's
        // constructor, with the design's aspect ratio fixed.
        EXPECT_EQ (constrainer->getMinimumWidth(), 700);
        EXPECT_EQ (constrainer->getMinimumHeight(), 295);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1680);
        EXPECT_EQ (constrainer->getMaximumHeight(), 708);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1400.0 / 590.0);
        EXPECT_TRUE (editor.isResizable());
        // 16 ms is the design's refresh rate of 60 per second: 1000 / 60 = 16.7, with the fraction
        // dropped.
        EXPECT_EQ (editor.getTimerInterval(), 16);
    }
}

TEST (EditorShell, TwoOpenEditorsEachDrawAtTheirOwnSize)
{
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay (0);
    QuillmoorProcessor first, second;
    // A processor that already holds a size opens its editor at that size instead of the design's.
    second.hasEditorSize = true;
    second.editorWidth = 700.0f;
    second.editorHeight = 295.0f;

    TestEditor big (first, new TestDesign());
    TestEditor small (second, new TestDesign());
    ASSERT_EQ (big.getHeight(), 590);
    ASSERT_EQ (small.getHeight(), 295);

    EXPECT_EQ (big.header->getHeight(), 57);
    EXPECT_EQ (small.header->getHeight(), 28);

    // Each snapshot paints one editor. The probe shows that this editor's own height was in the
    // shared metrics while it painted, even right after the other editor had painted.
    uitest::snapshotOf (big);
    EXPECT_FLOAT_EQ (big.probe.paintedCurrentHeight, 590.0f);
    uitest::snapshotOf (small);
    EXPECT_FLOAT_EQ (small.probe.paintedCurrentHeight, 295.0f);
    // The reference stays at the design's 590 while the current height is the small editor's 295.
    EXPECT_FLOAT_EQ (small.probe.paintedReferenceHeight, 590.0f);
    uitest::snapshotOf (big);
    EXPECT_FLOAT_EQ (big.probe.paintedCurrentHeight, 590.0f);

    // A layout of the big one after the small one laid out uses the big one's values.
    small.resized();
    big.resized();
    big.header->resized();
    EXPECT_EQ (big.header->getHeight(), 57);
    EXPECT_EQ (big.header->presetNameButton.getHeight(), 47);
    small.resized();
    small.header->resized();
    EXPECT_EQ (small.header->presetNameButton.getHeight(), 24);
}

TEST (EditorShell, SwitchRulesShowTheChosenGroupAndNoneForAValueWithoutOne)
{
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay (0);
    QuillmoorProcessor processor;
    TestEditor editor (processor, new TestDesign());
    // Both calls return equal lists, so the rule taken here is the one the editor applies.
    auto* rule = editor.design->getSwitchRules().front();
    EXPECT_EQ (editor.design->getSwitchRules(), editor.design->getSwitchRules());

    // PolyMode starts at its default; the editor applied the rule as it opened.
    EXPECT_EQ (editor.containers[Volume]->isVisible(), rule->currentValue.load() == 1);

    struct Case
    {
        float polyMode;
        bool glideShown, volumeShown;
    };
    // Setting the parameter and running one timer tick is enough for the rule to take up the new
    // value and change which containers are visible.
    for (const auto& c : { Case { 0.0f, true, false }, Case { 1.0f, false, true } })
    {
        auto* p = processor.valueTreeState->getParameter ("PolyMode");
        p->setValueNotifyingHost (p->convertTo0to1 (c.polyMode));
        editor.timerCallback();
        EXPECT_EQ (editor.containers[Glide]->isVisible(), c.glideShown);
        EXPECT_EQ (editor.containers[Volume]->isVisible(), c.volumeShown);
    }

    // Value 2 has no group. Marking the rule dirty with the new value and applying the rules
    // directly shows that such a value hides every container the rule controls.
    rule->currentValue.store (2);
    rule->dirty.store (true);
    editor.applyRules();
    EXPECT_FALSE (editor.containers[Glide]->isVisible());
    EXPECT_FALSE (editor.containers[Volume]->isVisible());
}

TEST (DesignRecords, DefaultsConditionsAndNamedColours)
{
    const ControlDescription none;
    EXPECT_TRUE (none.label.empty());
    EXPECT_EQ (none.uiType, -1);
    EXPECT_EQ (none.colour, juce::Colour (0xff000000));
    EXPECT_EQ (none.connectors, (std::vector<bool> { false, false }));

    struct ConditionCase
    {
        std::vector<int> values;
        int current;
        bool holds;
    };
    // An empty value list holds for every value except 0, including -1. A non-empty list holds
    // only for its own members.
    for (const auto& c : { ConditionCase { {}, -1, true }, ConditionCase { {}, 3, true }, ConditionCase { {}, 0, false },
                           ConditionCase { { 1, 3 }, 1, true }, ConditionCase { { 1, 3 }, 3, true }, ConditionCase { { 1, 3 }, 2, false },
                           ConditionCase { { 1, 3 }, 0, false } })
    {
        ParameterCondition condition (0, c.values);
        condition.currentValue.store (c.current);
        EXPECT_EQ (condition.holds(), c.holds) << c.current;
    }

    TestDesign design;
    // Names must match exactly: a different case, a trailing space, an empty name or an unknown
    // name all fall back to one default colour.
    EXPECT_EQ (design.colourForName ("None"), juce::Colour (0xff1d1d1d));
    for (const char* other : { "none", "None ", "", "VibratoAmount" })
        EXPECT_EQ (design.colourForName (other), juce::Colour (0xffeee2df)) << other;
    EXPECT_EQ (design.getRefreshRate(), 60);
}

TEST (PageSelector, SixTabsShareTheWidthAndClicksReportAsRadioButtons)
{
    // Fixed 590 metrics, so the tab drawing in the snapshot does not depend on values left by
    // another test.
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    RecordingPageDelegate delegate;
    PageSelector selector (&delegate);
    selector.setBounds (0, 0, 602, 27);
    selector.setPages ({ "GENERAL", "SAMPLE", "FILTER/ADSR", "MODULATION", "MOTION", "FXs" }, 1);

    ASSERT_EQ (selector.buttons.size(), 6u);
    // A 1-pixel inset on each side leaves 600 of the 602 pixels, so each of the six tabs is 100
    // wide, starting at x = 1.
    const int xs[] { 1, 101, 201, 301, 401, 501 };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (selector.buttons[k]->getBounds(), juce::Rectangle<int> (xs[k], 1, 100, 25)) << k;
    EXPECT_TRUE (delegate.reports.empty()) << "setPages tells nobody";
    EXPECT_TRUE (selector.buttons[1]->getToggleState());

    // The tab that is on is filled flat; a tab that is off shows its gradient over the background.
    const auto image = uitest::snapshotOf (selector);
    // (104, 3) lies in tab 1, which is on, and (4, 3) lies in tab 0, which is off.
    EXPECT_EQ (image.getPixelAt (104, 3), juce::Colour (0xffeee2df));
    EXPECT_NE (image.getPixelAt (4, 3), juce::Colour (0xffeee2df));

    selector.setBounds (0, 0, 400, 27);
    // The 398 inner pixels shared by six tabs give 66.33 each. The expected starts are 1 + k *
    // 66.33 with the fraction dropped: k = 2 gives 133.67, so the tab starts at 133, and every tab
    // is 66 wide.
    const int narrow[] { 1, 67, 133, 200, 266, 332 };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (selector.buttons[k]->getBounds(), juce::Rectangle<int> (narrow[k], 1, 66, 25)) << k;

    // Clicking tab 3 while tab 1 is on yields two reports, 1 then 3. Clicking the tab that is
    // already on adds only 3.
    click (*selector.buttons[3]);
    EXPECT_EQ (delegate.reports, (std::vector<int> { 1, 3 }));
    click (*selector.buttons[3]);
    EXPECT_EQ (delegate.reports, (std::vector<int> { 1, 3, 3 }));
    EXPECT_TRUE (selector.buttons[3]->getToggleState());
    EXPECT_FALSE (selector.buttons[1]->getToggleState());

    // With no delegate the tab still toggles, and nothing is reported.
    selector.delegate = nullptr;
    click (*selector.buttons[0]);
    EXPECT_TRUE (selector.buttons[0]->getToggleState());
    EXPECT_EQ (delegate.reports.size(), 3u);
}

TEST (EditorLifetimeThreads, OpeningAndClosingWhileAnotherThreadRendersAndAutomates)
{
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay (0);
    QuillmoorProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    // Renders and moves the automatable parameters on another thread for the rest of the test,
    // while editors are built and destroyed on this one.
    AutomatingRenderer audio (processor, automatableParameters (processor), 0.13f);

    // Twelve open, tick and close cycles. After each close the kernel's display flag must be off
    // again.
    for (int i = 0; i < 12; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (dynamic_cast<QuillmoorEditor*> (editor.get()), nullptr);
        static_cast<QuillmoorEditor&> (*editor).timerCallback();
        uitest::pumpMessagesFor (5);
        editor.reset();
        EXPECT_FALSE (processor.kernel->displayEnabled.load());
    }
    audio.stop();
    // hasEditor stays true with no editor open.
    EXPECT_TRUE (processor.hasEditor());
}
