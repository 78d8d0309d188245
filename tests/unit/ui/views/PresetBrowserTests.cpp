/*
 * Runs the preset browser against a real processor whose preset manager scans files written by the
 * fixture: a user preset and a two-preset factory pack with its plist. Tests either build a
 * browser the way the editor does and feed it the manager's directories and filtered presets, or
 * open the real editor and reach its header's browser. A recording delegate turns every callback
 * into a line of text, so both the order and the content of reports can be compared. Selection,
 * dialogs, stars, categories, search, layout, a reopened editor and deletion are each driven
 * through clicks and key presses.
 */
#include "presets/PresetManager.h"
#include "support/PresetFolders.h"
#include "support/ProcessorHarness.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/editor/Editor.h"
#include "ui/editor/PluginHeader.h"
#include "ui/views/PresetBrowser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using uitest::clickCentre;
using uitest::clickRow;
using Strings = std::vector<juce::String>;
namespace Folders = PresetFolders;

const Strings kProductCategories { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Keys",
                                   "Lead", "Mpe", "Pads", "Sequence", "Orchestral", "Choir" };

void typeCharacter (juce::TextEditor& field, juce::juce_wchar c)
{
    // The key code and the text character are both c, as for an unmodified keystroke; the pump
    // lets change callbacks run.
    field.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    uitest::pumpMessagesFor (20);
}

void typeKey (juce::TextEditor& field, int keyCode)
{
    // For keys such as backspace that carry no text character.
    field.keyPressed (juce::KeyPress (keyCode));
    uitest::pumpMessagesFor (20);
}

// Every report as a line of text; directory reports also note whether the preset list still had a
// selection at that moment.
struct RecordingBrowserDelegate : PresetBrowserDelegate
{
    // Holds the browser so directory reports can read the preset list's selection at the moment
    // they arrive.
    explicit RecordingBrowserDelegate (PresetBrowser& b) : browser (b) {}

    void directorySelected (PresetObject* d) override
    {
        // The suffix tells whether the preset selection was cleared before or after the report was
        // sent.
        reports.push_back ("directory " + d->name + (browser.presetList.getLastRowSelected() < 0 ? "" : " while a preset is selected"));
    }
    void presetSelected (PresetObject* p) override { reports.push_back ("preset " + p->name); }
    void savePreset() override { reports.push_back ("save"); }
    void savePresetAs (juce::String name, Strings categories) override
    {
        // Categories are joined with commas, so "save as MY PAD [pads,keys]" records the name and
        // both categories.
        reports.push_back ("save as " + name + " [" + juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (",") + "]");
    }
    void deletePreset() override { reports.push_back ("delete"); }
    void categoriesChanged (Strings categories) override
    {
        reports.push_back ("categories [" + juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (",") + "]");
    }
    void searchTextChanged (juce::String text) override { reports.push_back ("search " + text); }
    void favouritesChanged (PresetObject* p) override { reports.push_back ("favourite " + p->name); }

    // Returns the reports so far and empties the list, so each assertion sees only what happened
    // since the last take.
    Strings take() { return std::exchange (reports, {}); }

    PresetBrowser& browser;
    Strings reports;
};

