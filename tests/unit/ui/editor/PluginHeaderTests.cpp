/*
 * Tests the plugin header. It covers button placement, texts and colours, the icons the header
 * draws, how clicks reach a PluginHeaderDelegate, preset stepping through the browser's list, and
 * the update check that runs on a worker thread when a header is made.
 * PluginHeader::makeUpdateFetcher is a static factory: ScopedStubServer swaps in a fetcher that
 * answers from a StubServer shared with that thread, then restores the old factory. Later tests
 * drive save, delete, favourites, dice and undo through a real processor, editor and preset
 * folders. The last two run the real web fetcher against a socket server on the loopback address.
 */
#include "presets/PresetManager.h"
#include "presets/SettingsFile.h"
#include "support/PresetFolders.h"
#include "support/ProcessorHarness.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/editor/Editor.h"
#include "ui/editor/HeaderIcons.h"
#include "ui/editor/PluginHeader.h"
#include "ui/editor/UpdateCheck.h"
#include "ui/views/PresetBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using uitest::clickCentre;
using uitest::clickRow;
using Strings = std::vector<juce::String>;
namespace Folders = PresetFolders;

const char* const kTinySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ffffff"/></svg>)";
// Product identifier passed to every header. It ends up in the update request's query and in the
// install page address.
const std::string kIdentifier = "tndrqlmr";

// What the stub fetcher answers, and what it saw. Shared with the header's worker thread.
struct StubServer
{
    // Status and body the fetch returns; tests set them before making a header.
    int status = 0;
    juce::String body;
    // When set, a fetch waits until it is cancelled.
    bool holdUntilCancelled = false;

    // Guards requested, which the worker thread writes and the test thread reads.
    std::mutex lock;
    juce::String requested;
    // Manual-reset, so once cancel signals it, every later wait returns at once.
    juce::WaitableEvent release { true };
    // Flags the test polls from the message thread while the worker thread sets them.
    std::atomic<bool> started { false };
    std::atomic<bool> cancelled { false };
    std::atomic<bool> returned { false };
};

class StubFetcher : public UpdateFetcher
{
public:
    explicit StubFetcher (StubServer& s) : server (s) {}

    // Records the URL under the lock, marks the start, blocks until cancel when asked to, then
    // returns the configured answer. returned is set last, so a test that sees it knows the fetch
    // is over.
    UpdateResponse fetch (const juce::URL& url) override
    {
        {
            std::lock_guard<std::mutex> guard (server.lock);
            server.requested = url.toString (true);
        }
        server.started = true;
        if (server.holdUntilCancelled)
            server.release.wait (-1);
        UpdateResponse response { server.status, server.body };
        server.returned = true;
        return response;
    }

    // Runs on another thread than fetch. Signalling the event frees a fetch held in its wait.
    void cancel() override
    {
        server.cancelled = true;
        server.release.signal();
    }

private:
    StubServer& server;
};

// Every header made while it lives asks the stub server.
class ScopedStubServer
{
public:
    // Saves the current factory so the destructor can put it back. The lambda holds server by
    // reference, so the StubServer must outlive this object and every header made meanwhile.
    explicit ScopedStubServer (StubServer& server) : saved (PluginHeader::makeUpdateFetcher)
    {
        PluginHeader::makeUpdateFetcher = [&server] { return std::unique_ptr<UpdateFetcher> (std::make_unique<StubFetcher> (server)); };
    }
    ~ScopedStubServer() { PluginHeader::makeUpdateFetcher = saved; }

private:
    std::function<std::unique_ptr<UpdateFetcher>()> saved;
};

std::unique_ptr<PluginHeader> makeHeader (bool withProductLogo = true)
{
    // Parsed once and shared by every header made here. The header receives raw pointers, so the
    // static keeps the logo alive for the whole run.
    static const auto logo = juce::parseXML (kTinySvg);
    // The same SVG serves as product and maker logo. Without a product logo the header shows the
    // image logo, here an empty image.
    return std::make_unique<PluginHeader> (withProductLogo ? logo.get() : nullptr, juce::Image(), logo.get(),
                                           Strings { "Bass", "Pads" }, true, kIdentifier);
}

struct RecordingHeaderDelegate : PluginHeaderDelegate
{
    // Each call becomes a short text, so a test compares a whole call sequence as one vector.
    void directorySelected (PresetObject* d) override { reports.push_back ("directory " + d->name); }
    void presetSelected (Preset* p) override
    {
        reports.push_back ("preset " + p->name);
        // With a manager attached, a selected preset also becomes manager->selectedPreset, which
        // the previous and next cases depend on.
        if (manager != nullptr)
            manager->selectedPreset.store (p);
    }
    void savePreset (Preset* p) override { reports.push_back ("save " + p->name); }
    void savePresetAs (juce::String name, Strings categories) override
    {
        // Categories are joined with commas. An empty name therefore reads as two spaces before
        // the bracket, as in "save as  [pads]".
        reports.push_back ("save as " + name + " [" + juce::StringArray (categories.data(), (int) categories.size()).joinIntoString (",") + "]");
    }
    void deletePreset (Preset* p) override { reports.push_back ("delete " + p->name); }
    void categoriesChanged (Strings) override { reports.push_back ("categories"); }
    void searchTextChanged (juce::String text) override { reports.push_back ("search " + text); }
    void favouritesChanged() override { reports.push_back ("favourites"); }
    void randomizeParameters() override { reports.push_back ("dice"); }
    void undo() override { reports.push_back ("undo"); }
    void redo() override { reports.push_back ("redo"); }
    void presetBrowserClosed() override { reports.push_back ("browser closed"); }

