/*
 * Unit tests for the preset model: how a display name is derived from a file path, how Preset
 * objects join the PresetDirectory they are given and leave it when destroyed, and how the
 * favourite flag edits a preset's directory names. They also pin the sort orders presetOrder and
 * directoryOrder. The last two tests use the PresetFolderTest fixture to check that the folder
 * helpers create directories, and that they fail where a plain file blocks the path.
 */
#include "presets/PresetModel.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Collects the name member of each pointed-to object in input order, so a sorted vector of presets
// or directories can be compared against one expected list; any T with a name field works.
template <typename T>
std::vector<juce::String> namesOf (const std::vector<T*>& objects)
{
    std::vector<juce::String> names;
    for (const auto* o : objects)
        names.push_back (o->name);
    return names;
}
} // namespace

TEST (PresetModel, NamesComeFromTheFileNameUpperCased)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The cases show the rule: only the last extension is dropped and the rest is upper-cased, so
    // "bass.soft.qmprs" gives "BASS.SOFT". A file named only ".qmprs" counts as having no
    // extension and keeps its whole name. A dot in a folder name has no effect, and a bare file
    // name with no folder works too.
    for (const auto& c : { Case { "/presets/Warm Pad.qmprs", "WARM PAD" },
                           Case { "/presets/bass.soft.qmprs", "BASS.SOFT" },
                           Case { "/presets/Lead.Synth.qmprs", "LEAD.SYNTH" },
                           Case { "/presets/.qmprs", ".QMPRS" },
                           Case { "/pre.sets/plain", "PLAIN" },
                           Case { "no folder.qmprs", "NO FOLDER" } })
    {
        // One loop covers every case, so the trace tags each failure with the path that caused it.
        SCOPED_TRACE (c.path);
        EXPECT_EQ (presetNameFromPath (juce::String::fromUTF8 (c.path)), juce::String::fromUTF8 (c.name));
    }
}

TEST (PresetModel, PresetsJoinTheirDirectoryAndLeaveItWhenDeleted)
{
    // The User constructor's second argument does not set the name, which is "USER" here. The
    // path-only constructor makes a Pack whose name is the last path component upper-cased.
    PresetDirectory user (DirectoryKind::User, "ignored");
    PresetDirectory pack (juce::String ("/factory/Presets/Analog"));
    EXPECT_EQ (user.name, "USER");
    EXPECT_EQ (user.isDirectory, 1);
    EXPECT_EQ (pack.name, "ANALOG");
    EXPECT_EQ (pack.packInfo.kind, DirectoryKind::Pack);
    EXPECT_EQ (pack.path, "/factory/Presets/Analog");

    // Constructing a Preset with a directory appends it to that directory's presets. Its
    // directoryNames start with "ALL" followed by the directory's name, and its kind follows the
    // directory: a User directory gives User, a pack gives Factory.
    auto mine = std::make_unique<Preset> ("/docs/My Pad.qmprs", "MY PAD", &user, std::vector<juce::String> { "pad" });
    auto warm = std::make_unique<Preset> ("/factory/Presets/Analog/Warm.qmprs", "WARM", &pack, std::vector<juce::String> { "ANALOG" },
                                          std::vector<juce::String>());
    EXPECT_EQ (mine->kind, PresetKind::User);
    EXPECT_EQ (mine->directoryNames, (std::vector<juce::String> { "ALL", "USER" }));
    EXPECT_EQ (mine->categories, (std::vector<juce::String> { "pad" }));
    EXPECT_EQ (mine->path, "/docs/My Pad.qmprs");
    EXPECT_EQ (warm->kind, PresetKind::Factory);
    EXPECT_EQ (warm->directoryNames, (std::vector<juce::String> { "ALL", "ANALOG" }));
    EXPECT_EQ (user.presets, (std::vector<Preset*> { mine.get() }));
    EXPECT_EQ (pack.presets, (std::vector<Preset*> { warm.get() }));

    // Destroying a preset removes it from its own directory only, so the pack's list still holds
    // its one entry.
    mine.reset();
    EXPECT_TRUE (user.presets.empty());
    EXPECT_EQ (pack.presets.size(), 1u);
}