// A user preset "MY PAD" and a pack "SMALL PACK" of two presets with its information, scanned by a
// real plug-in's preset manager.
class PresetBrowserTest : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        // The file is "My Pad", but the tests find it as "MY PAD", the name the manager reports.
        Folders::writePresetFile (Folders::userPresets().getChildFile ("My Pad.qmprs"), Folders::categoriesBody ({ "pads", "keys" }));
        const auto pack = Folders::factoryPresets().getChildFile ("Small Pack");
        Folders::writePresetFile (pack.getChildFile ("Bright Bass.qmprs"), Folders::categoriesBody ({ "bass" }));
        Folders::writePresetFile (pack.getChildFile ("Deep Drum.qmprs"), Folders::categoriesBody ({ "drum" }));
        pack.getChildFile ("packInfo.plist")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>PackName</key><string>Small Pack</string>"
                              "<key>PackDescription</key><string>Two sounds to try.</string>"
                              "<key>WebURL</key><string>https://example.com/small-pack</string>"
                              "</dict></plist>\n");

        // Creating the harness builds the processor, whose preset manager scans the folders just
        // written.
        plugin = std::make_unique<ProcessorHarness>();
        // The factory presets' categories arrive from the background check.
        for (int i = 0; i < 2000 && ! manager().listChanged.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        // Cleared so that a later change can be told apart from the one that ended the wait.
        manager().listChanged.store (false);
        manager().getFilteredPresets();
    }

    void TearDown() override
    {
        // Released before the base fixture's TearDown, the reverse of the order in SetUp.
        plugin.reset();
        PresetFolderTest::TearDown();
    }

    PresetManager& manager() { return *plugin->processor->presetManager; }

    Preset* preset (const juce::String& name)
    {
        // Searches only the filtered list; returns null when no preset has that exact name.
        for (auto* p : manager().getFilteredPresets())
            if (p->name == name)
                return p;
        return nullptr;
    }

    PresetDirectory* directory (const juce::String& name)
    {
        for (auto* d : manager().directories)
            if (d->name == name)
                return d;
        return nullptr;
    }

    // A browser as the editor sets it up, laid out at 1400 x 505 with the pack panel.
    std::unique_ptr<PresetBrowser> makeBrowser()
    {
        auto browser = std::make_unique<PresetBrowser> (kProductCategories, true);
        browser->setBounds (0, 0, 1400, 505);
        // Copies the manager's lists into the plain PresetObject pointers the browser takes.
        browser->setDirectories (std::vector<PresetObject*> (manager().directories.begin(), manager().directories.end()));
        const auto presets = manager().getFilteredPresets();
        browser->setPresets (std::vector<PresetObject*> (presets.begin(), presets.end()));
        return browser;
    }

    uitest::ScopedUIScaleMetrics metrics;
    std::unique_ptr<ProcessorHarness> plugin;
};
} // namespace

TEST_F (PresetBrowserTest, ShowPresetSelectsItsRowOnceAndEnablesSaveAndDeleteOnlyForAUserPreset)
{
    auto browser = makeBrowser();
    RecordingBrowserDelegate delegate (*browser);
    browser->delegate = &delegate;
    auto* user = preset ("MY PAD");
    auto* factory = preset ("BRIGHT BASS");
    auto* builtIn = preset ("DEFAULT");
    ASSERT_TRUE (user != nullptr && factory != nullptr && builtIn != nullptr);

    // Before any preset is shown, only Save As is available and neither list has a selection.
    EXPECT_FALSE (browser->saveButton.isEnabled());
    EXPECT_FALSE (browser->deleteButton.isEnabled());
    EXPECT_TRUE (browser->saveAsButton.isEnabled());
    EXPECT_EQ (browser->presetList.getLastRowSelected(), -1);
    EXPECT_EQ (browser->directoryList.getLastRowSelected(), -1);

    browser->showPreset (user);
    EXPECT_EQ (delegate.take(), Strings { "preset MY PAD" });
    EXPECT_TRUE (browser->saveButton.isEnabled());
    EXPECT_TRUE (browser->deleteButton.isEnabled());
    // A second call finds the row already selected and sends no report.
    browser->showPreset (user);
    EXPECT_TRUE (delegate.take().empty()) << "its row is already selected";

    // The user folder in the pack panel.
    const auto& panel = browser->packInfoView;
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.nameLabel.getText(), "User Presets");
    EXPECT_EQ (panel.countLabel.getText(), "1 preset");
    EXPECT_EQ (panel.descriptionLabel.getText(), "Your own amazing presets!");
    ASSERT_TRUE (panel.image.isVisible());
    // The user folder carries a 480 px wide picture.
    EXPECT_EQ (panel.image.getImage().getWidth(), 480);
    EXPECT_FALSE (panel.webLinkButton.isVisible());

    // The preset's categories are outlined in white, whatever the filter; the save-as dialog is
    // preloaded with its name and categories.
    for (auto& b : browser->categoriesSelector.buttons)
    {
        const bool ofPreset = b->getButtonText() == "PADS" || b->getButtonText() == "KEYS";
        // White marks the shown preset's categories, and a transparent colour marks the rest.
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOffId), juce::Colour (ofPreset ? 0xffffffff : 0x00000000)) << b->getButtonText();
    }
    EXPECT_EQ (browser->saveAsDialog.nameField.getText(), "MY PAD");
    EXPECT_EQ (browser->saveAsDialog.categoriesSelector.selectedCategories, (Strings { "pads", "keys" }));
    EXPECT_TRUE (browser->saveAsDialog.saveButton.isEnabled());

    browser->showPreset (factory);
    EXPECT_EQ (delegate.take(), Strings { "preset BRIGHT BASS" });
    // A factory preset can be neither saved over nor deleted, and the panel switches to its pack.
    EXPECT_FALSE (browser->saveButton.isEnabled());
    EXPECT_FALSE (browser->deleteButton.isEnabled());
    EXPECT_EQ (panel.nameLabel.getText(), "Small Pack");
    EXPECT_EQ (panel.countLabel.getText(), "2 presets");
    EXPECT_EQ (panel.descriptionLabel.getText(), "Two sounds to try.");
    EXPECT_TRUE (panel.webLinkButton.isVisible());
    EXPECT_EQ (browser->saveAsDialog.nameField.getText(), "BRIGHT BASS");

    // The built-in preset leaves the save-as dialog as it was.
    browser->showPreset (builtIn);
    EXPECT_EQ (delegate.take(), Strings { "preset DEFAULT" });
    EXPECT_FALSE (browser->saveButton.isEnabled());
    EXPECT_EQ (browser->saveAsDialog.nameField.getText(), "BRIGHT BASS");
    EXPECT_EQ (browser->saveAsDialog.categoriesSelector.selectedCategories, Strings { "bass" });

    // A preset that the filtered list lacks: the selection goes, unreported.
    browser->setPresets ({ factory });
    browser->showPreset (user);
    EXPECT_EQ (browser->presetList.getLastRowSelected(), -1);
    EXPECT_TRUE (delegate.take().empty());
    // Save stays enabled because the last user preset shown remains the current one.
    EXPECT_TRUE (browser->saveButton.isEnabled());
}