    // Returns the reports so far and empties the list, so each check sees only what happened since
    // the last take.
    Strings take() { return std::exchange (reports, {}); }

    // When set, a selected preset becomes the manager's selected preset, as a load does.
    PresetManager* manager = nullptr;
    Strings reports;
};

// A preset of no directory; the lists hold presets by identity only.
Preset listed (const char* name)
{
    // Has no directory and no categories. The lists compare presets by pointer, so each test keeps
    // its presets alive in locals.
    return Preset (juce::String (name), static_cast<PresetDirectory*> (nullptr), Strings {}, Strings {});
}

bool isWhite (const juce::Image& image, int x, int y)
{
    // Near-opaque and near-white; requiring every channel above 200 tolerates antialiased edges.
    const auto c = image.getPixelAt (x, y);
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
}

bool isClear (const juce::Image& image, int x, int y)
{
    // True only for a fully transparent pixel.
    return image.getPixelAt (x, y).getAlpha() == 0;
}
} // namespace

// The header of a 590-pixel editor (1400 x 57): m = 2.504, v = 2, y0 = 5, H = 47, W = 1396,
// C = 349, F = 525, A = 28.
TEST (PluginHeader, LayoutTextsAndColoursOfA590PixelEditor)
{
    // Fixed 590 metrics give the header the values listed above, whatever earlier tests left in
    // the statics.
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    auto header = makeHeader();
    header->setBounds (0, 0, 1400, 57);

    struct Place
    {
        const char* name;
        juce::Component& child;
        juce::Rectangle<int> bounds;
    };
    // Previous, next and the preset name are in the centre block's coordinates. Next starts at 349
    // - 28 = 321, and the name fills the 287 pixels from 30 between them. The name label and the
    // new-version notice share one rectangle, so the notice covers the label when shown.
    const Place places[] = {
        { "product logo", header->productLogoButton, { 7, 5, 47, 47 } },
        { "image logo", header->imageLogoButton, { 7, 5, 47, 47 } },
        { "maker logo", header->makerLogoButton, { 1347, 5, 47, 47 } },
        { "centre block", header->centreBlock, { 525, 5, 349, 47 } },
        { "previous (in the block)", header->previousButton, { 0, 14, 28, 28 } },
        { "next (in the block)", header->nextButton, { 321, 14, 28, 28 } },
        { "preset name (in the block)", header->presetNameButton, { 30, 0, 287, 47 } },
        { "name label", header->nameLabel, { 58, 5, 463, 47 } },
        { "new version", header->newVersionButton, { 58, 5, 463, 47 } },
        { "dice", header->diceButton, { 902, 5, 47, 47 } },
        { "undo", header->undoButton, { 977, 5, 47, 47 } },
        { "redo", header->redoButton, { 1024, 5, 47, 47 } },
    };
    for (const auto& place : places)
        EXPECT_EQ (place.child.getBounds(), place.bounds) << place.name;

    EXPECT_TRUE (header->productLogoButton.isVisible());
    EXPECT_FALSE (header->imageLogoButton.isVisible());
    EXPECT_FALSE (header->newVersionButton.isVisible());
    EXPECT_FALSE (header->undoButton.isEnabled());
    EXPECT_FALSE (header->redoButton.isEnabled());
    EXPECT_EQ (header->getIndexOfChildComponent (&header->productLogoButton), 0);
    EXPECT_EQ (header->makerLogoButton.getName(), "TANDRO");
    EXPECT_EQ (header->previousButton.getName(), "previous");
    EXPECT_EQ (header->nextButton.getName(), "next");

    EXPECT_EQ (header->nameLabel.getButtonText(), "Tandro Quillmoor 2  v1.4.0");
    EXPECT_EQ (header->newVersionButton.getButtonText(), "NEW VERSION AVAILABLE!");
    EXPECT_EQ (header->presetNameButton.getButtonText(), "");

    struct Colours
    {
        const char* name;
        juce::TextButton& button;
        juce::uint32 fill, fillWhileDown, outline;
    };
    const Colours colours[] = {
        { "name label", header->nameLabel, 0x00000000, 0xff1d1d1d, 0x00000000 },
        { "new version", header->newVersionButton, 0xffff6759, 0xff1d1d1d, 0xffff6759 },
        { "preset name", header->presetNameButton, 0xff1d1d1d, 0xff1d1d1d, 0xff808080 },
    };
    for (const auto& c : colours)
    {
        EXPECT_EQ (c.button.findColour (juce::TextButton::buttonColourId).getARGB(), c.fill) << c.name;
        EXPECT_EQ (c.button.findColour (juce::TextButton::buttonOnColourId).getARGB(), c.fillWhileDown) << c.name;
        EXPECT_EQ (c.button.findColour (juce::TextButton::textColourOnId).getARGB(), c.outline) << c.name;
    }

    // The notice, once shown, covers the name in coral.
    header->newVersionButton.setVisible (true);
    const auto snapshot = uitest::snapshotOf (*header);
    // (72, 28) is 14 pixels right of and 23 below the notice's top-left corner, inside its fill.
    EXPECT_EQ (snapshot.getPixelAt (58 + 14, 5 + 23).getARGB(), 0xffff6759u);
}

