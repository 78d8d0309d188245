/*
 * Builds the preset model's objects and the helpers around them. Each preset adds itself to its
 * directory's list when built and removes itself when destroyed, so a directory's list follows the
 * presets that name it. A directory takes its name either from its kind or from the last component
 * of its folder path. The free functions derive preset names from file paths, give the sort orders
 * for presets and directories, and find the factory and user folders below a base folder, creating
 * them where needed.
 */
#include "PresetModel.h"

#include <algorithm>
#include <utility>

namespace
{
const juce::String kFavourites ("FAVOURITES");
const juce::String kMakerFolder ("TANDRO");
const juce::String kProductFolder ("Tandro Quillmoor 2");

// Takes the later of '/' and the platform separator, so a path written with forward slashes still
// splits on Windows. It returns -1 when neither occurs, so callers that add 1 start at index 0.
int lastSeparator (const juce::String& path)
{
    return std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar (juce::File::getSeparatorChar()));
}

// Descends from base into the maker, product and (when not empty) sub-folder, making each level.
juce::String folderBelow (const juce::File& base, const juce::String& subFolder)
{
    // The levels are walked in order, and the first one that cannot be made ends the walk with an
    // empty string rather than a partial path.
    juce::StringArray levels { kMakerFolder, kProductFolder };
    if (subFolder.isNotEmpty())
        levels.add (subFolder);

    auto folder = base;
    for (const auto& level : levels)
    {
        folder = folder.getChildFile (level);
        if (! ensureFolderExists (folder.getFullPathName()))
            return {};
    }
    return folder.getFullPathName();
}
} // namespace

PresetObject::PresetObject (juce::String n) : name (std::move (n)) {}

Preset::Preset (juce::String n, PresetDirectory* d, std::vector<juce::String> extraDirectoryNames, std::vector<juce::String> c)
    : PresetObject (std::move (n)), directory (d), categories (std::move (c))
{
    // "ALL" always comes first, so every preset passes the "ALL" filter; the extra names follow in
    // the given order.
    directoryNames.push_back ("ALL");
    directoryNames.insert (directoryNames.end(), extraDirectoryNames.begin(), extraDirectoryNames.end());
    // With a null directory there is no registration, and the destructor's removal is skipped as
    // well.
    if (directory != nullptr)
        directory->presets.push_back (this);
}

Preset::Preset (juce::String file, juce::String n, PresetDirectory* userDirectory, std::vector<juce::String> c)
    : Preset (std::move (n), userDirectory, { "USER" }, std::move (c))
{
    // The delegated constructor has already set kind Default and registered with the directory;
    // only kind and path are changed here.
    kind = PresetKind::User;
    path = std::move (file);
}

Preset::Preset (juce::String file, juce::String n, PresetDirectory* pack, std::vector<juce::String> extraDirectoryNames,
                std::vector<juce::String> c)
    : Preset (std::move (n), pack, std::move (extraDirectoryNames), std::move (c))
{
    kind = PresetKind::Factory;
    path = std::move (file);
}

Preset::~Preset()
{
    if (directory != nullptr)
    {
        auto& list = directory->presets;
        // Erase-remove drops every copy of this pointer, so the directory keeps no pointer to a
        // destroyed preset.
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }
    directoryNames.clear();
    categories.clear();
}

void Preset::setFavourite (bool b)
{
    favourite = b;
    // Two calls with true add "FAVOURITES" twice; a single false removes every copy.
    if (b)
        directoryNames.push_back (kFavourites);
    else
        directoryNames.erase (std::remove (directoryNames.begin(), directoryNames.end(), kFavourites), directoryNames.end());
}

PresetDirectory::PresetDirectory (int kind, juce::String n) : PresetObject (std::move (n))
{
    isDirectory = 1;
    packInfo.kind = kind;
    // The name argument survives only for kinds other than All, User and Favourites.
    if (kind == DirectoryKind::All)
        name = "ALL";
    else if (kind == DirectoryKind::User)
        name = "USER";
    else if (kind == DirectoryKind::Favourites)
        name = kFavourites;
}

PresetDirectory::PresetDirectory (juce::String folderPath)
    : PresetObject (folderPath.substring (lastSeparator (folderPath) + 1).toUpperCase())
{
    isDirectory = 1;
    packInfo.kind = DirectoryKind::Pack;
    path = std::move (folderPath);
}

juce::String presetNameFromPath (const juce::String& path)
{
    const int s = lastSeparator (path);
    const int d = path.lastIndexOfChar ('.');
    // Example: for "/a/b/Pad.one.xml", s is 4 and d is 12, which gives "PAD.ONE". For
    // "/a/.hidden", s + 1 equals d, so the whole ".HIDDEN" is kept.
    const auto name = s + 1 < d ? path.substring (s + 1, d) : path.substring (s + 1);
    return name.toUpperCase();
}

bool presetOrder (const Preset* a, const Preset* b)
{
    const bool aIsDefault = a->kind == PresetKind::Default;
    const bool bIsDefault = b->kind == PresetKind::Default;
    // "DEFAULT" comes before "ACID" even though D sorts after A; two Default presets fall through
    // to the name comparison.
    if (aIsDefault != bIsDefault)
        return aIsDefault;
    return a->name.compare (b->name) < 0;
}

bool directoryOrder (const PresetDirectory* a, const PresetDirectory* b)
{
    // The kind values 0 to 3 give ALL, USER, FAVOURITES, then the packs.
    if (a->packInfo.kind != b->packInfo.kind)
        return a->packInfo.kind < b->packInfo.kind;
    return a->name.compare (b->name) < 0;
}

juce::String factoryFolder (const juce::String& subFolder)
{
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An unset variable yields the empty default, which is not absolute, so it also falls back.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome) : juce::File ("~/.local/share");
    return folderBelow (base, subFolder);
}

juce::String userFolder (const juce::String& subFolder)
{
    return folderBelow (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), subFolder);
}

bool ensureFolderExists (const juce::String& path)
{
    // Relative paths are refused so nothing is created against the working directory; the empty
    // string that a failed folderBelow returns is refused here as well.
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File folder (path);
    // exists() is also true for a file, so a file at the path counts as success.
    if (folder.exists())
        return true;
    // createDirectory also makes any missing parent folders.
    return folder.createDirectory().wasOk();
}