TEST_F (PresetBrowserTest, AFolderClickClearsThePresetSelectionBeforeItReports)
{
    auto browser = makeBrowser();
    RecordingBrowserDelegate delegate (*browser);
    browser->delegate = &delegate;
    auto* user = preset ("MY PAD");
    const int userRow = browser->presetModel.indexOfItem (user);

    EXPECT_TRUE (clickRow (browser->presetList, userRow));
    EXPECT_TRUE (clickRow (browser->directoryList, browser->directoryModel.indexOfItem (directory ("USER"))));
    EXPECT_TRUE (clickRow (browser->presetList, userRow));
    // The plain "directory USER" shows the preset selection was already cleared when the folder
    // was reported.
    EXPECT_EQ (delegate.take(), (Strings { "preset MY PAD", "directory USER", "preset MY PAD" }));

    // A click on a folder's icon selects the folder too.
    auto* packRow = browser->directoryList.getComponentForRowNumber (browser->directoryModel.indexOfItem (directory ("SMALL PACK")));
    ASSERT_NE (packRow, nullptr);
    bool self = true, children = true;
    static_cast<BrowserListBoxItem*> (packRow)->button.getInterceptsMouseClicks (self, children);
    // The icon takes no clicks for itself or its children, so clicks fall through to the row.
    EXPECT_FALSE (self || children);
}

