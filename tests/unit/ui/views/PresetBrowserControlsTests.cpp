/*
 * Exercises the preset browser's smaller controls one at a time, with recording delegates standing
 * in for the browser. The category selector is checked for its click-order reports and its two
 * layouts, and the list model for row painting, lookup and row reuse. The save-as and confirm
 * dialogs are checked for enabling, reporting, hiding and layout at 1400 x 450. Key presses go
 * straight to the text editor, followed by a short message pump so asynchronous change callbacks
 * run before each assertion.
 */
#include "presets/PresetModel.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/views/BrowserDialogs.h"
#include "ui/views/BrowserListBoxModel.h"
#include "ui/views/CategoriesSelector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
using uitest::clickCentre;
using Strings = std::vector<juce::String>;

// Order matters: the layout test expects the buttons in this sequence. Buttons show the names
// upper-cased, while reports use lower case.
const Strings kProductCategories { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Keys",
                                   "Lead", "Mpe", "Pads", "Sequence", "Orchestral", "Choir" };

// Linear search by displayed text; throwing turns a missing button into a test failure instead of
// a null dereference.
juce::ToggleButton& buttonNamed (CategoriesSelector& selector, const juce::String& text)
{
    for (auto& b : selector.buttons)
        if (b->getButtonText() == text)
            return *b;
    throw std::runtime_error ("no button " + text.toStdString());
}

struct RecordingSelectorDelegate : CategoriesSelectorDelegate
{
    // Keeps every report in arrival order, so tests can compare the whole history.
    void categoriesChanged (Strings selected) override { reports.push_back (selected); }
    std::vector<Strings> reports;
};

// One recorder serves both dialog kinds, since each dialog needs only its own callback.
struct RecordingDialogDelegate : ConfirmDialogDelegate, SaveAsDialogDelegate
{
    void confirmed (int mode) override { modes.push_back (mode); }
    void saveAsConfirmed (juce::String name, Strings categories) override
    {
        names.push_back (name);
        categoryLists.push_back (categories);
    }
    std::vector<int> modes;
    Strings names;
    std::vector<Strings> categoryLists;
};

// Equal within the rounding of premultiplied alpha.
::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected)
{
    // Allows three steps per channel, enough for the rounding that blending a translucent colour
    // introduces.
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 3; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

void type (juce::TextEditor& field, const juce::KeyPress& key)
{
    // keyPressed is called directly, so the editor must not need focus; the pump lets its change
    // listeners fire.
    field.keyPressed (key);
    uitest::pumpMessagesFor (20);
}

void typeCharacter (juce::TextEditor& field, juce::juce_wchar c)
{
    // The key code and the text character are both c, matching a plain keystroke with no
    // modifiers.
    type (field, juce::KeyPress ((int) c, juce::ModifierKeys(), c));
}
} // namespace

TEST (PresetBrowserCategories, TogglesReportTheSelectionInClickOrderAndSettingItReportsNothing)
{
    CategoriesSelector selector;
    RecordingSelectorDelegate delegate;
    selector.delegate = &delegate;
    selector.setCategories (kProductCategories);
    selector.setBounds (0, 0, 600, 200);

    // Buttons follow the list's order and show upper-case text.
    EXPECT_EQ (selector.buttons.size(), 12u);
    EXPECT_EQ (selector.buttons.front()->getButtonText(), "ARPEGGIATOR");
    EXPECT_EQ (selector.buttons.back()->getButtonText(), "CHOIR");

    clickCentre (buttonNamed (selector, "BASS"));
    clickCentre (buttonNamed (selector, "DRUM"));
    clickCentre (buttonNamed (selector, "BASS"));
    // BASS on, DRUM on, BASS off: each report is the full selection in the order the categories
    // were switched on.
    const std::vector<Strings> expected { { "bass" }, { "bass", "drum" }, { "drum" } };
    EXPECT_EQ (delegate.reports, expected);

    // Setting the selection from code updates toggles and selectedCategories but must not call the
    // delegate.
    selector.setSelectedCategories ({ "keys", "lead" });
    EXPECT_EQ (delegate.reports.size(), 3u) << "setting the selection reports nothing";
    for (auto& b : selector.buttons)
        EXPECT_EQ (b->getToggleState(), b->getButtonText() == "KEYS" || b->getButtonText() == "LEAD") << b->getButtonText();
    EXPECT_EQ (selector.selectedCategories, (Strings { "keys", "lead" }));

    // Twice in the list: on, and turning it off removes both.
    selector.setSelectedCategories ({ "keys", "keys" });
    clickCentre (buttonNamed (selector, "KEYS"));
    // The empty report shows that both copies of "keys" were dropped by one click.
    EXPECT_EQ (delegate.reports.back(), Strings());
}