TEST (PluginHeader, DesignWithoutProductLogoShowsItsHeaderImage)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    // With nullptr as the product logo, the image logo is the one shown and becomes the first
    // child.
    auto header = makeHeader (false);
    EXPECT_TRUE (header->imageLogoButton.isVisible());
    EXPECT_FALSE (header->productLogoButton.isVisible());
    EXPECT_EQ (header->getIndexOfChildComponent (&header->imageLogoButton), 0);
}

// 100-pixel icons: the dice's square (side 64 at 18) and pips (radius 2, from the centre); the
// undo arrow's half circle (radius 20 about the centre) on the right, its head at the upper left;
// redo is its mirror image.
TEST (PluginHeader, DiceUndoAndRedoIconsAt100Pixels)
{
    // The icons are read straight after construction, with no bounds set on the header.
    auto header = makeHeader();
    const auto dice = header->diceButton.getNormalImage();
    const auto undo = header->undoButton.getNormalImage();
    const auto redo = header->redoButton.getNormalImage();
    for (const auto* image : { &dice, &undo, &redo })
    {
        EXPECT_EQ (image->getWidth(), 100);
        EXPECT_EQ (image->getHeight(), 100);
    }

    EXPECT_TRUE (isWhite (dice, 50, 18)); // top edge of the square
    EXPECT_TRUE (isWhite (dice, 18, 50)); // left edge
    EXPECT_TRUE (isWhite (dice, 82, 50)); // right edge
    for (const auto& pip : { juce::Point<int> (50, 50), { 34, 34 }, { 34, 66 }, { 66, 34 }, { 66, 66 } })
        EXPECT_TRUE (isWhite (dice, pip.x, pip.y)) << pip.toString();
    EXPECT_TRUE (isClear (dice, 42, 50));  // between the pips
    EXPECT_TRUE (isClear (dice, 5, 5));    // outside the square

    EXPECT_TRUE (isWhite (undo, 70, 50));  // the half circle's right-most point
    EXPECT_TRUE (isWhite (undo, 40, 30));  // the line from the head to the arc
    EXPECT_TRUE (isWhite (undo, 42, 30));  // the head's base
    EXPECT_TRUE (isWhite (undo, 40, 70));  // the tail at the bottom
    EXPECT_TRUE (isClear (undo, 30, 50));  // no arc on the left
    EXPECT_TRUE (isClear (undo, 50, 50));

    // Every third pixel of redo is matched against undo's pixel at 99 - x in the same row, with
    // alpha allowed to differ by 16 for antialiasing.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_NEAR (redo.getPixelAt (x, y).getAlpha(), undo.getPixelAt (99 - x, y).getAlpha(), 16) << x << ", " << y;
}

TEST (PluginHeader, ClicksReportToTheDelegateAndNothingBeforeOneIsSet)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    auto header = makeHeader();
    header->setBounds (0, 0, 1400, 57);
    QuillmoorPresetManager manager;
    // Save and the preset name's star read the manager, so it is attached before any save call.
    header->presetManager = &manager;
    header->setUndoEnabled (true);
    header->setRedoEnabled (true);

    // No delegate yet: every click is dropped.
    for (auto* button : { &header->diceButton, &header->undoButton, &header->redoButton })
        clickCentre (*button);
    // With no delegate, these two clicks open and then close the browser, leaving it closed for
    // the later check.
    clickCentre (header->presetNameButton);
    clickCentre (header->presetNameButton);
    header->savePreset();
    header->savePresetAs ("X", {});
    header->deletePreset();

    RecordingHeaderDelegate delegate;
    header->delegate = &delegate;
    // From here each enabled button's click is reported in order.
    clickCentre (header->diceButton);
    clickCentre (header->undoButton);
    clickCentre (header->redoButton);
    EXPECT_EQ (delegate.take(), (Strings { "dice", "undo", "redo" }));

    // A disabled button ignores the click, so nothing reaches the delegate.
    header->setUndoEnabled (false);
    clickCentre (header->undoButton);
    EXPECT_TRUE (delegate.take().empty());

    // The preset name opens the browser over a shown alert, and closes it again.
    auto& alert = *header->overlaysManager.alertOverlay;
    alert.setVisible (true);
    // Opening the browser hides the alert and reports nothing; only closing it reports.
    clickCentre (header->presetNameButton);
    EXPECT_TRUE (header->browser->isVisible());
    EXPECT_FALSE (alert.isVisible());
    EXPECT_TRUE (delegate.take().empty());
    clickCentre (header->presetNameButton);
    EXPECT_FALSE (header->browser->isVisible());
    EXPECT_EQ (delegate.take(), (Strings { "browser closed" }));

    // The star shows while the manager says the preset is modified.
    manager.modified = true;
    header->setPresetName ("PAD");
    EXPECT_EQ (header->presetNameButton.getButtonText(), "*PAD");
    manager.modified = false;
    header->setPresetName ("PAD");
    EXPECT_EQ (header->presetNameButton.getButtonText(), "PAD");

    // With no current preset, save sends the last save-as name (empty at first) and the filter's
    // categories; delete sends nothing.
    manager.selectedCategories = { "pads" };
    // With no current preset, savePreset sends the last save-as name, still empty, and the
    // filter's categories, while deletePreset sends nothing. After save-as "Warm" with keys, save
    // reuses that name but takes pads from the manager rather than keys.
    header->savePreset();
    header->deletePreset();
    header->savePresetAs ("Warm", { "keys" });
    header->savePreset();
    EXPECT_EQ (delegate.take(), (Strings { "save as  [pads]", "save as Warm [keys]", "save as Warm [pads]" }));
}

