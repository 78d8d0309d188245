/*
 * Tests the pack information panel, fed from a folder built in memory with a chosen number of
 * presets. The panel's labels, image, link button and layout follow the folder passed to update().
 * The folder's web address decides whether the link button appears and what reaches the launcher.
 * A recorder replaces the real launcher, so every opening is captured as its argument list instead
 * of being started.
 */
#include "presets/PresetModel.h"
#include "support/UiMouse.h"
#include "ui/kit/WebPageOpener.h"
#include "ui/views/PresetPackInfoView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using uitest::clickCentre;
// A pack folder holding the given number of presets.
struct Pack
{
    // Each Preset is given the folder, and the count of 13 checked later, after one inserted null,
    // shows that it joins folder.presets.
    explicit Pack (int count) : folder ("/packs/Small Pack")
    {
        folder.packInfo.name = "Small Pack";
        folder.packInfo.description = "Twelve small sounds.";
        for (int i = 0; i < count; ++i)
            presets.push_back (std::make_unique<Preset> ("/packs/Small Pack/" + juce::String (i) + ".qmprs", "P" + juce::String (i),
                                                         &folder, std::vector<juce::String> { folder.name }, std::vector<juce::String>()));
    }
    // Declared first: the presets leave the folder's list as they go.
    PresetDirectory folder;
    std::vector<std::unique_ptr<Preset>> presets;
};

// Records what would have been started instead of starting it.
struct LaunchRecorder
{
    // The lambda captures this, so the recorder must outlive every opener that holds it; returning
    // true reports a successful start.
    WebPageOpener::Launcher launcher()
    {
        return [this] (const juce::StringArray& arguments) {
            launches.push_back (arguments);
            return true;
        };
    }
    std::vector<juce::StringArray> launches;
};
} // namespace

TEST (PresetBrowserPackPanel, ShowsTheFolderNameCountAndDescriptionWithoutChangingItsList)
{
    PresetPackInfoView panel;
    EXPECT_FALSE (panel.webLinkButton.isVisible()) << "nothing to open before the first folder";

    Pack pack (12);
    // A null entry at index 3; the count label still reads 12, so nulls are skipped while
    // counting.
    pack.folder.presets.insert (pack.folder.presets.begin() + 3, nullptr);
    panel.update (&pack.folder);
    EXPECT_EQ (panel.nameLabel.getText(), "Small Pack");
    EXPECT_EQ (panel.countLabel.getText(), "12 presets");
    EXPECT_EQ (panel.descriptionLabel.getText(), "Twelve small sounds.");
    EXPECT_EQ (pack.folder.presets.size(), 13u) << "the manager's list is only read";
    EXPECT_FALSE (panel.image.isVisible()) << "a pack without a picture";
    EXPECT_FALSE (panel.webLinkButton.isVisible()) << "a pack without a web address";

    Pack single (1);
    single.folder.image = juce::Image (juce::Image::ARGB, 8, 8, true);
    panel.update (&single.folder);
    // One preset takes the singular, and with an image set the picture is shown.
    EXPECT_EQ (panel.countLabel.getText(), "1 preset");
    EXPECT_TRUE (panel.image.isVisible());

    Pack empty (0);
    panel.update (&empty.folder);
    // With no presets the count label is blank rather than reading "0 presets".
    EXPECT_EQ (panel.countLabel.getText(), "");
}

TEST (PresetBrowserPackPanel, LayoutAt400By450)
{
    PresetPackInfoView panel;
    panel.setBounds (0, 0, 400, 450);
    EXPECT_EQ (panel.image.getBounds(), juce::Rectangle<int> (24, 24, 112, 112));
    // The 21 px link button sits in the image's bottom-right corner: 115 + 21 = 136 = 24 + 112.
    EXPECT_EQ (panel.webLinkButton.getBounds(), juce::Rectangle<int> (115, 115, 21, 21));
    // Name and count labels share a bottom edge at 142, where the description begins.
    EXPECT_EQ (panel.nameLabel.getBounds(), juce::Rectangle<int> (142, 20, 237, 122));
    EXPECT_EQ (panel.countLabel.getBounds(), juce::Rectangle<int> (142, 97, 237, 45));
    EXPECT_EQ (panel.descriptionLabel.getBounds(), juce::Rectangle<int> (20, 142, 360, 237));
    EXPECT_NEAR (panel.nameLabel.getFont().getHeight(), 40.5f, 0.01f);
    EXPECT_NEAR (panel.countLabel.getFont().getHeight(), 27.0f, 0.01f);
}

// Pack web addresses come from files: only plain http and https addresses with a host are opened,
// and the address reaches xdg-open as one argument, never through a shell.
TEST (PresetBrowserPackPanel, OnlySafeWebAddressesShowTheButtonAndReachTheLauncherAsOneArgument)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        { "https://example.com/packs/small", true },
        { "http://example.com", true },
        { "HTTPS://Example.com:8443/a-b_c~d?x=1&y=2#top", true },
        { "https://example.com/a\"b", false },
        { "https://example.com/$(touch${IFS}/tmp/pwned)", false },
        { "https://example.com/`id`", false },
        { "https://example.com/a b", false },
        { "https://example.com/a\\b", false },
        { "https://example.com/a'b", false },
        { "https://example.com/\x01", false },
        { "https://", false },
        { "https:///path", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        Pack pack (1);
        pack.folder.packInfo.webURL = juce::URL (juce::String (c.address));
        PresetPackInfoView panel;
        LaunchRecorder recorder;
        panel.webPageOpener.launcher = recorder.launcher();
        panel.setBounds (0, 0, 400, 450);
        panel.update (&pack.folder);

        EXPECT_EQ (panel.webLinkButton.isVisible(), c.opened) << c.address;
        // The button is clicked even when hidden; a refused address must still start nothing.
        clickCentre (panel.webLinkButton);
        // A second opener with the same launcher checks open() on its own, so an accepted address
        // is recorded twice.
        EXPECT_TRUE (WebPageOpener (recorder.launcher()).open (juce::String (c.address)) == c.opened) << c.address;

        if (c.opened)
        {
            ASSERT_EQ (recorder.launches.size(), 2u) << c.address;
            for (const auto& arguments : recorder.launches)
            {
                ASSERT_EQ (arguments.size(), 1) << c.address;
                // Each launch carries the whole address as its single argument, exactly as the URL
                // prints it.
                EXPECT_EQ (arguments[0], pack.folder.packInfo.webURL.toString (true));
            }
        }
        else
        {
            EXPECT_TRUE (recorder.launches.empty()) << c.address << " launched something";
        }
    }
}

TEST (PresetBrowserPackPanel, ARefusedAddressHidesTheButtonOfAnEarlierPack)
{
    PresetPackInfoView panel;
    LaunchRecorder recorder;
    panel.webPageOpener.launcher = recorder.launcher();

    Pack good (1), bad (1);
    good.folder.packInfo.webURL = juce::URL ("https://example.com/good");
    bad.folder.packInfo.webURL = juce::URL ("https://example.com/$(id)");
    panel.update (&good.folder);
    EXPECT_TRUE (panel.webLinkButton.isVisible());
    // update() re-checks each new address, so a refused one hides the button left visible by the
    // previous pack.
    panel.update (&bad.folder);
    EXPECT_FALSE (panel.webLinkButton.isVisible());
}