TEST (PresetBrowserCategories, BrowserSelectorCentresFourRowsAndTheDialogsSharesOneRowByTextLength)
{
    constexpr float w = 1000.0f;
    constexpr float h = 400.0f;
    CategoriesSelector rows;
    rows.setCategories (kProductCategories);
    rows.setBounds (0, 0, (int) w, (int) h);

    const std::vector<Strings> expectedRows { { "ARPEGGIATOR", "BASS", "DRUM" },
                                              { "EXPERIMENTAL", "FXS", "KEYS", "LEAD" },
                                              { "MPE", "PADS", "SEQUENCE" },
                                              { "ORCHESTRAL", "CHOIR" } };
    for (size_t r = 0; r < expectedRows.size(); ++r)
    {
        float rowWidth = 0.0f;
        for (const auto& text : expectedRows[r])
            rowWidth += (float) (text.length() + 1) / 9.5f * w / 3.0f;
        // The row is centred: with 771.9 of 1000 used, the first row starts at x = 114, and row r
        // sits at y = 100 * r with height 100.
        float x = (w - rowWidth) / 2.0f;
        for (const auto& text : expectedRows[r])
        {
            const float width = (float) (text.length() + 1) / 9.5f * w / 3.0f;
            const juce::Rectangle<int> expected ((int) x, (int) ((float) r / 4.0f * h), (int) width, (int) (h / 4.0f));
            EXPECT_EQ (buttonNamed (rows, text).getBounds(), expected) << text;
            x += width;
        }
    }

    CategoriesSelector oneRow;
    oneRow.singleRow = true;
    oneRow.setCategories (kProductCategories);
    oneRow.setBounds (0, 0, 840, 30);
    // In one row each button gets (letters + 1) / 84 of the width, and the twelve names sum to
    // exactly 84, so ARPEGGIATOR takes 12 / 84 * 840 = 120.
    EXPECT_EQ (buttonNamed (oneRow, "ARPEGGIATOR").getBounds(), juce::Rectangle<int> (0, 0, 120, 30)) << "12/84 of the width";
    EXPECT_EQ (buttonNamed (oneRow, "BASS").getBounds(), juce::Rectangle<int> (120, 0, 50, 30));
    EXPECT_EQ (buttonNamed (oneRow, "FXS").getWidth(), 40) << "4/84 of the width";
    // The shares add up to the full width, so the last button ends at the right edge.
    EXPECT_EQ (oneRow.buttons.back()->getRight(), 840);
}

TEST (PresetBrowserLists, RowBackgroundsAlternateAndTheSelectedRowIsBlue)
{
    PresetDirectory folder (DirectoryKind::User, "USER");
    Preset a ("a", "A", &folder, {}), b ("b", "B", &folder, {}), c ("c", "C", &folder, {});
    BrowserListBoxModel model;
    model.setItems ({ &a, &b, &c });

    struct Case
    {
        int row;
        bool selected;
        juce::uint32 colour;
    };
    // Even and odd rows alternate two greys, a selected row is blue whatever its index, and row 3
    // lies past the three items and paints nothing.
    const Case cases[] = { { 0, false, 0xff252525 }, { 1, false, 0xff2d2d2d }, { 2, false, 0xff252525 },
                           { 1, true, 0xff00b8f8 },  { 2, true, 0xff00b8f8 },  { 3, false, 0x00000000 } };
    for (const auto& c : cases)
    {
        // A cleared ARGB image, so anything not painted reads as fully transparent.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        {
            // The inner scope ends the Graphics context before any pixel is read.
            juce::Graphics g (image);
            model.paintListBoxItem (c.row, g, 40, 20, c.selected);
        }
        EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), c.colour) << "row " << c.row << " selected " << c.selected;
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0x00000000u) << "a one-pixel gap around the row";
        EXPECT_EQ (image.getPixelAt (39, 19).getARGB(), 0x00000000u);
    }
}