// Previous and next select the neighbouring row of the browser's list, which reports it like a click.
TEST (PluginHeader, PreviousAndNextWrapAndSkipWhatChangesNothing)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    QuillmoorPresetManager manager;
    // OUTSIDE is never put in a list; it is a selection the list does not hold.
    Preset a = listed ("A"), b = listed ("B"), c = listed ("C"), outside = listed ("OUTSIDE");

    struct Case
    {
        const char* what;
        std::vector<Preset*> list;
        Preset* selected;
        bool next;
        Strings reports;
    };
    // A selection not in the list sends next to the first row and previous to the last, and with
    // nothing selected next also goes to the first row. An empty list, or a one-row list whose row
    // is already selected, reports nothing.
    const Case cases[] = {
        { "next from the middle", { &a, &b, &c }, &b, true, { "preset C" } },
        { "previous from the middle", { &a, &b, &c }, &b, false, { "preset A" } },
        { "next from the last row wraps", { &a, &b, &c }, &c, true, { "preset A" } },
        { "previous from the first row wraps", { &a, &b, &c }, &a, false, { "preset C" } },
        { "next, selection not listed", { &a, &b, &c }, &outside, true, { "preset A" } },
        { "previous, selection not listed", { &a, &b, &c }, &outside, false, { "preset C" } },
        { "next, nothing selected", { &a, &b, &c }, nullptr, true, { "preset A" } },
        { "next, empty list", {}, &a, true, {} },
        { "previous, empty list", {}, &a, false, {} },
        { "next, one selected row", { &a }, &a, true, {} },
        { "previous, one selected row", { &a }, &a, false, {} },
    };
    for (const auto& k : cases)
    {
        // A new header and delegate for every case, so no selection or report carries over.
        auto header = makeHeader();
        header->setBounds (0, 0, 1400, 57);
        RecordingHeaderDelegate delegate;
        delegate.manager = &manager;
        header->presetManager = &manager;
        header->delegate = &delegate;
        header->setPresetList (k.list);
        manager.selectedPreset = k.selected;
        // Only a non-null selection is shown in the browser before the click.
        if (k.selected != nullptr)
            header->browser->showPreset (k.selected);
        // Drops reports from the setup, so only the button click is compared.
        delegate.take();

        clickCentre (k.next ? header->nextButton : header->previousButton);
        EXPECT_EQ (delegate.take(), k.reports) << k.what;
    }
    manager.selectedPreset = nullptr;
}

// A directory choice re-shows the selected preset when a preset of its name is in the new list,
// even before the delegate is set.
TEST (PluginHeader, DirectoryChoiceReshowsTheSelectedPresetWhenListed)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    QuillmoorPresetManager manager;
    Preset a = listed ("A"), b = listed ("B");
    auto header = makeHeader();
    header->presetManager = &manager;
    header->setPresetList ({ &a, &b });
    manager.selectedPreset = &b;

    // The header handles the choice with no delegate set, and still selects row 1, B's index in
    // the list { a, b }.
    header->directorySelected (manager.directories.front());
    EXPECT_EQ (header->browser->presetList.getLastRowSelected(), 1);
    manager.selectedPreset = nullptr;
}

// ---- Update check ----

TEST (HeaderUpdateCheckThreads, ParsesThreeNumbersOrRefuses)
{
    struct Case
    {
        const char* text;
        bool read;
        int values[3];
    };
    // Dashes work as separators, and leading spaces and a trailing newline are allowed. Two
    // numbers, a leading letter, plain text, an empty string and a number too large for an int are
    // all refused.
    const Case cases[] = {
        { "1.5.0", true, { 1, 5, 0 } },     { "1-5-0", true, { 1, 5, 0 } },    { "1.5.0\n", true, { 1, 5, 0 } },
        { "2.0.10", true, { 2, 0, 10 } },   { "  1.5.0", true, { 1, 5, 0 } },  { "1.5", false, {} },
        { "", false, {} },                  { "v1.5.0", false, {} },           { "404 Not Found", false, {} },
        { "99999999999.0.0", false, {} },
    };
    for (const auto& k : cases)
    {
        // Seeded with -7, so a successful parse has to overwrite every slot. Refused cases leave
        // the values unchecked.
        int values[3] { -7, -7, -7 };
        EXPECT_EQ (UpdateCheck::parseVersion (values, k.text), k.read) << k.text;
        if (k.read)
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (values[i], k.values[i]) << k.text;
        }
    }
}

