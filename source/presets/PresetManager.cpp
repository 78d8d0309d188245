/*
 * Keeps the preset list and its directories: three fixed ones (All, Favourites, User) plus one per
 * factory pack folder. It scans factory and user preset files into Preset objects, loads, saves
 * and deletes presets through the parser and the delegate, and filters the list for display.
 * initialise must run first: it scans, inserts "DEFAULT", and starts a background task that queues
 * factory categories under checkLock; getFilteredPresets and sortPresets move them into the
 * presets. currentPreset, selectedPreset and the change flags are atomics, and listLock is taken
 * around the list changes made by scans and sorts. The derived manager adds sample data to each
 * load.
 */
#include "PresetManager.h"


#include <QuillmoorResources.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace
{
// How long the background check rests after each file, so that reading every factory preset never
// keeps a core busy.
constexpr auto kCheckInterval = std::chrono::milliseconds (4);

// A typed name is used as a file name in the user presets folder, never as a path.
bool isPlainFileName (const juce::String& name)
{
    // Rejects blank names, "..", and any path separator, so the name cannot leave the presets
    // folder.
    if (name.trim().isEmpty() || name.contains ("..") || name.containsAnyOf ("/\\"))
        return false;

    for (auto c = name.getCharPointer(); ! c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        // Control characters, including DEL, are refused as well.
        if (character < 0x20 || character == 0x7f)
            return false;
    }
    // createLegalFileName changes any character a file name cannot hold, so an unchanged name
    // contains none.
    return juce::File::createLegalFileName (name) == name;
}

// Writes the document beside the target under a name the scans skip, then moves it over the
// target: an existing preset is replaced only by a complete new one, and a failed write leaves
// nothing behind.
bool writeDocument (const juce::XmlElement& document, const juce::File& target)
{
    // The ".tmp" extension falls outside the preset wildcard, and getNonexistentChildFile picks a
    // name that no existing file uses.
    const auto temporary = target.getParentDirectory().getNonexistentChildFile (target.getFileNameWithoutExtension() + "_saving", ".tmp", false);
    // The TemporaryFile deletes its file when it goes out of scope unless that file has been moved
    // over the target, so every early return cleans up.
    juce::TemporaryFile file (target, temporary);
    {
        // The stream is closed at the end of this inner scope, before the file is moved.
        juce::FileOutputStream out (file.getFile());
        if (! out.openedOk())
            return false;
        document.writeTo (out);
        out.flush();
        // The status is checked after flush, so a write that fails at the end, such as on a full
        // disk, still fails the save.
        if (out.getStatus().failed())
            return false;
    }
    return file.overwriteTargetFileWithTemporary();
}

bool contains (const std::vector<juce::String>& list, const juce::String& text)
{
    return std::find (list.begin(), list.end(), text) != list.end();
}
} // namespace

PresetManager::PresetManager (std::string ext, std::string defaultName, PresetParser* p)
    : parser (p), extension (std::move (ext)), defaultPresetName (std::move (defaultName))
{
    // The order here is All, Favourites, User, so the last one pushed is the User directory.
    for (const int kind : { DirectoryKind::All, DirectoryKind::Favourites, DirectoryKind::User })
    {
        ownedDirectories.push_back (std::make_unique<PresetDirectory> (kind, juce::String()));
        directories.push_back (ownedDirectories.back().get());
    }
    userDirectory = directories.back();
}

PresetManager::~PresetManager()
{
    {
        // alive is changed under checkLock, so the task's wait predicate cannot miss it between
        // its check and its sleep.
        std::lock_guard<std::mutex> lock (checkLock);
        alive.store (false);
    }
    checkWake.notify_all();
    // The tasks read members of this object, so they must finish before anything is destroyed.
    for (auto& task : categoryTasks)
        if (task.valid())
            task.wait();

    // Presets leave their directories' lists as they go, so they go first.
    presets.clear();
    ownedDirectories.clear();
}