TEST (PresetBrowserLists, IndexOfItemIsTheFirstRowOrMinusOne)
{
    PresetDirectory folder (DirectoryKind::User, "USER");
    Preset a ("a", "A", &folder, {}), b ("b", "B", &folder, {});
    BrowserListBoxModel model;
    EXPECT_EQ (model.indexOfItem (&a), -1) << "empty model";
    // With a duplicate, indexOfItem returns the first row: b, a, a gives 1.
    model.setItems ({ &b, &a, &a });
    EXPECT_EQ (model.indexOfItem (&a), 1);
    EXPECT_EQ (model.indexOfItem (&folder), -1);
    EXPECT_EQ (model.indexOfItem (nullptr), -1);
}

TEST (PresetBrowserLists, ARowReusedForAnotherPresetShowsItsFavouriteStateAndAnEmptyRowIgnoresClicks)
{
    PresetDirectory folder (DirectoryKind::User, "USER");
    Preset plain ("a", "A", &folder, {}), starred ("b", "B", &folder, {});
    starred.setFavourite (true);
    BrowserListBoxModel model;
    model.setItems ({ &plain, &starred });

    // Passing no existing component makes the model create a row, which this unique_ptr then owns.
    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (0, false, nullptr));
    auto* item = dynamic_cast<BrowserListBoxItem*> (row.get());
    ASSERT_NE (item, nullptr);
    EXPECT_FALSE (item->button.getToggleState());
    // Refreshing with an existing row returns that same row, now showing the second preset's
    // favourite state.
    EXPECT_EQ (model.refreshComponentForRow (1, false, row.get()), row.get()) << "reused, never replaced";
    EXPECT_TRUE (item->button.getToggleState());
    EXPECT_EQ (item->button.item, &starred);

    // Row 5 is past the two items, so the reused row is left with no item.
    model.refreshComponentForRow (5, false, row.get());
    EXPECT_EQ (item->item, nullptr);
    item->setBounds (0, 0, 200, 30);
    clickCentre (item->button);
    EXPECT_TRUE (starred.favourite) << "a row without an item changes nothing";
    // At a row height of 30 the star is a square inset by one pixel on each side.
    EXPECT_EQ (item->button.getBounds(), juce::Rectangle<int> (1, 1, 28, 28));
}

