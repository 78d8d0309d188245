#pragma once

#include "PresetModel.h"
#include "PresetParser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ParameterList;
class SampleStore;
class SampleViewTarget;

// The processor's side of the preset manager.
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;
    // Makes the tree the plug-in's parameter state, synchronously.
    virtual void loadPresetState (juce::ValueTree state) = 0;
    // Stores the favourites text in the settings file and writes it at once.
    virtual void saveFavourites (juce::String text) = 0;
    // Reads the favourites text again and, when it is not empty, applies it.
    virtual void loadFavourites() = 0;
    virtual ParameterList* getParameterList() = 0;
    // A deep copy of the current parameter state.
    virtual juce::ValueTree copyState() = 0;
    // The sample that presets carry, or null when the plug-in plays none.
    virtual SampleStore* getSampleStore() = 0;
};

// The single owner of the preset lists: scans the factory packs and the user folders, creates
// "DEFAULT", loads, saves and deletes presets, filters the list for the browser, keeps the
// favourites and raises the flags the editor polls.
//
// Threads. The message thread does everything that changes the lists. Host state calls
// (selectPresetByName without loading, getCurrentPresetName) may come from another thread: they and
// every change of the list or of a preset's lifetime take listLock, so such a call never sees a
// preset being deleted; the current and selected presets are atomic. The background category check
// holds no preset at all: it reads copies of the factory files' paths and hands what it read back
// through a small queue, which the message thread applies to the presets. The audio thread only
// reads the flags.
class PresetManager
{
public:
    // Takes ownership of the parser. The extension is given without its dot.
    PresetManager (std::string extension, std::string defaultPresetName, PresetParser* parser);
    // Stops the background check first and waits for the file it is reading.
    virtual ~PresetManager();

    PresetManager (const PresetManager&) = delete;
    PresetManager& operator= (const PresetManager&) = delete;

    // Scans the folders, creates "DEFAULT", loads the default preset and starts the background
    // category check. Once, on the message thread.
    void initialise (PresetManagerDelegate* delegate, juce::ValueTree defaultState);

    // Loads a preset into the plug-in; false for null and for the current preset. A file that is
    // missing or unreadable loads the default state.
    virtual bool loadPreset (Preset* preset);
    virtual void attachSampleStore (SampleStore*) {}
    // What travels with a preset besides its parameters.
    virtual void applyPresetExtras (Preset*, const PresetData&) {}

    // The first preset named name (upper-cased): loaded, or with load false made current without
    // loading. False when none matches. Without loading, any thread; with it, the message thread.
    bool selectPresetByName (juce::String name, bool load);

    // The presets of the selected directory that have a selected category and whose name holds the
    // search text, in list order.
    std::vector<Preset*> getFilteredPresets();

    // Writes the current state as the user preset of that name and rescans the user presets. The
    // name must be a plain file name: not empty, no path separator, no "..", nothing that a legal
    // file name would lose. A user preset of the same name in any case is replaced in place. False
    // when the name is refused or the file cannot be written; nothing is left behind then.
    bool savePreset (juce::String name, std::vector<juce::String> categories);

    // Deletes a user preset's file (and a copy of the same name in the product folder), rescans
    // and saves the favourites. The current preset stays current unless it was the one deleted; then
    // there is none, the sound counts as modified and the header is asked to show it so.
    bool deletePreset (Preset* preset);

    // Hands the favourites text ("DIRECTORY/NAME" lines) to the delegate.
    void saveFavourites();
    // Replaces every preset's favourite flag by what the text says.
    void applyFavourites (juce::String text);

    // Puts the list back in preset order; the deferred re-sort. Message thread.
    void sortPresets();

    // The current preset's name; empty when there is none. Any thread.
    juce::String getCurrentPresetName() const;

    // The plug-in's parameters differ from the current preset.
    std::atomic<bool> modified { false };
    // The header must show the current preset's name again.
    std::atomic<bool> headerRefresh { true };
    // The editor must fetch the filtered list again.
    std::atomic<bool> listChanged { false };
    // The list must be sorted again and the favourites reloaded, on the message thread.
    std::atomic<bool> needsSort { true };

    // The "USER" directory, also in directories.
    PresetDirectory* userDirectory = nullptr;
    // "ALL", "USER", "FAVOURITES", then the packs by name. Owned.
    std::vector<PresetDirectory*> directories;

    // The filter, set by the editor: lower-case categories, search text, directory (null: "ALL").
    std::vector<juce::String> selectedCategories;
    juce::String searchText;
    PresetObject* selectedDirectory = nullptr;

    // The preset last loaded or selected; null at first and after its deletion.
    std::atomic<Preset*> currentPreset { nullptr };
    // The preset most recently asked to load (or selected without loading).
    std::atomic<Preset*> selectedPreset { nullptr };

    std::unique_ptr<PresetParser> parser;

protected:
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    const std::string extension;
    const std::string defaultPresetName;

private:
    void scanFactoryPresets();
    void addFactoryPreset (const juce::File& file, PresetDirectory* pack);
    void createDefaultPreset();
    // Makes new objects of the user presets. With keepCurrent, a current or selected user preset is
    // followed to its new object; otherwise it becomes null, as the preset object it was is gone.
    void scanUserPresets (bool keepCurrent);
    std::unique_ptr<Preset> makeUserPreset (const juce::File& file, const juce::String& name);
    juce::File userPresetFile (const juce::String& name) const;
    void deleteProductFolderCopy (const juce::String& name) const;
    juce::String wildcard() const;

    void startCategoryCheck();
    void checkCategoriesTask (std::vector<juce::String> files);
    void applyCheckedCategories();
    // The user preset now listed with this file, or null. Under listLock or on the message thread.
    Preset* userPresetWithPath (const juce::String& path) const;

    // Owned presets, in preset order after every scan and sort.
    std::vector<std::unique_ptr<Preset>> presets;
    std::vector<std::unique_ptr<PresetDirectory>> ownedDirectories;
    mutable std::mutex listLock;

    // The factory presets the background check reads, by position; they live as long as the
    // manager. The check queues (position, categories) under checkLock.
    std::vector<Preset*> checkedPresets;
    std::vector<std::pair<size_t, std::vector<juce::String>>> checkedCategories;
    std::mutex checkLock;
    std::condition_variable checkWake;
    std::atomic<bool> alive { true };
    std::vector<std::future<void>> categoryTasks;
};

// The product's manager: presets carry the sample.
class QuillmoorPresetManager : public PresetManager
{
public:
    QuillmoorPresetManager();

    // The parser's sample adapter writes the delegate's sample from now on.
    void attachSampleStore (SampleStore* store) override;
    // Loads the preset's sample, or the built-in one when it has none.
    void applyPresetExtras (Preset* preset, const PresetData& data) override;

    // Makes an audio file the sample (a finished recording); returns whether the sample changed. A
    // file that no format can read leaves the sample as it was.
    bool importSampleFile (const juce::File& file);
    // The editor's sample view, or null when the editor closes.
    void setSampleView (SampleViewTarget* container);

    QuillmoorPresetParser& getParser() noexcept { return static_cast<QuillmoorPresetParser&> (*parser); }

private:
    QuillmoorPresetParser* productParser() const noexcept { return dynamic_cast<QuillmoorPresetParser*> (parser.get()); }
};