TEST_F (PresetBrowserTest, DialogsReportDeleteSaveAndSaveAsOnlyWhenConfirmed)
{
    auto browser = makeBrowser();
    RecordingBrowserDelegate delegate (*browser);
    browser->delegate = &delegate;
    browser->showPreset (preset ("MY PAD"));
    delegate.take();

    clickCentre (browser->saveButton);
    ASSERT_TRUE (browser->confirmDialog.isVisible());
    EXPECT_EQ (browser->confirmDialog.confirmButton.getButtonText(), "SAVE");
    // Cancel after SAVE hides the confirmation without reporting.
    clickCentre (browser->confirmDialog.cancelButton);
    EXPECT_FALSE (browser->confirmDialog.isVisible());
    EXPECT_TRUE (delegate.take().empty()) << "SAVE then CANCEL reports nothing";

    clickCentre (browser->saveButton);
    clickCentre (browser->confirmDialog.confirmButton);
    EXPECT_EQ (delegate.take(), Strings { "save" });

    clickCentre (browser->deleteButton);
    EXPECT_EQ (browser->confirmDialog.confirmButton.getButtonText(), "DELETE");
    clickCentre (browser->confirmDialog.confirmButton);
    EXPECT_EQ (delegate.take(), Strings { "delete" });
    // After a confirmed delete no preset row stays selected.
    EXPECT_EQ (browser->presetList.getLastRowSelected(), -1);
    EXPECT_FALSE (browser->confirmDialog.isVisible());

    clickCentre (browser->saveAsButton);
    ASSERT_TRUE (browser->saveAsDialog.isVisible());
    clickCentre (browser->saveAsDialog.saveButton);
    // The dialog was preloaded by showPreset, so confirming at once sends the preset's name and
    // categories.
    EXPECT_EQ (delegate.take(), Strings { "save as MY PAD [pads,keys]" });
    EXPECT_FALSE (browser->saveAsDialog.isVisible());

    clickCentre (browser->doneButton);
    // Done hides the browser without reporting.
    EXPECT_FALSE (browser->isVisible());
    EXPECT_TRUE (delegate.take().empty());
}

TEST_F (PresetBrowserTest, StarsCategoriesAndSearchTextAreReported)
{
    auto browser = makeBrowser();
    RecordingBrowserDelegate delegate (*browser);
    browser->delegate = &delegate;
    auto* user = preset ("MY PAD");

    auto* row = dynamic_cast<BrowserListBoxItem*> (browser->presetList.getComponentForRowNumber (browser->presetModel.indexOfItem (user)));
    ASSERT_NE (row, nullptr);
    clickCentre (row->button);
    EXPECT_TRUE (user->favourite);
    // Starring also adds the FAVOURITES directory name to the preset.
    EXPECT_NE (std::find (user->directoryNames.begin(), user->directoryNames.end(), "FAVOURITES"), user->directoryNames.end());
    EXPECT_EQ (delegate.take(), Strings { "favourite MY PAD" });
    clickCentre (row->button);
    EXPECT_FALSE (user->favourite);
    EXPECT_EQ (delegate.take(), Strings { "favourite MY PAD" });

    // Index 1 is BASS in kProductCategories order.
    clickCentre (*browser->categoriesSelector.buttons[1]);
    EXPECT_EQ (delegate.take(), Strings { "categories [bass]" });

    typeCharacter (browser->searchField, 'p');
    typeCharacter (browser->searchField, 'a');
    typeKey (browser->searchField, juce::KeyPress::backspaceKey);
    typeKey (browser->searchField, juce::KeyPress::backspaceKey);
    // Each keystroke reports the whole text, including the final empty string.
    EXPECT_EQ (delegate.take(), (Strings { "search p", "search pa", "search p", "search " }));
}

TEST_F (PresetBrowserTest, LayoutAt1400By505WithThePackPanel)
{
    auto browser = makeBrowser();
    EXPECT_EQ (browser->contentArea, juce::Rectangle<int> (0, 0, 1400, 505));
    EXPECT_EQ (browser->packInfoView.getBounds(), juce::Rectangle<int> (7, 7, 404, 489));
    EXPECT_EQ (browser->directoryList.getBounds(), juce::Rectangle<int> (427, 7, 327, 248));
    EXPECT_EQ (browser->presetList.getBounds(), juce::Rectangle<int> (770, 7, 621, 441));
    EXPECT_EQ (browser->searchField.getBounds(), juce::Rectangle<int> (427, 263, 327, 41));
    EXPECT_EQ (browser->categoriesSelector.getBounds(), juce::Rectangle<int> (427, 313, 327, 136));
    EXPECT_EQ (browser->presetList.getRowHeight(), 44);
    // The layout numbers above depend on this margin.
    ASSERT_EQ (UIScaleMetrics::doubleMargin(), 2.0f);
    const int x[] = { 427, 672, 917, 1162 };
    const juce::TextButton* buttons[] = { &browser->saveButton, &browser->saveAsButton, &browser->deleteButton, &browser->doneButton };
    // Four 240 px buttons placed 245 px apart from x = 427.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (buttons[i]->getBounds(), juce::Rectangle<int> (x[i], 457, 240, 40)) << buttons[i]->getButtonText();
    EXPECT_EQ (browser->confirmDialog.getBounds(), browser->getLocalBounds());
    EXPECT_EQ (browser->saveAsDialog.getBounds(), browser->getLocalBounds());

    // The rows' alternating backgrounds over the list.
    const auto snapshot = uitest::snapshotOf (*browser);
    const auto list = browser->presetList.getBounds();
    // Rows are 44 px high, so y + 22 and y + 66 are the centres of the first two rows, with
    // alternating greys.
    EXPECT_EQ (snapshot.getPixelAt (list.getX() + 550, list.getY() + 22), juce::Colour (0xff252525));
    EXPECT_EQ (snapshot.getPixelAt (list.getX() + 550, list.getY() + 44 + 22), juce::Colour (0xff2d2d2d));
}