TEST (PresetBrowserDialogs, SaveIsEnabledOnlyWithANameWhichIsSentAsTypedAndReturnSavesOnce)
{
    RecordingDialogDelegate delegate;
    SaveAsDialog dialog (&delegate);
    dialog.categoriesSelector.setCategories (kProductCategories);
    dialog.setBounds (0, 0, 1400, 450);
    dialog.setVisible (true);

    EXPECT_FALSE (dialog.saveButton.isEnabled());
    EXPECT_EQ (dialog.nameField.getTextToShowWhenEmpty(), "ENTER PRESET NAME...");
    // One character enables Save, and deleting it disables Save again.
    typeCharacter (dialog.nameField, 'x');
    EXPECT_TRUE (dialog.saveButton.isEnabled());
    type (dialog.nameField, juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (dialog.saveButton.isEnabled());

    // Return with an empty name must neither report nor hide the dialog.
    type (dialog.nameField, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (delegate.names.empty()) << "Return with an empty name does nothing";
    EXPECT_TRUE (dialog.isVisible());

    // A lone space counts as a name; it is sent untrimmed.
    typeCharacter (dialog.nameField, ' ');
    EXPECT_TRUE (dialog.saveButton.isEnabled());
    clickCentre (buttonNamed (dialog.categoriesSelector, "PADS"));
    clickCentre (dialog.saveButton);
    ASSERT_EQ (delegate.names, Strings { " " }) << "not trimmed";
    EXPECT_EQ (delegate.categoryLists.back(), Strings { "pads" });
    EXPECT_FALSE (dialog.isVisible());

    dialog.setVisible (true);
    // The field keeps its earlier text while hidden, so typing 'y' gives " y".
    typeCharacter (dialog.nameField, 'y');
    type (dialog.nameField, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (delegate.names, (Strings { " ", " y" }));
    EXPECT_FALSE (dialog.isVisible());

    SaveAsDialog orphan (nullptr);
    orphan.setVisible (true);
    orphan.nameField.setText ("NAME", false);
    // save() is called directly, because with no delegate the dialog stays open and nothing is
    // reported.
    orphan.save();
    EXPECT_TRUE (orphan.isVisible()) << "without a delegate nothing happens";
}

TEST (PresetBrowserDialogs, ConfirmReportsItsModeAndHidesOnlyWithADelegate)
{
    RecordingDialogDelegate delegate;
    ConfirmDialog dialog (&delegate);
    dialog.setBounds (0, 0, 1400, 450);
    // A new dialog starts in delete mode.
    EXPECT_EQ (dialog.confirmButton.getButtonText(), "DELETE");
    EXPECT_EQ (dialog.message.getText(), "Are you sure you want to delete this preset?");

    dialog.setMode (ConfirmDialog::overwriteMode);
    EXPECT_EQ (dialog.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (dialog.message.getText(), "Are you sure you want to overwrite this preset?");
    EXPECT_EQ (dialog.confirmButton.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff00b8f8));
    dialog.setVisible (true);
    clickCentre (dialog.confirmButton);
    // The delegate receives the mode the dialog was in, which is 1 for overwriteMode.
    EXPECT_EQ (delegate.modes, std::vector<int> { 1 });
    EXPECT_FALSE (dialog.isVisible());

    dialog.setMode (ConfirmDialog::deleteMode);
    EXPECT_EQ (dialog.confirmButton.findColour (juce::TextButton::textColourOnId), juce::Colour (0xffff6759));
    dialog.setVisible (true);
    // Cancel hides the dialog without calling the delegate.
    clickCentre (dialog.cancelButton);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (delegate.modes.size(), 1u) << "cancel reports nothing";

    ConfirmDialog orphan (nullptr);
    orphan.setVisible (true);
    clickCentre (orphan.confirmButton);
    EXPECT_TRUE (orphan.isVisible()) << "without a delegate the dialog stays";
}

TEST (PresetBrowserDialogs, LayoutAt1400By450)
{
    RecordingDialogDelegate delegate;
    ConfirmDialog confirm (&delegate);
    confirm.setBounds (0, 0, 1400, 450);
    // Content area 560 x 90 centred in 1400 x 450: x = (1400 - 560) / 2 = 420, y = (450 - 90) / 2
    // = 180.
    EXPECT_EQ (confirm.contentArea.toNearestInt(), juce::Rectangle<int> (420, 180, 560, 90));
    EXPECT_EQ (confirm.message.getBounds(), juce::Rectangle<int> (420, 180, 560, 42));
    // The two buttons of 277 split the content width with a 5 px gap: 420 + 277 = 697, then 702.
    EXPECT_EQ (confirm.confirmButton.getBounds(), juce::Rectangle<int> (420, 229, 277, 40));
    EXPECT_EQ (confirm.cancelButton.getBounds(), juce::Rectangle<int> (702, 229, 277, 40));

    SaveAsDialog saveAs (&delegate);
    saveAs.setBounds (0, 0, 1400, 450);
    // The save-as content area is 700 x 180, centred the same way at (350, 135).
    EXPECT_EQ (saveAs.contentArea.toNearestInt(), juce::Rectangle<int> (350, 135, 700, 180));
    EXPECT_EQ (saveAs.title.getBounds(), juce::Rectangle<int> (350, 137, 700, 40));
    EXPECT_EQ (saveAs.nameField.getBounds(), juce::Rectangle<int> (350, 182, 700, 40));
    EXPECT_EQ (saveAs.categoriesSelector.getBounds(), juce::Rectangle<int> (350, 231, 700, 31));
    EXPECT_EQ (saveAs.saveButton.getBounds(), juce::Rectangle<int> (350, 272, 347, 40));
    EXPECT_EQ (saveAs.cancelButton.getBounds(), juce::Rectangle<int> (702, 272, 347, 40));

    // The veil over the whole area and the dark blue panel behind the controls.
    const auto snapshot = uitest::snapshotOf (confirm);
    EXPECT_TRUE (closeTo (snapshot.getPixelAt (100, 225), juce::Colour (0x801d1d1d)));
    // x = 380 lies 40 px left of the content area yet shows the panel colour, so the panel reaches
    // beyond contentArea.
    EXPECT_TRUE (closeTo (snapshot.getPixelAt (380, 225), juce::Colour (0xff003d52)));
}