void PresetManager::initialise (PresetManagerDelegate* d, juce::ValueTree state)
{
    delegate = d;
    defaultState = std::move (state);
    // The sample store is attached before any preset loads, so the load of the default preset
    // below can deliver its sample.
    attachSampleStore (delegate != nullptr ? delegate->getSampleStore() : nullptr);

    // The order matters: factory packs first, then createDefaultPreset sorts them and puts
    // "DEFAULT" at the front, then user presets are added and everything is sorted again.
    scanFactoryPresets();
    createDefaultPreset();
    scanUserPresets (false);

    userDirectory->packInfo.name = "User Presets";
    userDirectory->packInfo.description = "Your own amazing presets!";
    // Decoded once for every instance in the process: it is the same picture for all of them.
    userDirectory->image = juce::ImageCache::getFromMemory (QuillmoorResources::UserPresets_png, QuillmoorResources::UserPresets_pngSize);

    if (! defaultPresetName.empty())
        selectPresetByName (juce::String (defaultPresetName), true);

    // The check starts after every scan, so the factory presets it lists are the ones now in the
    // list.
    startCategoryCheck();
}

juce::String PresetManager::wildcard() const
{
    return "*." + juce::String (extension);
}

void PresetManager::scanFactoryPresets()
{
    const auto folderPath = factoryFolder ("Presets");
    if (folderPath.isEmpty() || ! juce::File (folderPath).exists())
        return;

    for (const auto& packFolder : juce::File (folderPath).findChildFiles (juce::File::findDirectories, false, "*"))
    {
        // One directory per pack subfolder; loose files in the factory folder belong to no pack
        // and are not read.
        ownedDirectories.push_back (std::make_unique<PresetDirectory> (packFolder.getFullPathName()));
        auto* pack = ownedDirectories.back().get();
        {
            std::lock_guard<std::mutex> lock (listLock);
            directories.push_back (pack);
        }

        for (const auto& file : packFolder.findChildFiles (juce::File::findFiles, false, wildcard()))
            addFactoryPreset (file, pack);

        if (const auto info = packFolder.getChildFile ("packInfo.plist"); info.existsAsFile())
        {
            juce::XmlDocument document (info);
            pack->packInfo = parser->readPackInfo (&document);
        }
        if (const auto picture = packFolder.getChildFile ("packImage.png"); picture.existsAsFile())
            pack->image = juce::ImageFileFormat::loadFrom (picture);
    }
}

void PresetManager::addFactoryPreset (const juce::File& file, PresetDirectory* pack)
{
    // Categories come later, from the background check: the scan opens no factory file.
    auto preset = std::make_unique<Preset> (file.getFullPathName(), presetNameFromPath (file.getFullPathName()), pack,
                                            std::vector<juce::String> { pack->name }, std::vector<juce::String>());
    std::lock_guard<std::mutex> lock (listLock);
    presets.push_back (std::move (preset));
}

void PresetManager::createDefaultPreset()
{
    std::lock_guard<std::mutex> lock (listLock);
    std::sort (directories.begin(), directories.end(), directoryOrder);
    // Sorting happens before the insert below, so "DEFAULT" stays first until the list is next
    // sorted.
    std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b) { return presetOrder (a.get(), b.get()); });

    // "DEFAULT" is listed under "ALL" by its directory names only, not in the directory's own list.
    auto preset = std::make_unique<Preset> ("DEFAULT", nullptr, std::vector<juce::String>(), std::vector<juce::String>());
    // Its directory is whichever directory directoryOrder puts first.
    preset->directory = directories.front();
    presets.insert (presets.begin(), std::move (preset));
}

std::unique_ptr<Preset> PresetManager::makeUserPreset (const juce::File& file, const juce::String& name)
{
    juce::XmlDocument document (file);
    // User presets read their categories during the scan itself, unlike factory presets.
    return std::make_unique<Preset> (file.getFullPathName(), name, userDirectory, PresetParser::readCategories (&document));
}