TEST (PresetModel, FavouriteFlagAddsOneEntryPerCallAndRemovesThemAll)
{
    PresetDirectory user (DirectoryKind::User, {});
    Preset preset ("/docs/A.qmprs", "A", &user, {});
    // Each setFavourite (true) appends another "FAVOURITES" entry, so two calls give two copies. A
    // single setFavourite (false) removes every copy and restores the original two names.
    preset.setFavourite (true);
    preset.setFavourite (true);
    EXPECT_TRUE (preset.favourite);
    EXPECT_EQ (std::count (preset.directoryNames.begin(), preset.directoryNames.end(), "FAVOURITES"), 2);

    preset.setFavourite (false);
    EXPECT_FALSE (preset.favourite);
    EXPECT_EQ (preset.directoryNames, (std::vector<juce::String> { "ALL", "USER" }));
}

TEST (PresetModel, DefaultSortsFirstAndNamesByCodePoint)
{
    PresetDirectory all (DirectoryKind::All, {});
    std::vector<std::unique_ptr<Preset>> owned;
    // These presets have no directory. The expected order shows names compared by code point:
    // upper case (65 to 90) before "a" (97), and the accented capital after both.
    for (const auto* name : { "ZED", "a", "AAA", "B", "Éclair" })
        owned.push_back (std::make_unique<Preset> ("/x/" + juce::String::fromUTF8 (name) + ".qmprs", juce::String::fromUTF8 (name), nullptr,
                                                   std::vector<juce::String>()));
    // This constructor takes no path; the preset named DEFAULT sorts first even though "AAA" would
    // precede it by code point.
    owned.push_back (std::make_unique<Preset> ("DEFAULT", nullptr, std::vector<juce::String>(), std::vector<juce::String>()));

    std::vector<Preset*> presets;
    for (auto& p : owned)
        presets.push_back (p.get());
    std::sort (presets.begin(), presets.end(), presetOrder);
    EXPECT_EQ (namesOf (presets), (std::vector<juce::String> { "DEFAULT", "AAA", "B", "ZED", "a", juce::String::fromUTF8 ("Éclair") }));
}

TEST (PresetModel, DirectoriesSortByKindThenName)
{
    // The list is shuffled on purpose: kind decides first (All, User, Favourites, then packs) and
    // name only breaks ties within a kind. So a pack named "user" sorts among the packs rather
    // than beside the User directory.
    PresetDirectory zed (juce::String ("/f/Zed"));
    PresetDirectory favourites (DirectoryKind::Favourites, {});
    PresetDirectory userPack (juce::String ("/f/user"));
    PresetDirectory all (DirectoryKind::All, {});
    PresetDirectory analog (juce::String ("/f/Analog"));
    PresetDirectory user (DirectoryKind::User, {});

    std::vector<PresetDirectory*> directories { &zed, &favourites, &userPack, &all, &analog, &user };
    std::sort (directories.begin(), directories.end(), directoryOrder);
    EXPECT_EQ (namesOf (directories), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "ANALOG", "USER", "ZED" }));
    EXPECT_EQ (directories[4], &userPack) << "a pack named user sorts with the packs";
}

TEST_F (PresetFolderTest, FoldersAreMadeLevelByLevelBelowTheDocumentsAndDataFolders)
{
    // The helpers return full paths and create every missing level on the way. An empty subfolder
    // name gives the product folder itself.
    const auto userPresets = userFolder ("Presets");
    EXPECT_EQ (userPresets, PresetFolders::userPresets().getFullPathName());
    EXPECT_TRUE (juce::File (userPresets).isDirectory());
    EXPECT_EQ (userFolder ({}), PresetFolders::productFolder().getFullPathName());

    const auto factory = factoryFolder ("Presets");
    EXPECT_EQ (factory, PresetFolders::factoryPresets().getFullPathName());
    EXPECT_TRUE (juce::File (factory).isDirectory());
}

TEST_F (PresetFolderTest, AFileInTheWayCountsAsExistingButNothingCanBeMadeBelowIt)
{
    // A plain file is put where the product folder should be under documents, so no folder can be
    // created below it.
    const auto maker = PresetFolders::documents().getChildFile ("TANDRO");
    ASSERT_TRUE (PresetFolders::documents().createDirectory());
    ASSERT_TRUE (maker.replaceWithText ("not a folder"));

    // Any existing path counts, even a file, but a child of a file and an empty path both fail.
    // userFolder then returns an empty string and the blocking file is left in place.
    EXPECT_TRUE (ensureFolderExists (maker.getFullPathName()));
    EXPECT_FALSE (ensureFolderExists (maker.getChildFile ("below").getFullPathName()));
    EXPECT_FALSE (ensureFolderExists ({}));
    EXPECT_EQ (userFolder ("Presets"), juce::String());
    EXPECT_TRUE (maker.existsAsFile());
}