TEST (HeaderUpdateCheckThreads, NoticeOnlyForAHigherVersionInA200Answer)
{
    StubServer server;
    ScopedStubServer scoped (server);
    struct Case
    {
        int status;
        const char* body;
        bool notice;
    };
    // The build reports 1.4.0, so only 1.4.1 and above give a notice. Versions compare number by
    // number, so 1.10.0 counts as newer. Any status but 200, text wrapped around the version, or a
    // body without three numbers gives none.
    const Case cases[] = {
        { 200, "1.4.0", false }, { 200, "1.4.1", true },   { 200, "1.5.0", true },          { 200, "2.0.0", true },
        { 200, "1.10.0", true }, { 200, "  1.5.0", true }, { 200, "1.5.0\n", true },        { 200, "1.3.9", false },
        { 200, "0.9.9", false }, { 404, "404 Not Found", false }, { 404, "1.5.0", false }, { 200, "", false },
        { 200, "1.5", false },   { 0, "", false },         { 200, "<html>1.5.0</html>", false },
    };
    for (const auto& k : cases)
    {
        server.status = k.status;
        server.body = k.body;
        server.returned = false;
        // Each header starts its own check. Waiting for returned makes sure the fetch finished
        // before visibility is judged.
        auto header = makeHeader();
        ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return server.returned.load(); }));
        // A notice can be awaited, but its absence can only be checked after a short pause.
        if (k.notice)
            uitest::pumpMessagesUntil ([&] { return header->newVersionButton.isVisible(); });
        else
            uitest::pumpMessagesFor (30);
        EXPECT_EQ (header->newVersionButton.isVisible(), k.notice) << k.status << " \"" << k.body << "\"";
    }

    // Read under the lock because the worker thread wrote it. The query carries the product
    // identifier.
    std::lock_guard<std::mutex> guard (server.lock);
    EXPECT_EQ (server.requested, "https://" + UpdateCheck::serverHost() + "/LICENSES/version.php?product_identifier=tndrqlmr");
}

// The notice opens the install page and the maker logo the maker's site, both built from the
// build's host and the product identifier, through the argument-list launcher.
TEST (HeaderUpdateCheckThreads, NoticeOpensTheInstallPageAndTheMakerLogoTheSite)
{
    StubServer server;
    ScopedStubServer scoped (server);
    server.status = 200;
    server.body = "1.5.0";
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    auto header = makeHeader();
    header->setBounds (0, 0, 1400, 57);
    std::vector<juce::StringArray> launched;
    // Captures the argument lists instead of launching anything; returning true reports success.
    header->webPageOpener.launcher = [&launched] (const juce::StringArray& arguments) {
        launched.push_back (arguments);
        return true;
    };
    // The buttons are clicked only after the 1.5.0 answer has made the notice visible.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return header->newVersionButton.isVisible(); }));

    clickCentre (header->newVersionButton);
    clickCentre (header->makerLogoButton);
    ASSERT_EQ (launched.size(), 2u);
    const auto host = UpdateCheck::serverHost();
    // The install page carries the identifier as a products parameter; the maker logo opens the
    // host's root.
    EXPECT_EQ (launched[0], juce::StringArray ("https://" + host + "/install/?products=tndrqlmr"));
    EXPECT_EQ (launched[1], juce::StringArray ("https://" + host + "/"));
}

TEST (HeaderUpdateCheckThreads, HeaderDestroyedWhileTheServerWaitsCancelsAndJoins)
{
    StubServer server;
    // The fetch blocks on the event until cancel, so the header is destroyed mid-request.
    server.holdUntilCancelled = true;
    ScopedStubServer scoped (server);
    auto header = makeHeader();
    ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return server.started.load(); }));
    EXPECT_FALSE (server.returned.load());

    // Destroying the header cancels the fetch and waits for its thread, so both flags are already
    // set when reset returns.
    header.reset();
    EXPECT_TRUE (server.cancelled.load());
    EXPECT_TRUE (server.returned.load());
    // Gives any message posted by the finished worker a chance to arrive after the header is gone.
    uitest::pumpMessagesFor (20);
}

TEST (HeaderUpdateCheckThreads, PlaceholderHostsAreNeverAsked)
{
    // The check ignores case and a trailing dot, and looks at the end of the host: a host that
    // only begins with the word is asked.
    EXPECT_TRUE (UpdateCheck::isPlaceholderHost ("tandro.invalid"));
    EXPECT_TRUE (UpdateCheck::isPlaceholderHost ("updates.TANDRO.INVALID."));
    EXPECT_TRUE (UpdateCheck::isPlaceholderHost (""));
    EXPECT_FALSE (UpdateCheck::isPlaceholderHost ("invalid.example.com"));

    // A placeholder host gets status 0 and an empty body without any request being made.
    WebUpdateFetcher fetcher;
    const auto response = fetcher.fetch (juce::URL ("https://tandro.invalid/LICENSES/version.php"));
    EXPECT_EQ (response.status, 0);
    EXPECT_TRUE (response.body.isEmpty());
}

// ---- Preset actions through the real processor and editor ----

namespace
{
// Every file under the test's home folder, as paths relative to it.
juce::StringArray filesUnderHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFiles))
        paths.add (entry.getFile().getRelativePathFrom (home));
    // Sorted, so two listings compare equal whatever order the iterator visits files in.
    paths.sort (false);
    return paths;
}