void PresetManager::scanUserPresets (bool keepCurrent)
{
    // The current and selected presets, when they are user presets, are found again by their files.
    juce::String currentPath, selectedPath;
    std::vector<std::unique_ptr<Preset>> removed;
    {
        std::lock_guard<std::mutex> lock (listLock);
        // The stable partition moves user presets to the end and keeps the other presets in their
        // order.
        const auto firstUser = std::stable_partition (presets.begin(), presets.end(), [] (const auto& p) { return p->kind != PresetKind::User; });
        for (auto it = firstUser; it != presets.end(); ++it)
        {
            // No atomic may keep pointing at a preset that is about to be destroyed; its path is
            // remembered instead.
            if (it->get() == currentPreset.load())
            {
                currentPath = (*it)->path;
                currentPreset.store (nullptr);
            }
            if (it->get() == selectedPreset.load())
            {
                selectedPath = (*it)->path;
                selectedPreset.store (nullptr);
            }
            removed.push_back (std::move (*it));
        }
        // This drops the moved-from slots at the end of the list.
        presets.erase (firstUser, presets.end());
    }
    // No other thread can reach them now; they leave the "USER" directory here.
    removed.clear();

    const auto folderPath = userFolder ("Presets");
    if (folderPath.isEmpty() || ! juce::File (folderPath).exists())
        return;

    std::vector<std::unique_ptr<Preset>> found;
    juce::StringArray names;
    for (const auto& file : juce::File (folderPath).findChildFiles (juce::File::findFiles, false, wildcard()))
    {
        const auto name = presetNameFromPath (file.getFullPathName());
        // The names are kept so that a same-named file in the product folder is skipped below.
        names.add (name);
        found.push_back (makeUserPreset (file, name));
    }

    // Older user presets lie in the product folder itself; one in "Presets" wins over them.
    if (const auto productPath = userFolder ({}); productPath.isNotEmpty())
    {
        for (const auto& file : juce::File (productPath).findChildFiles (juce::File::findFiles, false, wildcard()))
        {
            const auto name = presetNameFromPath (file.getFullPathName());
            if (! names.contains (name))
                found.push_back (makeUserPreset (file, name));
        }
    }

    {
        std::lock_guard<std::mutex> lock (listLock);
        for (auto& preset : found)
            presets.push_back (std::move (preset));
        // The whole list is sorted again, so new user presets take their place among the others.
        std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b) { return presetOrder (a.get(), b.get()); });

        // With keepCurrent false, a current or selected user preset stays null after the rescan.
        if (keepCurrent)
        {
            if (currentPath.isNotEmpty())
                currentPreset.store (userPresetWithPath (currentPath));
            if (selectedPath.isNotEmpty())
                selectedPreset.store (userPresetWithPath (selectedPath));
        }
    }

    // Favourites are applied again because the user Preset objects are new.
    if (delegate != nullptr)
        delegate->loadFavourites();
}

Preset* PresetManager::userPresetWithPath (const juce::String& path) const
{
    for (const auto& p : presets)
        if (p->kind == PresetKind::User && p->path == path)
            return p.get();
    return nullptr;
}

bool PresetManager::loadPreset (Preset* preset)
{
    if (preset == nullptr || delegate == nullptr)
        return false;

    // The click is recorded as the selection even when that preset is already loaded.
    selectedPreset.store (preset);
    // Loading the current preset again does nothing and returns false.
    if (preset == currentPreset.load())
        return false;

    PresetData data;
    if (preset->kind == PresetKind::Default)
    {
        // The default preset is a copy of the state given at initialise, not a file.
        data.state = defaultState.createCopy();
    }
    else
    {
        juce::XmlDocument document { juce::File (preset->path) };
        data = parser->readPreset (defaultState, &document, delegate->getParameterList());
    }

    delegate->loadPresetState (data.state);
    // Loading reported every changed parameter as a change of the preset; it is not one.
    modified.store (false);
    headerRefresh.store (true);

    // Extras, such as sample data, are applied after the parameter state; the preset becomes
    // current only after both.
    applyPresetExtras (preset, data);
    currentPreset.store (preset);
    return true;
}

bool PresetManager::selectPresetByName (juce::String name, bool load)
{
    // Matching is done in upper case, so "default" finds a preset named "DEFAULT".
    const auto wanted = name.toUpperCase();
    Preset* found = nullptr;
    {
        std::lock_guard<std::mutex> lock (listLock);
        for (const auto& p : presets)
        {
            if (p->name == wanted)
            {
                found = p.get();
                break;
            }
        }
        if (found == nullptr)
            return false;

        // Without load, the preset is only marked as selected and current, and the header
        // refreshes only if the current preset changed.
        if (! load)
        {
            selectedPreset.store (found);
            if (currentPreset.exchange (found) != found)
                headerRefresh.store (true);
            return true;
        }
    }

    // Called after the lock is released, so reading the file and loading the state run without
    // holding listLock.
    loadPreset (found);
    return true;
}

