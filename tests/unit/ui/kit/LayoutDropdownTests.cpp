/*
 * Tests DropdownListContainer, a parameter's choice list shown as a combo box with a value label
 * and previous and next arrows. BoundList binds one to the real processor's filter type and wraps
 * each arrow's click handler, so click() can wait until the step has run. After each click it
 * calls copyState and refresh, so the value tree and the label reflect the change. Tests check
 * where item texts come from, wrap-around stepping and its undo grouping, choosing the current
 * item, values beyond the items, layout with and without arrows, colours and greying, and the
 * pop-up's look-and-feel.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/DropdownListContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Four options for a parameter whose values run from 0 to 3.
const std::vector<std::string> filterTypes { "LowPass", "HighPass", "BandPass", "Notch" };

float plainValue (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

// Collects each top-level menu item's colour in order, as the pop-up holds them.
std::vector<juce::Colour> itemColoursOf (juce::ComboBox& box)
{
    std::vector<juce::Colour> colours;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        colours.push_back (it.getItem().colour);
    return colours;
}

// A list bound to the real processor's filter type (0..3).
struct BoundList
{
    // Calling copyState and then clearUndoHistory at the end leaves an empty history, so any
    // transaction a test sees comes from its own actions.
    BoundList()
    {
        list.attach (*processor.valueTreeState);
        list.refresh();
        for (auto* arrow : { &list.previousButton, &list.nextButton })
        {
            // Each wrapper runs the arrow's own handler first and then counts, so a non-zero
            // clicks means the step has already been taken.
            auto original = arrow->onClick;
            arrow->onClick = [this, original] { original(); ++clicks; };
        }
        processor.copyState();
        processor.undoManager.clearUndoHistory();
    }

    void click (juce::Button& arrow)
    {
        clicks = 0;
        arrow.triggerClick();
        // The click arrives through the message loop, so the test waits up to 1000 ms for the
        // handler to run.
        ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return clicks > 0; }, 1000));
        // The tree takes parameter values on its timer; this flushes them so each change is recorded now.
        processor.copyState();
        list.refresh();
    }

    QuillmoorProcessor processor;
    juce::RangedAudioParameter& host = *processor.valueTreeState->getParameter ("FilterType");
    // Declared after processor, so the parameter list and value tree already exist when the list
    // is built.
    DropdownListContainer list { processor.kernel->getParameterList()->getParameter (ParameterIds::FilterType), "Type",
                                 filterTypes, {} };
    int clicks = 0;
};
} // namespace

// Option names are split into words where the case changes and between capitals, so LowPass reads
// "Low Pass" and LFO reads "L F O", while x and "Tan H" stay as written. Item IDs are the index
// plus 1, since a ComboBox reserves 0 for no selection. A textCallback overrides the options with
// one text per value from 0 to 3.
TEST (UiKitLayoutDropdown, ItemTextsComeFromTheOptionsOrFromTheTextCallback)
{
    Parameter plain (0, "Mode", 0, 3, 0, Int);
    DropdownListContainer fromOptions (&plain, "mode", { "LowPass", "HighPass", "LFO", "Notch", "x", "Tan H" }, {});
    EXPECT_EQ (fromOptions.itemTexts.joinIntoString ("|"), "Low Pass|High Pass|L F O|Notch|x|Tan H");
    ASSERT_EQ (fromOptions.comboBox.getNumItems(), 6);
    EXPECT_EQ (fromOptions.comboBox.getItemId (0), 1);
    EXPECT_EQ (fromOptions.comboBox.getItemText (2), "L F O");

    Parameter withCallback (0, "Steps", 0, 3, 0, Int);
    withCallback.textCallback = [] (int i) { return "step " + std::to_string (i); };
    DropdownListContainer fromCallback (&withCallback, "steps", { "ignored" }, {});
    EXPECT_EQ (fromCallback.itemTexts, juce::StringArray ({ "step 0", "step 1", "step 2", "step 3" }));
    EXPECT_EQ (fromCallback.comboBox.getItemId (3), 4);

    // Without a bound parameter the list shows its first option.
    ParameterUI display (0, "Display", 0);
    // A ParameterUI has no host value. After refresh the label shows the first option, and
    // stepping moves only the local index.
    DropdownListContainer unbound (&display, "d", { "First", "Second" }, {});
    QuillmoorProcessor processor;
    unbound.attach (*processor.valueTreeState);
    unbound.refresh();
    EXPECT_EQ (unbound.valueLabel.getText(), "First");
    unbound.stepForward();
    EXPECT_EQ (unbound.selectedIndex, 1);
}

// The pop-up choice of ID 4 (value 3) opens a transaction. The two arrow steps, 3 to 0 and back to
// 3, join it, so a single undo returns to 0, the value from before the pop-up choice, and leaves
// nothing more to undo.
TEST (UiKitLayoutDropdown, ArrowsWrapBothWaysInsideTheCurrentUndoTransaction)
{
    BoundList b;
    EXPECT_EQ (b.list.valueLabel.getText(), "Low Pass");

    // A choice from the pop-up opens a transaction of its own.
    b.list.comboBox.setSelectedId (4, juce::sendNotificationSync);
    b.processor.copyState();
    EXPECT_FLOAT_EQ (plainValue (b.host), 3.0f);

    b.click (b.list.nextButton);
    EXPECT_FLOAT_EQ (plainValue (b.host), 0.0f) << "on from the last item goes to the first";
    EXPECT_EQ (b.list.valueLabel.getText(), "Low Pass");
    b.click (b.list.previousButton);
    EXPECT_FLOAT_EQ (plainValue (b.host), 3.0f) << "back from the first item goes to the last";
    EXPECT_EQ (b.list.valueLabel.getText(), "Notch");

    ASSERT_TRUE (b.processor.undoManager.canUndo());
    b.processor.undoManager.undo();
    EXPECT_FALSE (b.processor.undoManager.canUndo()) << "the arrow steps joined the pop-up's transaction";
    EXPECT_FLOAT_EQ (plainValue (b.host), 0.0f);
}

// Value 2 is item ID 3. Calling itemChosen with that same item must neither set the value nor
// begin a transaction, so "earlier" stays current. Choosing ID 4 begins a new, unnamed transaction
// and sets the value to 3.
TEST (UiKitLayoutDropdown, ChoosingTheCurrentItemChangesNothingAndOpensNoTransaction)
{
    BoundList b;
    b.host.setValueNotifyingHost (b.host.convertTo0to1 (2.0f));
    b.list.refresh();
    b.processor.copyState();
    b.processor.undoManager.clearUndoHistory();
    b.processor.undoManager.beginNewTransaction ("earlier");

    ASSERT_EQ (b.list.comboBox.getSelectedId(), 3);
    b.list.itemChosen();
    EXPECT_EQ (b.processor.undoManager.getCurrentTransactionName(), "earlier");
    EXPECT_FLOAT_EQ (plainValue (b.host), 2.0f);

    b.list.comboBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (b.processor.undoManager.getCurrentTransactionName(), "");
    EXPECT_FLOAT_EQ (plainValue (b.host), 3.0f);
}

// Index 4 matches none of the three options, so the label is empty and the combo box shows ID 0,
// no selection. Stepping forward from past the end wraps to 0, and stepping back goes to the last
// option, 2. With no options at all, both steps leave the index at 0.
TEST (UiKitLayoutDropdown, AValueOutsideTheItemsShowsNoTextAndTheArrowsStepBackIntoThem)
{
    Parameter p (0, "Mode", 0, 5, 0, Int);
    DropdownListContainer list (&p, "mode", { "A", "B", "C" }, {});
    list.binding.applyPending ([] (size_t, float) {});
    list.selectedIndex = 4; // what parameterChanged stores for a host value of 4
    list.dirty = true;
    list.refresh();
    EXPECT_EQ (list.valueLabel.getText(), "");
    EXPECT_EQ (list.comboBox.getSelectedId(), 0);
    list.stepForward();
    EXPECT_EQ (list.selectedIndex, 0);
    list.selectedIndex = 4;
    list.stepBack();
    EXPECT_EQ (list.selectedIndex, 2);

    DropdownListContainer empty (&p, "mode", {}, {});
    empty.stepForward();
    empty.stepBack();
    EXPECT_EQ (empty.selectedIndex, 0);
}

// The arrows sit 2 pixels inside each edge, and the label fills the 160 pixels between them, 2
// pixels short of the height. The combo box covers the whole 200 by 40 either way. Hiding the
// arrows gives the label 196, the width less 2 on each side.
TEST (UiKitLayoutDropdown, ArrowsSwitchGivesOrTakesTheirSpace)
{
    uitest::ScopedUIScaleMetrics metrics; // stroke width 1
    Parameter p (0, "Mode", 0, 3, 0, Int);
    DropdownListContainer list (&p, "", filterTypes, {});
    list.showLabel = false;
    list.labelRowHeight = 0.0f;
    list.setBounds (0, 0, 200, 40);

    EXPECT_TRUE (list.showArrows);
    // Arrow width min(18 stroke widths, 0.8 x 40, 200 / 4) = 18.
    EXPECT_EQ (list.previousButton.getBounds(), juce::Rectangle<int> (2, 0, 18, 40));
    EXPECT_EQ (list.nextButton.getBounds(), juce::Rectangle<int> (182, 0, 18, 40));
    EXPECT_EQ (list.valueLabel.getBounds(), juce::Rectangle<int> (20, 0, 160, 38));
    EXPECT_EQ (list.comboBox.getBounds(), juce::Rectangle<int> (0, 0, 200, 40));

    list.setShowArrows (false);
    EXPECT_FALSE (list.previousButton.isVisible());
    EXPECT_FALSE (list.nextButton.isVisible());
    EXPECT_EQ (list.valueLabel.getBounds(), juce::Rectangle<int> (2, 0, 196, 38));

    list.setShowArrows (true);
    EXPECT_TRUE (list.nextButton.isVisible());
    EXPECT_EQ (list.valueLabel.getWidth(), 160);
}

// setAccentColour recolours only items that have no colour of their own. Greying sets the menu,
// the label and both arrows to the accent at 0.4 alpha but leaves the item colours as they are;
// ungreying restores the full accent.
TEST (UiKitLayoutDropdown, AccentRecoloursItemsUnlessTheyHaveTheirOwnAndGreyingDimsAllButTheItems)
{
    Parameter p (0, "Mode", 0, 2, 0, Int);
    const juce::Colour section (0xffe08020), red (0xffff0000), green (0xff00ff00);

    DropdownListContainer plain (&p, "", { "A", "B", "C" }, {});
    plain.setAccentColour (section);
    EXPECT_EQ (itemColoursOf (plain.comboBox), std::vector<juce::Colour> (3, section));

    // A colour list shorter than the items leaves the rest in the accent colour.
    DropdownListContainer coloured (&p, "", { "A", "B", "C" }, { red, green });
    EXPECT_TRUE (coloured.useItemColours);
    // Item C has no colour in the list, so it keeps the default accent.
    EXPECT_EQ (itemColoursOf (coloured.comboBox), (std::vector<juce::Colour> { red, green, juce::Colour (0xff00b8f8) }));
    coloured.setAccentColour (section);
    EXPECT_EQ (itemColoursOf (coloured.comboBox)[0], red);

    plain.setItemColours ({ green, red, green });
    plain.setAccentColour (juce::Colours::white);
    EXPECT_EQ (itemColoursOf (plain.comboBox), (std::vector<juce::Colour> { green, red, green }));

    coloured.setGreyedOut (true);
    const auto dimmed = section.withAlpha (0.4f);
    EXPECT_EQ (coloured.lookAndFeel.menuColour, dimmed);
    EXPECT_EQ (coloured.valueLabel.findColour (juce::Label::textColourId), dimmed);
    EXPECT_EQ (coloured.previousButton.arrowColour, dimmed);
    EXPECT_EQ (coloured.nextButton.arrowColour, dimmed);
    EXPECT_EQ (itemColoursOf (coloured.comboBox)[1], green);
    coloured.setGreyedOut (false);
    EXPECT_EQ (coloured.lookAndFeel.menuColour, section);
}

// A 45-item list asks for at least three columns, while 19 items keep one. The combo box font is
// 20 high and the pop-up font 22.
TEST (UiKitLayoutDropdown, PopupLookAndFeelDrawsColouredBlocksAndSpreadsLongListsOverColumns)
{
    ComboBoxLookAndFeel lnf;
    lnf.menuColour = juce::Colour (0xff0000ff);

    juce::ComboBox box;
    juce::Label label;
    for (int i = 1; i <= 45; ++i)
        box.addItem (juce::String (i), i);
    EXPECT_GE (lnf.getOptionsForComboBoxPopupMenu (box, label).getMinimumNumColumns(), 3);
    box.clear();
    for (int i = 1; i <= 19; ++i)
        box.addItem (juce::String (i), i);
    EXPECT_EQ (lnf.getOptionsForComboBoxPopupMenu (box, label).getMinimumNumColumns(), 1);

    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 22.0f);

    struct Case
    {
        const char* what;
        bool ticked, highlighted, ownColour;
        juce::Colour expected; // before the 0.7 alpha
    };
    const juce::Colour red (0xffff0000);
    // Each item block is drawn at 0.7 alpha, about 0xb2 (178) of 255. Its colour is the item's own
    // or else the menu colour, kept when ticked, brightened by 0.2 under the pointer and darkened
    // otherwise.
    const Case cases[] = {
        { "current choice keeps its colour", true, false, true, red },
        { "other items are darkened", false, false, true, red.darker (1.0f) },
        { "the item under the pointer is brightened", false, true, true, red.brighter (0.2f) },
        { "an item without colour takes the menu colour", true, false, false, juce::Colour (0xff0000ff) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        // The arguments run: not a separator, active, highlighted, ticked, no submenu, empty text
        // and shortcut, no icon, then the colour pointer that gives the item its own colour.
        lnf.drawPopupMenuItem (g, { 0, 0, 60, 20 }, false, true, c.highlighted, c.ticked, false, "", "", nullptr,
                               c.ownColour ? &red : nullptr);
        const auto px = image.getPixelAt (30, 10);
        EXPECT_NEAR (px.getAlpha(), 0xb2, 1);
        EXPECT_NEAR (px.getRed(), c.expected.getRed(), 2);
        EXPECT_NEAR (px.getBlue(), c.expected.getBlue(), 2);
    }

    juce::Image background (juce::Image::ARGB, 40, 100, true);
    {
        juce::Graphics g (background);
        lnf.drawPopupMenuBackground (g, 40, 100);
    }
    // Pixels at the top and bottom rows of the middle column compare the two ends of the
    // background's fade.
    const auto top = background.getPixelAt (20, 0), bottom = background.getPixelAt (20, 99);
    EXPECT_EQ (top.getAlpha(), 0xff);
    EXPECT_GT (top.getBlue(), bottom.getBlue()) << "the menu colour fades towards the bottom";
    EXPECT_NEAR (bottom.getRed(), 0x1d, 3);
}