// A user preset "MY PAD" and a pack with one factory preset, and an open product editor.
class HeaderPresetActions : public PresetFolderTest
{
protected:
    void SetUp() override
    {
        // The files are written before the harness starts, so the manager's first scan finds both
        // presets.
        PresetFolderTest::SetUp();
        Folders::writePresetFile (Folders::userPresets().getChildFile ("My Pad.qmprs"), Folders::categoriesBody ({ "pads" }));
        Folders::writePresetFile (Folders::factoryPresets().getChildFile ("Small Pack/Bright Bass.qmprs"),
                                  Folders::categoriesBody ({ "bass" }));
        plugin = std::make_unique<ProcessorHarness>();
        // Waits up to 2000 * 5 ms = 10 s for the manager to report its list. It then opens the
        // editor and ticks it once so the header and browser show that list.
        for (int i = 0; i < 2000 && ! manager().listChanged.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        editorComponent.reset (plugin->processor->createEditor());
        editor().timerCallback();
    }

    void TearDown() override
    {
        // The editor goes first, then the processor it refers to, then the preset folders.
        editorComponent.reset();
        plugin.reset();
        PresetFolderTest::TearDown();
    }

    PresetManager& manager() { return *plugin->processor->presetManager; }
    Editor& editor() { return static_cast<Editor&> (*editorComponent); }
    PluginHeader& header() { return *editor().header; }
    PresetBrowser& browser() { return *header().browser; }

    Preset* preset (const juce::String& name)
    {
        // Searches only the manager's filtered list, so a preset that is filtered out or deleted
        // returns nullptr. Names are listed in upper case.
        for (auto* p : manager().getFilteredPresets())
            if (p->name == name)
                return p;
        return nullptr;
    }

    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        // The normalised value of every processor parameter, in parameter order, so whole sounds
        // can be compared.
        for (auto* p : plugin->processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    uitest::ScopedUIScaleMetrics metrics;
    std::unique_ptr<ProcessorHarness> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editorComponent;
};
} // namespace

TEST_F (HeaderPresetActions, SaveAsWritesSelectsAndShowsAndTheNameFollowsOnTheNextTick)
{
    clickCentre (browser().saveAsButton);
    // Sets the text with a notification, then pumps messages before save is pressed.
    browser().saveAsDialog.nameField.setText ("Warm Keys", true);
    uitest::pumpMessagesFor (30);
    clickCentre (browser().saveAsDialog.saveButton);

    EXPECT_TRUE (Folders::userPresets().getChildFile ("Warm Keys.qmprs").existsAsFile());
    // The file keeps the typed case, while the list shows the name in upper case as WARM KEYS.
    auto* saved = preset ("WARM KEYS");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (manager().currentPreset.load(), saved);
    EXPECT_NE (std::find (header().presetList.begin(), header().presetList.end(), saved), header().presetList.end());
    EXPECT_EQ (browser().presetList.getLastRowSelected(), browser().presetModel.indexOfItem (saved));

    // The header's name button follows the new current preset only on the next timer tick.
    editor().timerCallback();
    EXPECT_EQ (header().presetNameButton.getButtonText(), "WARM KEYS");
}

// The preset manager refuses these names; nothing is written anywhere and the list and the
// selection stay as they were.
TEST_F (HeaderPresetActions, RefusedSaveAsNamesWriteNothingAndChangeNothing)
{
    // clickRow returns whether the row was clicked. Picking MY PAD makes it current before the
    // refused attempts.
    EXPECT_TRUE (clickRow (browser().presetList, browser().presetModel.indexOfItem (preset ("MY PAD"))));
    ASSERT_EQ (manager().currentPreset.load(), preset ("MY PAD"));
    // The file listing, list contents and selection are captured before any refused name, to
    // compare against after each one.
    const auto files = filesUnderHome();
    const auto list = browser().presetModel.items;
    const int row = browser().presetList.getLastRowSelected();

    // An empty name, and names containing path separators or parent-folder parts.
    for (const char* name : { "", "../x", "a/b", "..", "/tmp/y" })
    {
        header().savePresetAs (name, { "pads" });
        EXPECT_EQ (filesUnderHome(), files) << name;
        EXPECT_EQ (browser().presetModel.items, list) << name;
        EXPECT_EQ (browser().presetList.getLastRowSelected(), row) << name;
        EXPECT_EQ (manager().currentPreset.load(), preset ("MY PAD")) << name;
    }
}

TEST_F (HeaderPresetActions, DeleteRemovesOnlyACurrentUserPreset)
{
    const auto userFile = Folders::userPresets().getChildFile ("My Pad.qmprs");
    const auto factoryFile = Folders::factoryPresets().getChildFile ("Small Pack/Bright Bass.qmprs");

    // A factory preset current: nothing is deleted, whatever the browser shows.
    EXPECT_TRUE (clickRow (browser().presetList, browser().presetModel.indexOfItem (preset ("BRIGHT BASS"))));
    ASSERT_EQ (manager().currentPreset.load(), preset ("BRIGHT BASS"));
    header().deletePreset();
    EXPECT_TRUE (factoryFile.existsAsFile());
    EXPECT_TRUE (userFile.existsAsFile());

    EXPECT_TRUE (clickRow (browser().presetList, browser().presetModel.indexOfItem (preset ("MY PAD"))));
    ASSERT_EQ (manager().currentPreset.load(), preset ("MY PAD"));
    // Through the browser, delete asks for confirmation, and the confirm button is what removes
    // the file.
    clickCentre (browser().deleteButton);
    clickCentre (browser().confirmDialog.confirmButton);
    EXPECT_FALSE (userFile.exists());
    EXPECT_TRUE (factoryFile.existsAsFile());
    EXPECT_EQ (preset ("MY PAD"), nullptr);
    for (auto* p : header().presetList)
        EXPECT_NE (p->name, "MY PAD");

    // No current preset and no earlier save-as name: save sends an empty name, which writes nothing.
    ASSERT_EQ (manager().currentPreset.load(), nullptr);
    header().savePreset();
    // My Pad was the only user file, so an empty folder shows nothing was written.
    EXPECT_TRUE (Folders::userPresets().findChildFiles (juce::File::findFiles, false).isEmpty());
}

// Deleting the preset the sound came from leaves the sound and no preset: the header shows it as an
// unsaved sound, the USER folder's panel counts what is left, and only SAVE AS can save it now.
TEST_F (HeaderPresetActions, DeletingTheCurrentPresetLeavesAnUnsavedSoundWithNoPreset)
{
    // A second user preset, so the USER panel counts 2 before the delete and 1 after.
    ASSERT_TRUE (manager().savePreset ("Soft Keys", { "keys" }));
    // The header's list is refreshed by hand because this save bypassed the browser.
    header().setPresetList (manager().getFilteredPresets());

    auto* userFolder = manager().userDirectory;
    ASSERT_NE (userFolder, nullptr);
    EXPECT_TRUE (clickRow (browser().directoryList, browser().directoryModel.indexOfItem (userFolder)));
    EXPECT_TRUE (clickRow (browser().presetList, browser().presetModel.indexOfItem (preset ("MY PAD"))));
    ASSERT_EQ (manager().currentPreset.load(), preset ("MY PAD"));
    editor().timerCallback();
    EXPECT_EQ (header().presetNameButton.getButtonText(), "MY PAD");
    EXPECT_EQ (browser().packInfoView.countLabel.getText(), "2 presets");
    EXPECT_TRUE (browser().saveButton.isEnabled());
    EXPECT_TRUE (browser().deleteButton.isEnabled());
    // The sound before the delete, compared afterwards to show that deleting does not change
    // parameters.
    const auto sound = parameterValues();

    clickCentre (browser().deleteButton);
    clickCentre (browser().confirmDialog.confirmButton);
    editor().timerCallback();

    EXPECT_FALSE (Folders::userPresets().getChildFile ("My Pad.qmprs").exists());
    EXPECT_EQ (manager().currentPreset.load(), nullptr);
    // With no preset left, the tick shows the default name starred as unsaved. SAVE and DELETE
    // turn off, and no row stays selected.
    EXPECT_EQ (header().presetNameButton.getButtonText(), "*DEFAULT");
    EXPECT_EQ (browser().packInfoView.countLabel.getText(), "1 preset");
    EXPECT_FALSE (browser().saveButton.isEnabled());
    EXPECT_FALSE (browser().deleteButton.isEnabled());
    EXPECT_EQ (browser().presetList.getNumSelectedRows(), 0);
    EXPECT_EQ (parameterValues(), sound) << "the sound itself does not change";

    // SAVE AS still saves the sound, which makes the new preset current again.
    EXPECT_TRUE (browser().saveAsButton.isEnabled());
    clickCentre (browser().saveAsButton);
    browser().saveAsDialog.nameField.setText ("Rescued", true);
    uitest::pumpMessagesFor (30);
    clickCentre (browser().saveAsDialog.saveButton);
    EXPECT_TRUE (Folders::userPresets().getChildFile ("Rescued.qmprs").existsAsFile());
    ASSERT_NE (preset ("RESCUED"), nullptr);
    EXPECT_EQ (manager().currentPreset.load(), preset ("RESCUED"));
    EXPECT_TRUE (browser().saveButton.isEnabled());
    EXPECT_TRUE (browser().deleteButton.isEnabled());
    EXPECT_EQ (browser().packInfoView.countLabel.getText(), "2 presets");
}

TEST_F (HeaderPresetActions, StarIsInTheSettingsFileBeforeTheBrowserCloses)
{
    clickCentre (header().presetNameButton);
    ASSERT_TRUE (browser().isVisible());

    // The row's own button is the star. Clicking it marks the preset favourite while the browser
    // stays open.
    auto* row = dynamic_cast<BrowserListBoxItem*> (browser().presetList.getComponentForRowNumber (browser().presetModel.indexOfItem (preset ("MY PAD"))));
    ASSERT_NE (row, nullptr);
    clickCentre (row->button);
    ASSERT_TRUE (preset ("MY PAD")->favourite);
    EXPECT_TRUE (browser().isVisible());
    // The favourites entry, folder then name, is in the settings file at once, before the browser
    // closes.
    EXPECT_TRUE (createSettingsFile()->getValue ("favorites").contains ("USER/MY PAD"));

    // Closing reloads the favourites from the file; the star stays.
    clickCentre (header().presetNameButton);
    EXPECT_FALSE (browser().isVisible());
    EXPECT_TRUE (preset ("MY PAD")->favourite);
}

TEST_F (HeaderPresetActions, DiceThenOneUndoRestoresEveryParameterAndRedoRollsAgain)
{
    // Starts from an empty history, so the single undo step below can only be the roll.
    plugin->processor->undoManager.clearUndoHistory();
    const auto before = parameterValues();

    clickCentre (header().diceButton);
    const auto rolled = parameterValues();
    EXPECT_NE (rolled, before);
    // The parameter tree records the roll when it next copies the parameters in.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([&] { return plugin->processor->undoManager.canUndo(); }));
    uitest::pumpMessagesFor (50);

    // The tick brings the undo and redo buttons' enabled state up to date with the history; a
    // click on a disabled button would be ignored.
    editor().timerCallback();
    ASSERT_TRUE (header().undoButton.isEnabled());
    clickCentre (header().undoButton);
    // One undo puts every parameter back at once, and redo then restores exactly the rolled
    // values.
    EXPECT_EQ (parameterValues(), before);

    editor().timerCallback();
    ASSERT_TRUE (header().redoButton.isEnabled());
    clickCentre (header().redoButton);
    EXPECT_EQ (parameterValues(), rolled);
}

TEST_F (HeaderPresetActions, UndoAndRedoWithAnEmptyHistoryDoNothing)
{
    plugin->processor->undoManager.clearUndoHistory();
    const auto before = parameterValues();
    editor().timerCallback();
    EXPECT_FALSE (header().undoButton.isEnabled());
    EXPECT_FALSE (header().redoButton.isEnabled());

    // Called directly rather than through the disabled buttons, showing that the editor itself
    // changes nothing with an empty history.
    editor().undo();
    editor().redo();
    EXPECT_EQ (parameterValues(), before);
}

// ---- The real fetcher against a server on this machine's loopback address ----

namespace
{
// Accepts one connection on 127.0.0.1, keeps the request line, then answers with the given bytes
// or, with none, holds the connection open without answering until it is stopped.
class LoopbackServer
{
public:
    explicit LoopbackServer (juce::String answer) : reply (std::move (answer))
    {
        // Port 0 lets the system choose a free port, read back through port(). listening records
        // whether the listener came up, and the serving thread starts at once.
        listening = socket.createListener (0, "127.0.0.1");
        worker = std::thread ([this] { serve(); });
    }

