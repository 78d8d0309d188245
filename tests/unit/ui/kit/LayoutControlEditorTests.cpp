/*
 * Drives ControlEditorOverlay, where a control's value is typed in, against a real processor.
 * Editing builds a 1000 by 400 overlay with two panels and counts host notifications on the reverb
 * modulation rate. type() fills the first panel's editor, presses Return and pumps messages until
 * the overlay hides. Tests cover the value shown and applied, texts that must change nothing,
 * closing by a press outside, the default and OK buttons, panel layout, unit suffixes per kind,
 * and display mappings supplied by the item.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/kit/ControlEditorOverlay.h"

#include <gtest/gtest.h>

namespace
{
// Maps the normalised 0..1 host value back into the parameter's own range, so tests compare real
// units such as Hz.
float plainValue (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

// Counts value notifications only and ignores gesture begin and end, so changes measures how often
// the host heard a new value.
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    int changes = 0;
};

// The editor's control-editor overlay, two panels, over the real processor. The rate edited is
// linear in its host range, so 4 Hz is held exactly.
struct Editing
{
    Editing()
    {
        // Two panels exist before any items are shown; with one item the second stays hidden.
        overlay.addPanel();
        overlay.addPanel();
        overlay.setBounds (0, 0, 1000, 400);
        // The destructor removes the listener before the members, the processor among them, are
        // destroyed.
        rate.addListener (&counter);
    }
    ~Editing() { rate.removeListener (&counter); }

    // Looks up a parameter by its position in the list, with ParameterIds values serving as the
    // positions.
    Parameter* parameter (int index) { return processor.kernel->getParameterList()->getParameter (index); }

    void open (int index, const char* caption = "RATE")
    {
        overlay.showItems ({ ControlEditorItem (caption, parameter (index)) }, *processor.valueTreeState);
    }

    // Sets the rate through the host, then zeroes the count, so only changes made through the
    // overlay are counted.
    void setRateHz (float hz)
    {
        rate.setValueNotifyingHost (rate.convertTo0to1 (hz));
        counter.changes = 0;
    }

    void type (const juce::String& text)
    {
        auto& editor = overlay.panels[0]->valueEditor;
        editor.setText (text, juce::sendNotification);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The text editor posts its Return to itself.
        uitest::pumpMessagesUntil ([this] { return ! overlay.isVisible(); }, 1000);
    }

    QuillmoorProcessor processor;
    // Declared after processor, so the reference is taken once the value tree exists.
    juce::RangedAudioParameter& rate = *processor.valueTreeState->getParameter ("ReverbModulationRate");
    ControlEditorOverlay overlay;
    ChangeCounter counter;
};
} // namespace

// At 4 Hz the rate is shown as a period, 1000 / 4 = 250 ms. Typing 500 ms applies 1000 / 500 = 2
// Hz, and Return closes the overlay.
TEST (UiKitLayoutControlEditor, RateIsTypedAsItsPeriodAndReturnAppliesAndCloses)
{
    Editing e;
    e.setRateHz (4.0f);
    e.open (ParameterIds::ReverbModulationRate);
    auto& panel = *e.overlay.panels[0];
    ASSERT_TRUE (e.overlay.isVisible());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (e.overlay.panels[1]->isVisible());
    EXPECT_EQ (panel.nameLabel.getText(), "RATE");
    EXPECT_EQ (panel.valueEditor.getText(), "250");
    EXPECT_EQ (panel.unitLabel.getText(), "ms");

    e.type ("500");
    EXPECT_NEAR (plainValue (e.rate), 2.0f, 1e-4f);
    EXPECT_FALSE (e.overlay.isVisible());
}

TEST (UiKitLayoutControlEditor, TypedTextsThatChangeNothingStillClose)
{
    struct Case
    {
        const char* text;
        const char* why;
    };
    // Each text is either rejected or leaves the value at 4 Hz, yet Return must still close the
    // overlay. "250" equals the current period, so no notification is sent.
    const Case cases[] = {
        { "nan", "not a number never reaches the host" },
        { "-inf", "nor does an infinity" },
        { "0", "a period of 0 ms is an infinite rate" },
        { "abc", "no number reads as 0, a period of 0 ms" },
        { "250", "the current value notifies nobody" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        Editing e;
        e.setRateHz (4.0f);
        e.open (ParameterIds::ReverbModulationRate);
        e.type (c.text);
        EXPECT_EQ (e.counter.changes, 0);
        EXPECT_NEAR (plainValue (e.rate), 4.0f, 1e-4f);
        EXPECT_FALSE (e.overlay.isVisible());
    }
}

// The editor is filled but Return is not pressed. The press lands at the content area's
// bottom-right corner, which lies just outside the panel. The overlay must close and the host must
// see no change.
TEST (UiKitLayoutControlEditor, PressBesideThePanelClosesWithoutApplying)
{
    Editing e;
    e.setRateHz (4.0f);
    e.open (ParameterIds::ReverbModulationRate);
    e.overlay.panels[0]->valueEditor.setText ("500", juce::sendNotification);
    const auto panel = e.overlay.contentArea;
    e.overlay.mouseDown (uitest::mouseAt (e.overlay, panel.getBottomRight().toFloat()));
    EXPECT_FALSE (e.overlay.isVisible());
    EXPECT_EQ (e.counter.changes, 0);
}

TEST (UiKitLayoutControlEditor, DefaultButtonSetsTheParametersDefaultAndCloses)
{
    Editing e;
    e.setRateHz (4.0f);
    e.open (ParameterIds::ReverbModulationRate);
    e.overlay.panels[0]->defaultButton.onClick();
    EXPECT_NEAR (plainValue (e.rate), e.parameter (ParameterIds::ReverbModulationRate)->defaultValue, 1e-4f);
    EXPECT_FALSE (e.overlay.isVisible());
}

// With one item the 200 by 120 content area is centred: x = (1000 - 200) / 2 = 400 and y = (400 -
// 120) / 2 = 140. With two items it widens to 600, and each panel takes half, 300.
TEST (UiKitLayoutControlEditor, PanelsShareTheMiddleOfTheOverlayAndOnlyHostParametersOpenIt)
{
    Editing e;
    e.open (ParameterIds::ReverbModulationRate);
    // One panel: the middle fifth of 1000 pixels, the middle 30 % of 400.
    EXPECT_EQ (e.overlay.contentArea, juce::Rectangle<int> (400, 140, 200, 120));
    EXPECT_EQ (e.overlay.panels[0]->getBounds(), e.overlay.contentArea);
    EXPECT_EQ (e.overlay.panels[0]->valueEditor.getBounds(), juce::Rectangle<int> (4, 44, 96, 32));

    e.overlay.setVisible (false);
    e.overlay.showItems ({ ControlEditorItem ("X", e.parameter (ParameterIds::FilterCutoff)),
                           ControlEditorItem ("Y", e.parameter (ParameterIds::FilterResonance)) },
                         *e.processor.valueTreeState);
    EXPECT_EQ (e.overlay.contentArea, juce::Rectangle<int> (200, 140, 600, 120));
    EXPECT_EQ (e.overlay.panels[0]->getBounds(), juce::Rectangle<int> (200, 140, 300, 120));
    EXPECT_EQ (e.overlay.panels[1]->getBounds(), juce::Rectangle<int> (500, 140, 300, 120));
    EXPECT_EQ (e.overlay.panels[1]->nameLabel.getText(), "Y");
    EXPECT_EQ (e.overlay.panels[1]->unitLabel.getText(), "dB");

    // OK on one panel closes the whole editor.
    e.overlay.panels[1]->okButton.onClick();
    EXPECT_FALSE (e.overlay.isVisible());

    // An item without a host parameter opens nothing.
    e.overlay.showItems ({ ControlEditorItem ("PEAK", nullptr) }, *e.processor.valueTreeState);
    EXPECT_FALSE (e.overlay.isVisible());
}

// unitSuffixFor chooses the suffix from the parameter's kind and flags. A Rate reads as a period
// in ms unless flagged RateInHertz, Degrees and Angle share the degree sign, and Float, Int, Bool
// and a kind of 12 get no suffix.
TEST (UiKitLayoutControlEditor, UnitFollowsTheKind)
{
    const juce::String degree (juce::CharPointer_UTF8 ("\xc2\xb0"));
    struct Case
    {
        int kind;
        std::initializer_list<int> flags;
        juce::String unit;
    };
    const Case cases[] = {
        { Float, {}, "" },      { Int, {}, "" },       { Bool, {}, "" },
        { Percent, {}, "%" },   { Seconds, {}, "s" },  { Milliseconds, {}, "ms" },
        { Degrees, {}, degree }, { Rate, {}, "ms" },   { Rate, { RateInHertz }, "Hz" },
        { Frequency, {}, "Hz" }, { Semitones, {}, "st" }, { Decibels, {}, "dB" },
        { Angle, {}, degree },  { 12, {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        Parameter p (0, "P", 0, 1, 0, c.kind, c.flags);
        EXPECT_EQ (unitSuffixFor (p), c.unit);
    }
}

// The item's mapping negates the value in both directions, so -6 shows as 6 and typing 3 sets -3.
// defaultValue -12 replaces the parameter's own default for the default button, and unitText
// replaces the kind's suffix.
TEST (UiKitLayoutControlEditor, DisplayMappingReplacesValueUnitAndDefault)
{
    Editing e;
    auto* volume = e.processor.valueTreeState->getParameter ("SampleGain");
    volume->setValueNotifyingHost (volume->convertTo0to1 (-6.0f));
    ControlEditorItem item ("LEVEL", e.parameter (ParameterIds::SampleGain));
    item.hasDisplayMapping = true;
    item.unitText = "steps";
    item.defaultValue = -12.0f;
    item.displayMinimum = 0.0f;
    item.displayMaximum = 10.0f;
    item.toDisplay = [] (float, float, float* v, size_t) { *v = -*v; };
    item.fromDisplay = [] (float, float, float* v, size_t) { *v = -*v; };
    e.overlay.showItems ({ item }, *e.processor.valueTreeState);
    auto& panel = *e.overlay.panels[0];
    EXPECT_EQ (panel.valueEditor.getText(), "6");
    EXPECT_EQ (panel.unitLabel.getText(), "steps");

    e.type ("3");
    EXPECT_NEAR (plainValue (*volume), -3.0f, 1e-3f);
    // Return closed the overlay, so it is shown again before the default button is pressed.
    e.overlay.showItems ({ item }, *e.processor.valueTreeState);
    panel.defaultButton.onClick();
    EXPECT_NEAR (plainValue (*volume), -12.0f, 1e-3f);
}