std::vector<Preset*> PresetManager::getFilteredPresets()
{
    // Categories found by the background check are moved in first, so the filters see them.
    applyCheckedCategories();

    // With no directory selected, every preset listed under "ALL" matches.
    const auto directoryName = selectedDirectory != nullptr ? selectedDirectory->name : juce::String ("ALL");
    const auto search = searchText.toLowerCase();

    std::vector<Preset*> result;
    for (const auto& p : presets)
    {
        if (! contains (p->directoryNames, directoryName))
            continue;
        // An empty category selection accepts every preset; otherwise any one shared category is
        // enough.
        if (! selectedCategories.empty()
            && std::none_of (selectedCategories.begin(), selectedCategories.end(), [&] (const auto& c) { return contains (p->categories, c); }))
            continue;
        // The search is a case-insensitive substring match on the name.
        if (search.isNotEmpty() && ! p->name.toLowerCase().contains (search))
            continue;
        result.push_back (p.get());
    }
    return result;
}

juce::File PresetManager::userPresetFile (const juce::String& name) const
{
    const auto folderPath = userFolder ("Presets");
    // An empty File means no presets folder, and savePreset treats that as a failure.
    if (folderPath.isEmpty() || ! juce::File (folderPath).isDirectory())
        return {};

    // Names are compared in upper case: "my pad" replaces an existing "MY PAD" file.
    const juce::File folder (folderPath);
    const auto exact = folder.getChildFile (name + "." + juce::String (extension));
    if (exact.exists())
        return exact;

    const auto wanted = name.toUpperCase();
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, wildcard()))
        if (presetNameFromPath (file.getFullPathName()) == wanted)
            return file;
    // With no existing file of that name, this is the new file's path, which does not exist yet.
    return exact;
}

void PresetManager::deleteProductFolderCopy (const juce::String& name) const
{
    const auto productPath = userFolder ({});
    if (productPath.isEmpty())
        return;

    const auto wanted = name.toUpperCase();
    // Every file in the product folder with the same upper-case name is deleted.
    for (const auto& file : juce::File (productPath).findChildFiles (juce::File::findFiles, false, wildcard()))
        if (presetNameFromPath (file.getFullPathName()) == wanted)
            file.deleteFile();
}

bool PresetManager::savePreset (juce::String name, std::vector<juce::String> categories)
{
    if (delegate == nullptr || ! isPlainFileName (name))
        return false;

    const auto file = userPresetFile (name);
    if (file == juce::File())
        return false;

    // The parser builds the document from a copy of the current state; a null document fails the
    // save.
    const auto document = parser->writePreset (delegate->copyState(), delegate->getParameterList(), std::move (categories));
    if (document == nullptr || ! writeDocument (*document, file))
        return false;

    // The older copy in the product folder goes only once the new file is written, so that a failed
    // save loses nothing.
    deleteProductFolderCopy (name);
    // The rescan builds new user presets, and with keepCurrent false no user preset is current
    // afterwards.
    scanUserPresets (false);
    return true;
}

bool PresetManager::deletePreset (Preset* preset)
{
    // Only a user preset that is still in the list can be deleted; factory and default presets are
    // refused.
    if (preset == nullptr || preset->kind != PresetKind::User
        || std::none_of (presets.begin(), presets.end(), [preset] (const auto& p) { return p.get() == preset; }))
        return false;

    const juce::File file (preset->path);
    if (! file.existsAsFile() || ! file.deleteFile())
        return false;

    // The name is copied because the rescan below destroys the preset.
    const auto name = preset->name;
    if (currentPreset.load() == preset)
    {
        // The sound stays as it is, with no preset that holds it: the header shows it as unsaved.
        currentPreset.store (nullptr);
        modified.store (true);
        headerRefresh.store (true);
    }
    if (selectedPreset.load() == preset)
        selectedPreset.store (nullptr);

    deleteProductFolderCopy (name);
    // The deleted preset is no longer current or selected, so keepCurrent restores only the
    // others.
    scanUserPresets (true);
    // Favourites are written again, so the deleted preset drops out of the saved text.
    saveFavourites();
    return true;
}

void PresetManager::saveFavourites()
{
    if (delegate == nullptr)
        return;

    juce::String text;
    for (const auto& p : presets)
        if (p->favourite && p->directory != nullptr)
            text << p->directory->name << "/" << p->name << "\n";
    delegate->saveFavourites (text);
}