    ~LoopbackServer()
    {
        // Signals first so serve's waits end, then closes the socket to end a pending accept, then
        // joins.
        stop.signal();
        socket.close();
        worker.join();
    }

    int port() const { return socket.getBoundPort(); }

    bool listening = false;
    // Manual-reset and signalled once a client connects; the cancel test waits on it before
    // cancelling.
    juce::WaitableEvent accepted { true };
    std::mutex lock;
    juce::String requestLine;

private:
    void serve()
    {
        // Serves a single connection, then the thread ends.
        std::unique_ptr<juce::StreamingSocket> client (socket.waitForNextConnection());
        if (client == nullptr)
            return;
        accepted.signal();
        char buffer[2048] {};
        // Waits up to 2000 ms for data, then reads once, at most 2047 bytes so the zeroed buffer
        // keeps a terminator. Only the request line up to the first CRLF is kept.
        if (client->waitUntilReady (true, 2000) == 1)
        {
            const int read = client->read (buffer, (int) sizeof (buffer) - 1, false);
            std::lock_guard<std::mutex> guard (lock);
            requestLine = juce::String (buffer, (size_t) std::max (0, read)).upToFirstOccurrenceOf ("\r\n", false, false);
        }
        // An empty reply means holding the connection open without answering until stop or 10 s.
        // Otherwise the whole reply is written.
        if (reply.isEmpty())
            stop.wait (10000);
        else
            client->write (reply.toRawUTF8(), (int) reply.getNumBytesAsUTF8());
        // A short pause before the client socket is closed, so the fetcher can read the reply.
        stop.wait (200);
    }

