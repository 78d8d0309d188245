/*
 * Tests the switch-like containers: on/off buttons, bit-flag groups, radios, on/off groups and the
 * plain push button. Each is built on a parameter, attached to the fixture's tree with the
 * engine's display cells and sized. It is then driven by host writes followed by refresh, which
 * should only change what is shown, and by clicks, which should write the host. A ChangeCounter
 * listener counts the tree's notifications for one parameter, so a test can tell one write from
 * several. Layout tests rebuild the expected bounds from the scale metrics and each container's
 * label row height.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/BitFlagsContainer.h"
#include "ui/kit/BitFlagsGroupContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/OnOffGroupContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/SimpleButtonContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
// Counts the host changes of one parameter, as the host sees them.
struct ChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    // Registers in the constructor and unregisters in the destructor, so a counter must not
    // outlive the tree it was given.
    ChangeCounter (juce::AudioProcessorValueTreeState& t, const char* parameterId) : tree (t), id (parameterId)
    {
        tree.addParameterListener (id, this);
    }
    ~ChangeCounter() override { tree.removeParameterListener (id, this); }
    void parameterChanged (const juce::String&, float) override { ++count; }

    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    std::atomic<int> count { 0 };
};

juce::Point<float> centreOf (juce::Component& c)
{
    // The centre of the local bounds, in the component's own coordinates, used as the click point.
    return c.getLocalBounds().toFloat().getCentre();
}

class UiKitSwitch : public UiKitControlFixture
{
protected:
    // An integer parameter with this maximum, bound through its id to a host parameter of range 1..16.
    Parameter flagsOf (float maximum)
    {
        // Step 1 and integer type; the maximum alone sets how many bit switches a group builds.
        return Parameter (ParameterIds::MotionSeqLength, "MotionSeqLength", 0.0f, maximum, 1.0f, Int);
    }
};
} // namespace

TEST_F (UiKitSwitch, OnOffFollowsTheRoundedValueAndAClickSetsIt)
{
    OnOffContainer container (parameterAt (ParameterIds::AmpSustain), "Sustain", { "YES", "NO" });
    EXPECT_EQ (container.lookAndFeel.onText, "YES");
    EXPECT_EQ (container.lookAndFeel.offText, "NO");
    container.displayCells = engineCells();
    container.attach (tree);
    container.setBounds (0, 0, 80, 60);

    struct Case
    {
        float value;
        bool on;
    };
    // Halves round away from zero.
    for (const Case c : { Case { 0.6f, true }, Case { 0.4f, false }, Case { 0.5f, true }, Case { 0.0f, false } })
    {
        SCOPED_TRACE (c.value);
        setHost ("AmpSustain", c.value);
        container.refresh();
        EXPECT_EQ (container.button.getToggleState(), c.on);
        EXPECT_EQ (container.state, c.on);
    }

    ChangeCounter changes (tree, "AmpSustain");
    // A click toggles the button and writes the new state with a single notification.
    uitest::clickAt (container.button, centreOf (container.button));
    EXPECT_EQ (hostValue ("AmpSustain"), 1.0f);
    EXPECT_EQ (changes.count, 1);
    container.refresh();
    EXPECT_TRUE (container.button.getToggleState());
    uitest::clickAt (container.button, centreOf (container.button));
    EXPECT_EQ (hostValue ("AmpSustain"), 0.0f);
    EXPECT_EQ (changes.count, 2);

    // A single text serves both states, and an empty list falls back to "ON".
    OnOffContainer single (parameterAt (ParameterIds::PolyMode), "", { "MONO" });
    EXPECT_EQ (single.lookAndFeel.onText, "MONO");
    EXPECT_EQ (single.lookAndFeel.offText, "MONO");
    OnOffContainer none (parameterAt (ParameterIds::PolyMode), "", {});
    EXPECT_EQ (none.lookAndFeel.onText, "ON");
}

TEST_F (UiKitSwitch, BitFlagsSetAndClearOneBitEach)
{
    auto flags = flagsOf (7.0f);
    // Maximum 7 gives three bits, with masks 1, 2 and 4; the texts map to the bits in order, and
    // the switches hide their labels.
    BitFlagsGroupContainer group (&flags, "Steps", { "a", "b", "c" });
    ASSERT_EQ (group.children.size(), 3u);
    const int masks[] = { 1, 2, 4 };
    const char* texts[] = { "a", "b", "c" };
    for (size_t i = 0; i < 3; ++i)
    {
        auto& bit = dynamic_cast<BitFlagsContainer&> (*group.children[i]);
        EXPECT_EQ (bit.mask, masks[i]);
        EXPECT_EQ (bit.lookAndFeel.onText, texts[i]);
        EXPECT_FALSE (bit.showLabel);
    }
    group.displayCells = engineCells();
    group.attach (tree);
    group.setBounds (0, 0, 120, 120);
    auto bit = [&] (size_t i) -> BitFlagsContainer& { return dynamic_cast<BitFlagsContainer&> (*group.children[i]); };

    // 5 is binary 101, so bits 0 and 2 show as on.
    setHost ("MotionSeqLength", 5.0f);
    group.refresh();
    EXPECT_TRUE (bit (0).button.getToggleState());
    EXPECT_FALSE (bit (1).button.getToggleState());
    EXPECT_TRUE (bit (2).button.getToggleState());

    // Setting the second bit in 5 gives 5 | 2 = 7; clearing the first bit in 7 then gives 7 & ~1 =
    // 6.
    uitest::clickAt (bit (1).button, centreOf (bit (1).button));
    EXPECT_EQ (hostValue ("MotionSeqLength"), 7.0f) << "the second bit turned on at 5";
    group.refresh();
    uitest::clickAt (bit (0).button, centreOf (bit (0).button));
    EXPECT_EQ (hostValue ("MotionSeqLength"), 6.0f) << "the first bit turned off at 7";

    // The group's own button: everything on, then everything off.
    group.simpleButtonClicked (nullptr);
    EXPECT_EQ (hostValue ("MotionSeqLength"), 16.0f) << "the end of the host range";
    group.simpleButtonClicked (nullptr);
    EXPECT_EQ (hostValue ("MotionSeqLength"), 1.0f) << "0, clamped by the host range";
}

TEST_F (UiKitSwitch, BitCountComesFromTheMaximumAndMissingTextsStayEmpty)
{
    struct Case
    {
        float maximum;
        size_t switches;
    };
    // The counts match the largest n with 2^n − 1 ≤ maximum. For example, 6 gives 2 because 2^3 −
    // 1 = 7 is above it, while 8 still gives 3.
    for (const Case c : { Case { 6.0f, 2u }, Case { 7.0f, 3u }, Case { 8.0f, 3u }, Case { 1.0f, 1u }, Case { 0.0f, 0u } })
    {
        SCOPED_TRACE (c.maximum);
        auto flags = flagsOf (c.maximum);
        // Only one text is given, so the second switch gets empty on and off texts.
        BitFlagsGroupContainer group (&flags, "", { "a" });
        EXPECT_EQ (group.children.size(), c.switches);
        group.setBounds (0, 0, 100, 100);
        group.displayCells = engineCells();
        group.attach (tree);
        // With maximum 0 there are no switches, yet attach and refresh must still run on the empty
        // group.
        group.refresh();
        if (c.switches > 1)
        {
            auto& second = dynamic_cast<BitFlagsContainer&> (*group.children[1]);
            EXPECT_EQ (second.lookAndFeel.onText, "");
            EXPECT_EQ (second.lookAndFeel.offText, "");
        }
    }
}

TEST_F (UiKitSwitch, ANormalisedRadioHoldsIndexOverCountMinusOne)
{
    RadioContainer radio (parameterAt (ParameterIds::AmpSustain), "", { "A", "B", "C", "D" });
    // A normalised radio with four options stores index / 3, so the buttons sit at 0, 1/3, 2/3 and
    // 1.
    radio.normalised = true;
    radio.displayCells = engineCells();
    radio.attach (tree);
    radio.setBounds (0, 0, 80, 200);
    setHost ("AmpSustain", 0.0f);
    radio.refresh();
    ASSERT_TRUE (radio.buttons[0]->getToggleState());

    // The host moved on to the second button, which the radio shows only at its next refresh.
    setHost ("AmpSustain", 1.0f / 3.0f);
    // The counter starts after the host write, so it counts only what the click causes.
    ChangeCounter changes (tree, "AmpSustain");
    auto& third = *radio.buttons[2];
    uitest::clickAt (third, centreOf (third));
    EXPECT_NEAR (hostValue ("AmpSustain"), 2.0f / 3.0f, 1.0e-6f);
    EXPECT_EQ (changes.count, 1) << "one click, one change: the first button, turned off on the way, sets nothing";
    EXPECT_FALSE (radio.buttons[0]->getToggleState());

    // A value between two buttons: (4 - 1) x 0.5 = 1.5 rounds to the third.
    setHost ("AmpSustain", 1.0f);
    // Selecting the fourth button first means the next refresh has to move the selection.
    radio.refresh();
    setHost ("AmpSustain", 0.5f);
    // Resets the count so the refresh and the clicks below are counted on their own.
    changes.count = 0;
    radio.refresh();
    EXPECT_EQ (radio.selectedIndex, 2);
    EXPECT_TRUE (third.getToggleState());
    EXPECT_FALSE (radio.buttons[3]->getToggleState());
    EXPECT_EQ (changes.count, 0) << "refresh never notifies";

    // Clicking the button that is on sets its own value once; again, it changes nothing.
    uitest::clickAt (third, centreOf (third));
    EXPECT_NEAR (hostValue ("AmpSustain"), 2.0f / 3.0f, 1.0e-6f);
    EXPECT_EQ (changes.count, 1);
    uitest::clickAt (third, centreOf (third));
    EXPECT_EQ (changes.count, 1);
}

TEST_F (UiKitSwitch, ARadioWithoutOptionsHasOneButtonPerValueTextAndSetsIndices)
{
    // With no options, the buttons come from the parameter's value texts, five of them here.
    RadioContainer radio (parameterAt (ParameterIds::MotionSeqStepsPerBeat), "", {});
    ASSERT_EQ (radio.buttons.size(), 5u);
    EXPECT_EQ (radio.buttons[0]->getButtonText(), "8th");
    EXPECT_EQ (radio.buttons[4]->getButtonText(), "32th");
    radio.displayCells = engineCells();
    radio.attach (tree);
    radio.setBounds (0, 0, 80, 200);

    ChangeCounter changes (tree, "MotionSeqStepsPerBeat");
    auto& fourth = *radio.buttons[3];
    uitest::clickAt (fourth, centreOf (fourth));
    // A plain radio writes the button's index itself: the fourth button gives 3.
    EXPECT_EQ (hostValue ("MotionSeqStepsPerBeat"), 3.0f);
    EXPECT_EQ (changes.count, 1);

    // An index outside the buttons changes none of them.
    RadioContainer two (parameterAt (ParameterIds::MotionSeqStepsPerBeat), "", { "x", "y" });
    two.displayCells = engineCells();
    two.attach (tree);
    two.refresh();
    EXPECT_EQ (two.selectedIndex, 3);
    EXPECT_FALSE (two.buttons[0]->getToggleState());
    EXPECT_FALSE (two.buttons[1]->getToggleState());

    // AmpSustain has no value texts, so the radio has no buttons, and layout, attach and refresh
    // must still cope.
    RadioContainer empty (parameterAt (ParameterIds::AmpSustain), "", {});
    EXPECT_TRUE (empty.buttons.empty());
    empty.setBounds (0, 0, 50, 50);
    empty.displayCells = engineCells();
    empty.attach (tree);
    empty.refresh();
}

TEST_F (UiKitSwitch, RadioButtonsStackOrSitSideBySide)
{
    uitest::ScopedUIScaleMetrics editor (590.0f, 590.0f);
    RadioContainer radio (parameterAt (ParameterIds::SamplerMode), "Mode", { "N", "G", "C" });
    // Margins are turned off so the expected bounds depend only on the label row and the gaps.
    radio.marginLeft = radio.marginRight = radio.marginTop = radio.marginBottom = false;
    radio.setBounds (0, 0, 90, 200);
    const float g = UIScaleMetrics::halfStrokeWidth();
    const float row = radio.labelRowHeight;
    // Three stacked buttons share the height under the label row, less two gaps of a half stroke
    // each.
    const float bh = (200.0f - row - 2.0f * g) / 3.0f;
    EXPECT_EQ (radio.buttons[1]->getBounds(), juce::Rectangle<int> (0, (int) (row + bh + g), 90, (int) bh));

    radio.square = true;
    radio.resized();
    // A square layout leaves buttons alone when the area is narrower than it is high.
    EXPECT_EQ (radio.buttons[1]->getWidth(), 90) << "narrower than the area is high: unchanged";

    radio.horizontal = true;
    radio.resized();
    // Side by side, the width is split the same way, and each button takes the full height under
    // the label row.
    const float bw = (90.0f - 2.0f * g) / 3.0f;
    EXPECT_EQ (radio.buttons[2]->getBounds(), juce::Rectangle<int> ((int) (2.0f * bw + 2.0f * g), (int) row, (int) bw, (int) (200.0f - row)));
}

TEST_F (UiKitSwitch, GroupCellsFillRowsAndTheLastCellFillsItsRow)
{
    uitest::ScopedUIScaleMetrics editor (590.0f, 590.0f);
    const float s = UIScaleMetrics::sideMargin();
    std::vector<Parameter*> five { parameterAt (ParameterIds::PolyMode), parameterAt (ParameterIds::Retrigger), parameterAt (ParameterIds::Reverse),
                                   parameterAt (ParameterIds::ArpeggiatorState), parameterAt (ParameterIds::FilterState) };
    // Three switches but only two texts: the third falls back to "ON". The default layout here
    // uses two columns.
    OnOffGroupContainer group ({ five[0], five[1], five[2] }, "Switches", { "P", "R" });
    group.marginLeft = group.marginRight = group.marginTop = group.marginBottom = false;
    group.setBounds (0, 0, 200, 130);
    const float row = group.labelRowHeight;
    const float rh = (130.0f - row) / 2.0f;
    // A cell at (column, row) spanning span columns of width cw, inset by half a side margin on
    // every side, with rows of height rh under the label row.
    auto cell = [&] (size_t column, size_t r, size_t span, float cw) {
        return juce::Rectangle<int> ((int) ((float) column * cw + s / 2.0f), (int) ((float) r * rh + row + s / 2.0f),
                                     (int) ((float) span * cw - s), (int) (rh - s));
    };

    // Three switches in two columns: two on the first row, the third alone across both.
    EXPECT_EQ (group.children[0]->getBounds(), cell (0, 0, 1, 100.0f));
    EXPECT_EQ (group.children[1]->getBounds(), cell (1, 0, 1, 100.0f));
    EXPECT_EQ (group.children[2]->getBounds(), cell (0, 1, 2, 100.0f));
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*group.children[1]).lookAndFeel.onText, "R");
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*group.children[2]).lookAndFeel.onText, "ON");

    // Five in three columns: the last cell spans the two columns left on its row, no further.
    OnOffGroupContainer wide (five, "Switches", {});
    wide.marginLeft = wide.marginRight = wide.marginTop = wide.marginBottom = false;
    wide.columns = 3;
    wide.setBounds (0, 0, 300, 130);
    EXPECT_EQ (wide.children[4]->getBounds(), cell (1, 1, 2, 100.0f));
    EXPECT_LE (wide.children[4]->getRight(), 300);

    // Only the first cellCount cells show.
    wide.cellCount = 2;
    wide.resized();
    EXPECT_TRUE (wide.children[1]->isVisible());
    EXPECT_FALSE (wide.children[2]->isVisible());
    EXPECT_EQ (wide.children[1]->getBounds(), juce::Rectangle<int> ((int) (150.0f + s / 2.0f), (int) (row + s / 2.0f), (int) (150.0f - s),
                                                                   (int) (130.0f - row - s)))
        << "the last shown cell of a full row spans one column";
}

TEST_F (UiKitSwitch, AGroupHandsColourGreyingAndHostChangesToItsCells)
{
    // The group passes the accent colour and the greyed-out state to each cell, and refresh
    // reaches them as well.
    OnOffGroupContainer group ({ parameterAt (ParameterIds::PolyMode), parameterAt (ParameterIds::Reverse) }, "", {});
    group.displayCells = engineCells();
    group.attach (tree);
    group.setAccentColour (juce::Colour (0xff123456));
    group.setGreyedOut (true);
    auto& second = dynamic_cast<OnOffContainer&> (*group.children[1]);
    EXPECT_EQ (second.lookAndFeel.accentColour, juce::Colour (0xff123456));
    EXPECT_TRUE (second.lookAndFeel.greyedOut);

    setHost ("Reverse", 1.0f);
    group.refresh();
    EXPECT_TRUE (second.button.getToggleState());
}

TEST_F (UiKitSwitch, APushButtonOnlyReportsItsClicks)
{
    struct Clicks : SimpleButtonContainerDelegate
    {
        void simpleButtonClicked (SimpleButtonContainer* b) override { clicked.push_back (b); }
        std::vector<SimpleButtonContainer*> clicked;
    } delegate;

    // No parameter; the text is shown exactly as given, not upper-cased, and no label is drawn.
    SimpleButtonContainer load (nullptr, "Load sample");
    EXPECT_EQ (load.button.getButtonText(), "Load sample") << "shown as given";
    EXPECT_FALSE (load.showLabel);
    load.displayCells = engineCells();
    load.attach (tree);
    // With no parameter there is nothing to refresh.
    EXPECT_FALSE (load.needsRefresh);
    load.setBounds (0, 0, 100, 40);
    uitest::clickAt (load.button, centreOf (load.button));
    // A click with no buttonDelegate set reports nowhere.
    EXPECT_TRUE (delegate.clicked.empty());

    load.buttonDelegate = &delegate;
    uitest::clickAt (load.button, centreOf (load.button));
    ASSERT_EQ (delegate.clicked.size(), 1u);
    // With a delegate, each click reports the container itself.
    EXPECT_EQ (delegate.clicked[0], &load);
}