// The editor keeps its filter in the preset manager: a reopened editor shows the folder and the
// search text that filter its list, without reporting them again.
TEST_F (PresetBrowserTest, AReopenedEditorShowsTheKeptFolderAndSearchText)
{
    // Set before the editor exists, so the editor must read them from the manager.
    manager().selectedDirectory = directory ("SMALL PACK");
    manager().searchText = "dee";
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->processor->createEditor());
    auto& browser = *static_cast<Editor&> (*editor).header->browser;

    EXPECT_EQ (browser.searchField.getText(), "dee");
    EXPECT_EQ (browser.directoryList.getLastRowSelected(), browser.directoryModel.indexOfItem (directory ("SMALL PACK")));
    // Within SMALL PACK only DEEP DRUM matches "dee".
    EXPECT_EQ (browser.presetModel.items, std::vector<PresetObject*> { preset ("DEEP DRUM") });
    // After the pump the manager still holds both values, so showing them did not report them
    // back.
    uitest::pumpMessagesFor (30);
    EXPECT_EQ (manager().searchText, "dee");
    EXPECT_EQ (manager().selectedDirectory, directory ("SMALL PACK"));
}

// Through the real header and editor: the deleted preset must not stay the manager's selected
// preset, which the next list refresh would hand to the browser (a use after free under ASan).
TEST_F (PresetBrowserTest, DeletingTheSelectedPresetThenTypingASearchIsClean)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->processor->createEditor());
    auto& browser = *static_cast<Editor&> (*editor).header->browser;
    const auto file = Folders::userPresets().getChildFile ("My Pad.qmprs");

    EXPECT_TRUE (clickRow (browser.presetList, browser.presetModel.indexOfItem (preset ("MY PAD"))));
    // Clicking a row makes that preset the manager's current one.
    ASSERT_EQ (manager().currentPreset.load(), preset ("MY PAD"));
    ASSERT_TRUE (browser.deleteButton.isEnabled());

    clickCentre (browser.deleteButton);
    clickCentre (browser.confirmDialog.confirmButton);
    EXPECT_FALSE (file.exists());
    // After deletion the manager no longer holds the removed preset as its selection.
    EXPECT_EQ (manager().selectedPreset.load(), nullptr);
    EXPECT_EQ (browser.presetModel.indexOfItem (nullptr), -1);

    // Typing refreshes the filtered list, and every remaining item must match the text.
    typeCharacter (browser.searchField, 'd');
    EXPECT_EQ (manager().searchText, "d");
    for (auto* item : browser.presetModel.items)
        EXPECT_TRUE (item->name.containsIgnoreCase ("d")) << item->name;

    clickCentre (browser.saveAsButton);
    // Passing true sends a change notification, as typed text would.
    browser.saveAsDialog.nameField.setText ("Saved Again", true);
    clickCentre (browser.saveAsDialog.saveButton);
    EXPECT_TRUE (Folders::userPresets().getChildFile ("Saved Again.qmprs").existsAsFile());
    EXPECT_EQ (manager().currentPreset.load(), preset ("SAVED AGAIN"));
    // The new preset becomes current, and its row is selected in the list.
    EXPECT_EQ (browser.presetList.getLastRowSelected(), browser.presetModel.indexOfItem (preset ("SAVED AGAIN")));
}
