#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The objects the preset lists show: presets and directories. The preset manager creates, owns,
// sorts and deletes all of them on the message thread; the editor and the browser read them there.

// Values of Preset::kind.
namespace PresetKind
{
constexpr int User = 1;    // a file in the user folders
constexpr int Default = 2; // "DEFAULT": the default state, no file
constexpr int Factory = 4; // a file in a pack folder
} // namespace PresetKind

// Values of PackInfo::kind, which is also the directory's kind.
namespace DirectoryKind
{
constexpr int All = 0;
constexpr int User = 1;
constexpr int Favourites = 2;
constexpr int Pack = 3;
} // namespace DirectoryKind

// What is known of a directory as a pack, from its "packInfo.plist".
struct PackInfo
{
    int kind = DirectoryKind::Pack;
    juce::String name;
    juce::String description;
    // The pack's "WebURL"; the text is empty when the pack names none. Check it before opening it.
    juce::URL webURL;
};

class PresetObject
{
public:
    explicit PresetObject (juce::String name);
    virtual ~PresetObject() = default;

    PresetObject (const PresetObject&) = delete;
    PresetObject& operator= (const PresetObject&) = delete;

    // Upper case for presets and packs.
    juce::String name;
    // 0 for a Preset, 1 for a PresetDirectory.
    int isDirectory = 0;
    // The preset's file or the pack's folder; empty for "DEFAULT" and the pseudo-folders.
    juce::String path;
};

class PresetDirectory;

class Preset : public PresetObject
{
public:
    // A preset of kind Default, listed under "ALL" and the extra directory names. It appends itself
    // to the directory's presets; with a null directory it is in no directory's list.
    Preset (juce::String name, PresetDirectory* directory, std::vector<juce::String> extraDirectoryNames,
            std::vector<juce::String> categories);
    // A user preset of the "USER" directory.
    Preset (juce::String file, juce::String name, PresetDirectory* userDirectory, std::vector<juce::String> categories);
    // A factory preset of a pack.
    Preset (juce::String file, juce::String name, PresetDirectory* pack, std::vector<juce::String> extraDirectoryNames,
            std::vector<juce::String> categories);
    // Leaves its directory's presets.
    ~Preset() override;

    // Sets the flag and the preset's "FAVOURITES" membership; saves nothing.
    void setFavourite (bool favourite);

    int kind = PresetKind::Default;
    // Not owned: "USER", the pack, or "ALL" for "DEFAULT".
    PresetDirectory* directory = nullptr;
    bool favourite = false;
    // Every directory that lists the preset; directory filtering tests this list.
    std::vector<juce::String> directoryNames;
    // Lower case, in file order.
    std::vector<juce::String> categories;
};

class PresetDirectory : public PresetObject
{
public:
    // A pseudo-folder: kinds All, User and Favourites take the names "ALL", "USER", "FAVOURITES".
    PresetDirectory (int kind, juce::String name);
    // A pack: named after the folder's last path component, upper-cased.
    explicit PresetDirectory (juce::String folderPath);

    PackInfo packInfo;
    // The pack's picture, or the built-in one of "USER"; null for the others.
    juce::Image image;
    // Not owned, in order of creation.
    std::vector<Preset*> presets;
};

// A preset's name from the full path of its file: the text between the last path separator and the
// last dot (the whole file name when no dot follows the separator's next character), upper-cased.
juce::String presetNameFromPath (const juce::String& path);

// "DEFAULT" first, then by name, comparing code points.
bool presetOrder (const Preset* a, const Preset* b);
// By kind ("ALL", "USER", "FAVOURITES", packs), then by name.
bool directoryOrder (const PresetDirectory* a, const PresetDirectory* b);

// The factory folder ($XDG_DATA_HOME, else ~/.local/share, then "TANDRO/Tandro Quillmoor 2") and
// its sub-folder, created level by level; empty when a level cannot be created.
juce::String factoryFolder (const juce::String& subFolder);
// The same below the user's documents folder; an empty sub-folder gives the product folder.
juce::String userFolder (const juce::String& subFolder);
// True when something exists at the path or a folder (with its parents) could be made there.
bool ensureFolderExists (const juce::String& path);