void PresetManager::applyFavourites (juce::String text)
{
    std::vector<std::pair<juce::String, juce::String>> pairs;
    // Quoted sections are not split, and a line that does not give exactly two parts is ignored.
    for (const auto& line : juce::StringArray::fromTokens (text, "\n", "\""))
    {
        const auto parts = juce::StringArray::fromTokens (line, "/", "\"");
        if (parts.size() == 2)
            pairs.emplace_back (parts[0], parts[1]);
    }

    for (const auto& p : presets)
    {
        // Every mark is cleared first, so presets missing from the text lose it.
        p->setFavourite (false);
        const auto listed = std::any_of (pairs.begin(), pairs.end(), [&] (const auto& pair) {
            return pair.second == p->name && p->directory != nullptr && pair.first == p->directory->name;
        });
        if (listed)
            p->setFavourite (true);
    }
}

void PresetManager::sortPresets()
{
    applyCheckedCategories();
    std::lock_guard<std::mutex> lock (listLock);
    std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b) { return presetOrder (a.get(), b.get()); });
}

juce::String PresetManager::getCurrentPresetName() const
{
    std::lock_guard<std::mutex> lock (listLock);
    if (const auto* p = currentPreset.load())
        return p->name;
    return {};
}

void PresetManager::startCategoryCheck()
{
    std::vector<juce::String> files;
    for (const auto& p : presets)
    {
        // User presets had their categories read by their scan.
        if (p->kind == PresetKind::Factory)
        {
            // Index i in checkedPresets matches files[i], and applyCheckedCategories relies on
            // this.
            checkedPresets.push_back (p.get());
            files.push_back (p->path);
        }
    }
    // The future is kept so that the destructor can wait for the task.
    categoryTasks.push_back (std::async (std::launch::async, [this, files = std::move (files)] { checkCategoriesTask (files); }));
}

void PresetManager::checkCategoriesTask (std::vector<juce::String> files)
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The task stops as soon as the destructor clears alive.
        if (! alive.load())
            return;

        juce::XmlDocument document { juce::File (files[i]) };
        auto categories = PresetParser::readCategories (&document);

        std::unique_lock<std::mutex> lock (checkLock);
        checkedCategories.emplace_back (i, std::move (categories));
        // wait_for returns true only when alive has gone false; otherwise it rests kCheckInterval,
        // so 500 files take at least 2 s of rests.
        if (checkWake.wait_for (lock, kCheckInterval, [this] { return ! alive.load(); }))
            return;
    }

    // listChanged tells readers that every factory preset now has its categories.
    if (! files.empty())
        listChanged.store (true);
    std::cout << "finished checking categories" << std::endl;
}

void PresetManager::applyCheckedCategories()
{
    std::vector<std::pair<size_t, std::vector<juce::String>>> ready;
    {
        std::lock_guard<std::mutex> lock (checkLock);
        // The swap takes the whole queue and leaves it empty, so checkLock is held only briefly.
        ready.swap (checkedCategories);
    }
    for (auto& [position, categories] : ready)
        checkedPresets[position]->categories = std::move (categories);
}

// This is the product's extension and default preset name, with its own parser.
QuillmoorPresetManager::QuillmoorPresetManager() : PresetManager ("qmprs", "Default", new QuillmoorPresetParser()) {}

void QuillmoorPresetManager::attachSampleStore (SampleStore* store)
{
    // Nothing is attached when there is no product parser or no store.
    if (auto* p = productParser(); p != nullptr && store != nullptr)
        p->sampleBufferAdapter.attach (store);
}

void QuillmoorPresetManager::applyPresetExtras (Preset*, const PresetData& data)
{
    auto* p = productParser();
    if (p == nullptr)
        return;

    const auto sample = data.extras.find (p->sampleDataKey);
    // A preset without a sample entry passes an empty text to loadSampleData.
    p->loadSampleData (sample != data.extras.end() ? sample->second : juce::String());
}

bool QuillmoorPresetManager::importSampleFile (const juce::File& file)
{
    auto* p = productParser();
    // Ownership of the reader passes on; createReaderFor returns null when no registered format
    // can read the file.
    return p != nullptr && p->sampleBufferAdapter.loadFromReader (std::unique_ptr<juce::AudioFormatReader> (p->formatManager.createReaderFor (file)));
}

void QuillmoorPresetManager::setSampleView (SampleViewTarget* container)
{
    if (auto* p = productParser())
        p->sampleBufferAdapter.setView (container);
}