    juce::String reply;
    juce::StreamingSocket socket;
    juce::WaitableEvent stop { true };
    std::thread worker;
};
} // namespace

TEST (HeaderUpdateCheckThreads, RealFetcherReadsStatusAndTheFirstKilobyte)
{
    // 3005 characters, well above maxBodyBytes, so the body must come back cut to exactly that
    // length and still begin with the version.
    const juce::String body = "1.5.0" + juce::String::repeatedString ("x", 3000);
    LoopbackServer server ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + juce::String (body.length())
                           + "\r\nConnection: close\r\n\r\n" + body);
    ASSERT_TRUE (server.listening);

    WebUpdateFetcher fetcher;
    const auto response = fetcher.fetch (
        juce::URL ("http://127.0.0.1:" + juce::String (server.port()) + "/LICENSES/version.php").withParameter ("product_identifier", "tndrqlmr"));
    EXPECT_EQ (response.status, 200);
    EXPECT_EQ (response.body.length(), WebUpdateFetcher::maxBodyBytes);
    EXPECT_TRUE (response.body.startsWith ("1.5.0xxx"));
    // The cut body, which begins with 1.5.0, is still read as offering a newer version.
    EXPECT_TRUE (UpdateCheck::offersNewerVersion (response.status, response.body));

    std::lock_guard<std::mutex> guard (server.lock);
    // The server saw a plain HTTP/1.1 GET with the identifier as its query parameter.
    EXPECT_EQ (server.requestLine, "GET /LICENSES/version.php?product_identifier=tndrqlmr HTTP/1.1");
}

// A server that accepts and never answers: a cancel ends the request long before its time-out.
TEST (HeaderUpdateCheckThreads, RealFetcherReturnsSoonAfterACancel)
{
    // An empty reply: the server accepts the connection and never answers.
    LoopbackServer server ({});
    ASSERT_TRUE (server.listening);

    WebUpdateFetcher fetcher;
    std::atomic<bool> returned { false };
    UpdateResponse response { -1, {} };
    // The fetch runs on its own thread because it blocks until cancelled.
    std::thread request ([&] {
        response = fetcher.fetch (juce::URL ("http://127.0.0.1:" + juce::String (server.port()) + "/LICENSES/version.php"));
        returned = true;
    });
    // Cancelling only after the connection is accepted makes sure the request is really waiting on
    // the server.
    ASSERT_TRUE (server.accepted.wait (3000));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    fetcher.cancel();
    request.join();
    EXPECT_TRUE (returned.load());
    // Returning within half of timeOutMs shows the cancel ended the request, not the time-out.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, WebUpdateFetcher::timeOutMs / 2.0);
    EXPECT_NE (response.status, 200);

    // Once cancelled, a fetcher asks nothing more.
    EXPECT_EQ (fetcher.fetch (juce::URL ("http://127.0.0.1:" + juce::String (server.port()) + "/")).status, 0);
}
