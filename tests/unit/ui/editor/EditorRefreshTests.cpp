/*
 * Tests how the editor reacts to host parameter changes on its timer. Enable rules grey controls
 * and switch rules show or hide them on the next timerCallback, and the editor opens already
 * matching the current values. Other tests cover the right-click control editor, destination list
 * colours, preset header flags, undo and redo buttons, and one host change per setParameterValue.
 * A small editor with a probe container lets a test change a parameter while a rule is being
 * applied. Two thread tests run automation or rendering on another thread while the editor is
 * open.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/AutomatingRenderer.h"
#include "support/ScopedDisplayWidth.h"
#include "support/AllocationCounter.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/editor/PluginHeader.h"
#include "ui/editor/QuillmoorEditor.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/kit/ControlEditorOverlay.h"
#include "ui/kit/DropdownListContainer.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

using namespace ParameterIds;

namespace
{
// Sets a host parameter to a plain value, as host automation does.
void setHost (PluginProcessor& processor, const char* id, float value)
{
    // An ASSERT inside a void helper only returns from the helper, so an unknown ID records a
    // failure and the test goes on.
    auto* parameter = processor.valueTreeState->getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // setValueNotifyingHost takes a 0..1 value, so the plain value goes through the parameter's
    // range first. For example, with a three-option choice, 2 becomes 1.0.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A container that reports every greying to the test.
class ProbeContainer : public UIContainer
{
public:
    ProbeContainer (ParameterBase* p, std::string name) : UIContainer (p, std::move (name)) {}
    // Does nothing, so the probe is never bound through the tree state.
    void attach (juce::AudioProcessorValueTreeState&) override {}
    // The base call runs first, so greyedOut already holds the new state when the test's callback
    // runs inside the editor's rule application.
    void setGreyedOut (bool shouldBeGreyedOut) override
    {
        UIContainer::setGreyedOut (shouldBeGreyedOut);
        if (onGreyedOut)
            onGreyedOut (shouldBeGreyedOut);
    }
    // Empty unless a test sets it.
    std::function<void (bool)> onGreyedOut;
};

class ProbeBuilder : public ContainerBuilder
{
public:
    // Only the VibratoSpeed container is replaced by a probe. Every other parameter gets the
    // default builder's container, with all arguments passed on.
    UIContainer* createContainer (ParameterBase* parameter, std::string name, unsigned typeCode, std::vector<ParameterBase*> extras,
                                  std::vector<std::string> options, std::vector<juce::Colour> colours) override
    {
        if (parameter->index == VibratoSpeed)
            return new ProbeContainer (parameter, std::move (name));
        return ContainerBuilder::createContainer (parameter, std::move (name), typeCode, std::move (extras), std::move (options),
                                                  std::move (colours));
    }
};

// One page: a knob (Volume), a meter (Peak), a plain XY pad over Glide and PitchBend, the probe
// (VibratoSpeed) and PolyMode, whose being on enables the probe.
class SmallDesign : public PluginDesign
{
public:
    SmallDesign() : PluginDesign (1400, 590, 0.5f, 1.2f)
    {
        // A minimal empty SVG gives getMakerLogo an element to return.
        logo = juce::parseXML (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>)");
        section = std::make_unique<Section> (
            std::vector<LayoutGroup> { LayoutGroup ({ LayoutItem (Volume, {}, 1, 0, 1), LayoutItem (Peak, {}, 1, 0, 1),
                                                      LayoutItem (Glide, {}, 1, 0, 1), LayoutItem (VibratoSpeed, {}, 1, 0, 1),
                                                      LayoutItem (PolyMode, {}, 1, 0, 1) },
                                                    1.0f) },
            "ONE", juce::Colour (0xffff0000), -1, -1, false, true);
        page = std::make_unique<Page> (std::vector<PageItem> { PageItem (section.get(), 1.0f, 0, 1.0f, 0) }, "ONE");
        // Enables VibratoSpeed from the PolyMode condition. The tests expect the probe enabled at
        // PolyMode 1 and greyed at 0.
        enableRules.push_back (std::make_unique<EnableRule> (std::vector<ParameterCondition> { ParameterCondition (PolyMode, {}) },
                                                             std::vector<int> { VibratoSpeed }));
    }
    // The page holds the section only through a raw pointer, so the page is released first.
    ~SmallDesign() override
    {
        page.reset();
        section.reset();
    }

    std::vector<Page*> createPages() override { return { page.get() }; }
    // The Glide pad lists PitchBend as an extra parameter, which gives it a second row in the
    // control editor.
    std::map<int, ControlDescription> createControlDescriptions() override
    {
        return { { Volume, ControlDescription ("VOLUME", 2) },
                 { Peak, ControlDescription ("PEAK", 14) },
                 { Glide, ControlDescription ("PAD", 8, { PitchBend }) },
                 { VibratoSpeed, ControlDescription ("PROBE", 2) },
                 { PolyMode, ControlDescription ("POLY", 4) } };
    }
    // Returns a pointer the design keeps ownership of.
    juce::XmlElement* getMakerLogo() override { return logo.get(); }

    std::unique_ptr<juce::XmlElement> logo;
    std::unique_ptr<Section> section;
    std::unique_ptr<Page> page;
};

class SmallEditor : public Editor
{
public:
    // Listening starts only after the base Editor is fully built and stops before it is torn down.
    explicit SmallEditor (PluginProcessor& p) : Editor (p, new SmallDesign(), new ProbeBuilder()) { startListening(); }
    ~SmallEditor() override { stopListening(); }
};

void rightClick (UIContainer& container)
{
    // Presses at the container's centre. The trailing true makes it the right-button press, which
    // the left-click check leaves out.
    container.mouseDown (uitest::mouseAt (container, container.getLocalBounds().getCentre().toFloat(), true));
}
} // namespace

TEST (EditorRefresh, HostSettingsGreyOutAndSwapControlsOnTheNextTick)
{
    // Per case: select the page if one is given, apply the settings in order, tick once, then
    // check the four index lists.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int page; // shown while the settings change; -1 keeps the page
        std::vector<int> enabled, greyed, shown, hidden;
    };
    // DelayStereo is kept apart because it also depends on ping pong: with ping pong off it stays
    // greyed while the rest of the delay is enabled.
    const std::vector<int> delayControls { DelayPingPong, DelaySyncMode, DelayLowPass, DelayHighPass,
                                           DelayFreeTime, DelaySyncTime, DelayFeedback,  DelayMix };
    auto withStereo = delayControls;
    withStereo.push_back (DelayStereo);
    // Cases run in order and build on each other's state. For example, "delay off" only sets
    // DelayState, so ping pong stays on from the case before, and "granular" keeps the forward
    // loop set earlier.
    const std::vector<Case> cases {
        { "delay on", { { "DelayState", 1 }, { "DelayPingPong", 1 }, { "DelaySyncMode", 0 } }, -1, withStereo, {}, { DelayFreeTime }, { DelaySyncTime } },
        { "delay off", { { "DelayState", 0 } }, -1, {}, withStereo, {}, {} },
        { "delay on while another page shows", { { "DelayState", 1 } }, 0, withStereo, {}, {}, {} },
        { "delay off while another page shows", { { "DelayState", 0 } }, 0, {}, withStereo, {}, {} },
        { "delay on, ping pong off", { { "DelayState", 1 }, { "DelayPingPong", 0 }, { "DelaySyncMode", 1 } }, 5, delayControls, { DelayStereo },
          { DelaySyncTime }, { DelayFreeTime } },
        { "plain playback, forward loop", { { "SamplerMode", 0 }, { "LoopMode", 1 } }, 1, { LoopStart, LoopCrossfade }, {},
          { LoopMode, LoopCrossfade }, { GrainSize, GranularSpeed, InnerTurbulence, VolumeSpread, CloudWindow, CloudRate, CloudPosition } },
        { "granular", { { "SamplerMode", 1 } }, -1, { LoopStart, LoopCrossfade }, {},
          { LoopMode, GrainSize, GranularSpeed, InnerTurbulence, VolumeSpread }, { LoopCrossfade, CloudWindow, CloudRate, CloudPosition } },
        { "cloud", { { "SamplerMode", 2 } }, -1, {}, { LoopStart, LoopCrossfade },
          { CloudWindow, GrainSize, CloudRate, CloudPosition, InnerTurbulence, VolumeSpread }, { LoopMode, LoopCrossfade, GranularSpeed } },
        { "no loop", { { "SamplerMode", 0 }, { "LoopMode", 0 } }, -1, {}, { LoopStart, LoopCrossfade }, { LoopMode, LoopCrossfade }, {} },
        { "arpeggiator on beat", { { "ArpeggiatorState", 1 }, { "ArpeggiatorSyncMode", 2 } }, -1,
          { ArpeggiatorPlayMode, ArpeggiatorSyncMode, ArpeggiatorFreeRate, ArpeggiatorSyncRate, ArpeggiatorOctaveRange, ArpeggiatorGate,
            ArpeggiatorRepeat },
          {}, { ArpeggiatorSyncRate }, { ArpeggiatorFreeRate } },
        { "arpeggiator free", { { "ArpeggiatorSyncMode", 0 } }, -1, {}, {}, { ArpeggiatorFreeRate }, { ArpeggiatorSyncRate } },
        { "drive on, tan h", { { "PreFilterState", 1 }, { "PreFilterShape", 3 } }, 2,
          { PreFilterShape, PreFilterDrive, PreFilterBlend, PreFilterStrength }, {}, {}, {} },
        { "drive on, hard", { { "PreFilterShape", 0 } }, -1, { PreFilterShape, PreFilterDrive, PreFilterBlend }, { PreFilterStrength }, {}, {} },
        { "lfo 1 on beat", { { "Lfo1SyncMode", 1 } }, 3, { Lfo1SyncOffset }, {}, { Lfo1SyncRate }, { Lfo1FreeRate } },
        { "lfo 1 triggered", { { "Lfo1SyncMode", 2 } }, -1, {}, { Lfo1SyncOffset }, { Lfo1FreeRate }, { Lfo1SyncRate } },
        { "sequencer on beat", { { "MotionSeqState", 1 }, { "MotionSeqMode", 1 } }, 4,
          { MotionSeqMode, MotionSeqStepsPerBeat, MotionSeqTrigForSteps, MotionSeqGridSnap, MotionSeqLength, MotionSeqRandomness,
            MotionSeqDestination1, MotionSeqDestination2, MotionSeqAmount1, MotionSeqAmount2 },
          { MotionSeqArpReset, MotionSeqDispatch }, { MotionSeqStepsPerBeat }, { MotionSeqTrigForSteps } },
        { "sequencer triggered", { { "MotionSeqMode", 0 } }, -1, { MotionSeqArpReset, MotionSeqDispatch }, {}, { MotionSeqTrigForSteps },
          { MotionSeqStepsPerBeat } },
        { "sequencer off", { { "MotionSeqState", 0 } }, -1, {}, { MotionSeqMode, MotionSeqLength, MotionSeqArpReset, MotionSeqDispatch }, {}, {} },
    };

    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Switching pages first checks that rules still reach controls that are not on the shown
        // page.
        if (c.page >= 0)
            editor.pageSelected (c.page);
        for (const auto& [id, value] : c.settings)
            setHost (processor, id, value);
        // Setting host values only records the change. Greying and swapping happen on this tick,
        // so every check follows it.
        editor.timerCallback();

        // containers.at throws for an index with no container, which fails the case instead of
        // dereferencing nothing.
        for (int index : c.enabled)
            EXPECT_FALSE (editor.containers.at (index)->greyedOut) << index;
        for (int index : c.greyed)
            EXPECT_TRUE (editor.containers.at (index)->greyedOut) << index;
        for (int index : c.shown)
            EXPECT_TRUE (editor.containers.at (index)->isVisible()) << index;
        for (int index : c.hidden)
            EXPECT_FALSE (editor.containers.at (index)->isVisible()) << index;
    }

    // Greying and switching are independent: the hidden free rate keeps its greying.
    setHost (processor, "ArpeggiatorState", 0);
    // The arpeggiator is off, so its sync rate is greyed, and it stays hidden because free mode is
    // still selected.
    editor.timerCallback();
    EXPECT_FALSE (editor.containers.at (ArpeggiatorSyncRate)->isVisible());
    EXPECT_TRUE (editor.containers.at (ArpeggiatorSyncRate)->greyedOut);
    setHost (processor, "ArpeggiatorSyncMode", 1);
    // Switching to sync shows the rate, and it keeps the greying set while it was hidden.
    editor.timerCallback();
    EXPECT_TRUE (editor.containers.at (ArpeggiatorSyncRate)->isVisible());
    EXPECT_TRUE (editor.containers.at (ArpeggiatorSyncRate)->greyedOut);

    // With nothing changed a tick applies no rule.
    for (auto* rule : editor.enableRules)
        EXPECT_FALSE (rule->dirty.load());
}

TEST (EditorRefresh, TheEditorOpensWithTheRulesOfTheCurrentValues)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    setHost (processor, "SamplerMode", 2);
    setHost (processor, "DelayState", 0);
    setHost (processor, "DelaySyncMode", 1);
    // The values are set before the editor exists, so only its construction can apply them. Cloud
    // mode shows the cloud window and hides the loop mode, sync mode shows the sync time, and
    // delay off greys the mix.
    QuillmoorEditor editor (processor);

    EXPECT_TRUE (editor.containers.at (CloudWindow)->isVisible());
    EXPECT_FALSE (editor.containers.at (LoopMode)->isVisible());
    EXPECT_TRUE (editor.containers.at (DelaySyncTime)->isVisible());
    EXPECT_FALSE (editor.containers.at (DelayFreeTime)->isVisible());
    EXPECT_TRUE (editor.containers.at (DelayMix)->greyedOut);
    EXPECT_EQ (editor.getParameterValue (SamplerMode), 2.0f);
    // Peak has no host parameter, and the editor reads it as 0.
    EXPECT_EQ (editor.getParameterValue (Peak), 0.0f) << "no host parameter";
}

TEST (EditorRefresh, AChangeRecordedWhileARuleIsAppliedIsAppliedOnTheNextTick)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    // PolyMode is on when the editor opens, so the probe starts enabled.
    setHost (processor, "PolyMode", 1);
    SmallEditor editor (processor);
    auto& probe = static_cast<ProbeContainer&> (*editor.containers.at (VibratoSpeed));
    ASSERT_FALSE (probe.greyedOut);

    setHost (processor, "PolyMode", 0);
    bool switchedBack = false;
    // Runs when the tick greys the probe for PolyMode 0 and sets PolyMode back to 1
    // mid-application. The guard limits this to the first call, so the second tick sees no new
    // change.
    probe.onGreyedOut = [&] (bool) {
        if (switchedBack)
            return;
        switchedBack = true;
        setHost (processor, "PolyMode", 1);
    };
    editor.timerCallback();
    EXPECT_TRUE (switchedBack);
    // The tick applies the 0 it read even though the value changed during application.
    EXPECT_TRUE (probe.greyedOut) << "this tick applied the value it read";
    // The change made during the tick must leave the rule dirty, not be swallowed by it.
    EXPECT_TRUE (editor.enableRules.front()->dirty.load()) << "the change is still pending";

    // The second tick applies the pending 1 and ungreys the probe.
    editor.timerCallback();
    EXPECT_FALSE (probe.greyedOut);
    EXPECT_FALSE (editor.enableRules.front()->dirty.load());
}

TEST (EditorRefresh, ARightClickOpensTheControlEditorWithOneRowPerHostParameter)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    SmallEditor editor (processor);
    auto& overlay = *editor.controlEditorOverlay;
    // The overlay has exactly two row panels. The test hides or shows them to match the clicked
    // control's number of host parameters.
    ASSERT_EQ (overlay.panels.size(), 2u);
    ASSERT_FALSE (overlay.isVisible());

    rightClick (*editor.containers.at (Peak));
    EXPECT_FALSE (overlay.isVisible()) << "a meter offers no host parameter";

    rightClick (*editor.containers.at (Volume));
    EXPECT_TRUE (overlay.isVisible());
    ASSERT_EQ (overlay.entries.size(), 1u);
    // Volume gives one row, so only the first panel shows.
    EXPECT_EQ (overlay.entries[0].hostParameter, processor.valueTreeState->getParameter ("Volume"));
    EXPECT_TRUE (overlay.panels[0]->isVisible());
    EXPECT_FALSE (overlay.panels[1]->isVisible());

    rightClick (*editor.containers.at (Glide));
    // The pad gives two rows, in order: its own parameter, then the PitchBend extra.
    ASSERT_EQ (overlay.entries.size(), 2u);
    EXPECT_EQ (overlay.entries[0].hostParameter, processor.valueTreeState->getParameter ("Glide"));
    EXPECT_EQ (overlay.entries[1].hostParameter, processor.valueTreeState->getParameter ("PitchBend"));
    EXPECT_TRUE (overlay.panels[0]->isVisible());
    EXPECT_TRUE (overlay.panels[1]->isVisible());

    // A left click opens nothing.
    overlay.setVisible (false);
    auto& knob = *editor.containers.at (Volume);
    knob.mouseDown (uitest::mouseAt (knob, knob.getLocalBounds().getCentre().toFloat()));
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EditorRefresh, DestinationListsShowEachDestinationInTheColourOfItsSection)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);

    // The lists show the destination names made readable ("VibratoAmount" as "Vibrato Amount").
    const auto colourOf = [] (DropdownListContainer& list, const juce::String& text) {
        // Walks the root menu and returns the colour of the first item with matching text. If none
        // matches, ADD_FAILURE records a non-fatal failure and a default colour is returned so the
        // later checks still run.
        for (juce::PopupMenu::MenuItemIterator it (*list.comboBox.getRootMenu()); it.next();)
            if (it.getItem().text == text)
                return it.getItem().colour;
        ADD_FAILURE() << "no item " << text;
        return juce::Colour();
    };

    for (int index : { ModWheelDestination1, ModWheelDestination2, PressureDestination1, PressureDestination2, SlideDestination1,
                       SlideDestination2, Lfo1Destination1, Lfo1Destination2, Lfo2Destination1, Lfo2Destination2, EnvelopeDestination1,
                       EnvelopeDestination2, MotionSeqDestination1, MotionSeqDestination2 })
    {
        SCOPED_TRACE (index);
        auto* list = dynamic_cast<DropdownListContainer*> (editor.containers.at (index).get());
        ASSERT_NE (list, nullptr);
        // Destination lists colour each item by the section of the parameter it names.
        EXPECT_TRUE (list->useItemColours);
        EXPECT_EQ (colourOf (*list, "Vibrato Amount"), juce::Colour (0xffffa600)) << "the VOICES section";
        EXPECT_EQ (colourOf (*list, "None"), juce::Colour (0xff1d1d1d));
        EXPECT_EQ (colourOf (*list, "Pitch"), juce::Colour (0xffeee2df)) << "no parameter of that name";
        EXPECT_EQ (colourOf (*list, "Delay Mix"), juce::Colour (0xffffcc00)) << "the DELAY section";
    }

    // The drive shape keeps its own names, in the section colour.
    auto* shape = dynamic_cast<DropdownListContainer*> (editor.containers.at (PreFilterShape).get());
    ASSERT_NE (shape, nullptr);
    // The shape list turns item colours off and keeps its four own names. Its items take the
    // section colour.
    EXPECT_FALSE (shape->useItemColours);
    ASSERT_EQ (shape->itemTexts.size(), 4);
    EXPECT_EQ (shape->itemTexts[0], "Hard");
    EXPECT_EQ (shape->itemTexts[2], "Fold");
    EXPECT_EQ (colourOf (*shape, "Fold"), juce::Colour (0xffff6759));

    // A later accent colour leaves the destination colours alone.
    auto& list = dynamic_cast<DropdownListContainer&> (*editor.containers.at (Lfo1Destination1));
    // An accent set after construction must not override the per-item colours.
    list.setAccentColour (juce::Colour (0xff123456));
    EXPECT_EQ (colourOf (list, "Vibrato Amount"), juce::Colour (0xffffa600));
}

TEST (EditorRefresh, TheTimerTakesThePresetFlagsAndRefreshesTheHeader)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);
    auto& manager = *processor.presetManager;
    auto* current = manager.currentPreset.load();
    ASSERT_NE (current, nullptr);
    // This first tick consumes any flags left from construction, so only the flags set below are
    // pending next.
    editor.timerCallback();

    manager.modified.store (true);
    manager.headerRefresh.store (true);
    // Clearing the list shows whether the tick really reloads it from the preset manager.
    editor.header->presetList.clear();
    manager.listChanged.store (true);
    editor.timerCallback();
    EXPECT_FALSE (manager.headerRefresh.load());
    EXPECT_FALSE (manager.listChanged.load());
    // The modified flag makes the header prefix the preset name with an asterisk.
    EXPECT_EQ (editor.header->presetNameButton.getButtonText(), "*" + current->name);
    EXPECT_EQ (editor.header->presetList, manager.getFilteredPresets());

    // Without the flags a tick leaves the header alone.
    editor.header->presetNameButton.setButtonText ("untouched");
    editor.timerCallback();
    EXPECT_EQ (editor.header->presetNameButton.getButtonText(), "untouched");
}

TEST (EditorRefresh, UndoAndRedoFollowTheUndoHistoryAfterADiceRoll)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);
    // Let the tree take in its first values, then start from a clean history.
    uitest::pumpMessagesFor (100);
    // History is cleared after the first values are recorded, so both buttons start disabled.
    processor.undoManager.clearUndoHistory();
    editor.timerCallback();
    EXPECT_FALSE (editor.header->undoButton.isEnabled());
    EXPECT_FALSE (editor.header->redoButton.isEnabled());

    const auto parameters = automatableParameters (processor);
    std::map<juce::RangedAudioParameter*, float> before;
    for (auto* p : parameters)
        before[p] = p->getValue();

    editor.randomizeParameters();
    int changed = 0;
    for (auto* p : parameters)
        changed += p->getValue() != before[p] ? 1 : 0;
    // A dice roll is expected to change more than 20 automatable parameters.
    EXPECT_GT (changed, 20);

    // The tree records the new values on its own timer.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return processor.undoManager.canUndo(); }));
    editor.timerCallback();
    EXPECT_TRUE (editor.header->undoButton.isEnabled());
    EXPECT_FALSE (editor.header->redoButton.isEnabled());

    // One undo brings every parameter back to within 1e-6 of its value before the roll, so the
    // roll is undone as one step.
    editor.undo();
    for (auto* p : parameters)
        EXPECT_NEAR (p->getValue(), before[p], 1e-6f) << p->getParameterID();
    // Undoing to the end of the history leaves undo disabled and redo enabled.
    while (processor.undoManager.canUndo())
        editor.undo();
    editor.timerCallback();
    EXPECT_FALSE (editor.header->undoButton.isEnabled());
    EXPECT_TRUE (editor.header->redoButton.isEnabled());

    editor.redo();
    editor.timerCallback();
    EXPECT_TRUE (editor.header->undoButton.isEnabled());
}

TEST (EditorRefresh, SettingAParameterValueIsOneUndoableHostChange)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);
    uitest::pumpMessagesFor (100);
    processor.undoManager.clearUndoHistory();

    struct HostListener : juce::AudioProcessorListener
    {
        // Counts every parameter change the processor reports to its listeners.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    } host;
    processor.addListener (&host);

    const float start = editor.getParameterValue (SampleEnd);
    editor.setParameterValue (SampleEnd, 40.0f);
    // The new value is read back at once, and the host hears of it exactly once.
    EXPECT_FLOAT_EQ (editor.getParameterValue (SampleEnd), 40.0f) << "read back at once, before the tree catches up";
    EXPECT_EQ (host.changes, 1);
    // Setting the value already held must send no second notification.
    editor.setParameterValue (SampleEnd, 40.0f);
    EXPECT_EQ (host.changes, 1) << "the current value changes nothing";
    processor.removeListener (&host);

    ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return processor.undoManager.canUndo(); }));
    editor.undo();
    // A single undo restores the starting value, so the set is one undoable host change.
    EXPECT_FLOAT_EQ (editor.getParameterValue (SampleEnd), start);
}

TEST (EditorRefreshThreads, AutomationOnAnotherThreadWhileTheTimerTicks)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    // The processor is prepared for rendering, so the renderer's blocks can run.
    processor.prepareToPlay (44100.0, 256);
    QuillmoorEditor editor (processor);
    const auto parameters = automatableParameters (processor);

    AutomatingRenderer automation (processor, parameters, 0.37f);

    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int ticks = 0;
    // Runs at least 60 ticks and 20 rendered blocks, unless 1.5 seconds pass first. The deadline
    // stops a slow renderer from hanging the test, which then only needs one block.
    while ((ticks < 60 || automation.blocksRendered() < 20) && juce::Time::getMillisecondCounter() < until)
    {
        editor.timerCallback();
        uitest::pumpMessagesFor (1);
        ++ticks;
    }
    automation.stop();
    EXPECT_GE (automation.blocksRendered(), 1);

    // Once the changes stop, one tick brings every rule to the last values.
    editor.timerCallback();
    for (auto* rule : editor.enableRules)
    {
        EXPECT_FALSE (rule->dirty.load());
        for (const auto& condition : rule->conditions)
            EXPECT_EQ (condition.currentValue.load(), (int) editor.getParameterValue (condition.parameterIndex));
    }
}

TEST (EditorRefreshThreads, ParameterChangesOnTheRenderingThreadAllocateNothingWithTheEditorOpen)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    QuillmoorEditor editor (processor);
    const auto parameters = automatableParameters (processor);

    // Starts at 1, so if the thread never reaches its assignment the test fails.
    size_t allocations = 1;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // Four warm-up rounds set every parameter to 0, 0.25, 0.5 and 0.75 and render outside the
        // count, so first-use allocations are not measured.
        for (int warm = 0; warm < 4; ++warm)
        {
            for (auto* p : parameters)
                p->setValueNotifyingHost (0.25f * (float) warm);
            processor.processBlock (buffer, midi);
        }
        // Only these three rounds of setting every parameter and rendering are counted.
        ScopedAllocationCount count;
        for (float value : { 0.9f, 0.1f, 0.6f })
        {
            for (auto* p : parameters)
                p->setValueNotifyingHost (value);
            processor.processBlock (buffer, midi);
        }
        allocations = count.count();
    });
    audio.join();
    EXPECT_EQ (allocations, 0u);
    // Runs one tick on the open editor after all the rendering thread's changes.
    editor.timerCallback();
}
