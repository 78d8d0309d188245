/*
 * Tests for the preset manager, run against a whole processor the way a host drives it. Each test
 * writes preset files, pack folders or settings through PresetFolders, then builds a Plugin, which
 * scans the folders as it is constructed, and checks the list, the filters, save, load and delete,
 * favourites, bad files and failed writes. Plugin adds helpers that read parameters in plain
 * units, read the sample's shape, and find presets and directories by name. Save and delete rescan
 * the folders and can replace Preset objects, so tests look a preset up again after each such call
 * rather than keeping its pointer.
 */
#include "presets/SettingsFile.h"
#include "processor/ParameterIds.h"
#include "support/PresetFolders.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace
{
using Strings = std::vector<juce::String>;
namespace Folders = PresetFolders;

// Keeps the order of the given list, so tests compare both which presets are listed and how they
// are sorted.
Strings namesOf (const std::vector<Preset*>& presets)
{
    Strings names;
    for (const auto* p : presets)
        names.push_back (p->name);
    return names;
}

// One plug-in instance as a host drives it, with the preset manager at hand.
struct Plugin : ProcessorHarness
{
    // Unchecked downcast: the processor's preset manager must be the plug-in's own manager type
    // for any helper below to work.
    QuillmoorPresetManager& manager() { return static_cast<QuillmoorPresetManager&> (*processor->presetManager); }

    // Converts the parameter's normalised value back to plain units, so it compares directly with
    // the plain values that setParameter takes.
    float plain (const char* id)
    {
        auto* p = processor->valueTreeState->getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // A plain value as its host parameter holds it: on the parameter's grid of normalised positions.
    float snapped (const char* id, float plainValue)
    {
        // A round trip through the normalised position gives the plain value the parameter can
        // actually hold, so a test can compare plain() with an exact float equality instead of a
        // tolerance.
        auto* p = processor->valueTreeState->getParameter (id);
        return p->convertFrom0to1 (p->convertTo0to1 (plainValue));
    }

    float snappedDefault (const char* id, int index)
    {
        // The default comes from the kernel's parameter list by index and is snapped the same way,
        // so it equals plain() after the parameter is reset to its default.
        return snapped (id, processor->kernel->getParameterList()->getParameter (index)->defaultValue);
    }

    // Every preset, whatever the filter.
    std::vector<Preset*> allPresets()
    {
        auto& m = manager();
        // Each exchange saves one filter field and clears it; no directory, no categories and no
        // search text list every preset, as the first filtering case shows.
        const auto directory = std::exchange (m.selectedDirectory, nullptr);
        const auto categories = std::exchange (m.selectedCategories, {});
        const auto search = std::exchange (m.searchText, {});
        auto presets = m.getFilteredPresets();
        // Puts the caller's filter back, so a test that set its own filter sees it unchanged after
        // this call.
        m.selectedDirectory = directory;
        m.selectedCategories = categories;
        m.searchText = search;
        return presets;
    }

    Preset* preset (const juce::String& name)
    {
        // First exact match; listed names are upper case, so callers look up "MY PAD" after saving
        // "my pad". Returns nullptr when no preset has that name.
        for (auto* p : allPresets())
            if (p->name == name)
                return p;
        return nullptr;
    }

    PresetDirectory* directory (const juce::String& name)
    {
        // Directory names are upper case too, e.g. a pack folder "Analog" is found as "ANALOG".
        for (auto* d : manager().directories)
            if (d->name == name)
                return d;
        return nullptr;
    }

    SampleBuffer sample()
    {
        SampleBuffer copy;
        // The buffer is only reachable inside the read callback, so it is assigned to a local that
        // the caller can inspect afterwards.
        static_cast<QuillmoorDSPKernel&> (*processor->kernel).sampleStore.read ([&] (const SampleBuffer& s) { copy = s; });
        return copy;
    }

    bool hasBuiltInSample()
    {
        const auto s = sample();
        // Recognised by length, rate and channel count alone, not by its content.
        return s.length == 88200 && s.sampleRate == 44100.0 && s.numChannels == 2;
    }

    // A mono ramp of 1,000 frames at 48 kHz, told from the built-in sample at a glance.
    void loadOwnSample()
    {
        // Each frame is i/1000 - 0.5, so frame 0 is -0.5 and frame 999 is 0.499; all three of
        // length, rate and channel count differ from the built-in sample.
        loadSample (1000, [] (size_t i) { return (float) i / 1000.0f - 0.5f; }, 48000.0, 1);
    }

    bool hasOwnSample()
    {
        const auto s = sample();
        return s.length == 1000 && s.sampleRate == 48000.0 && s.numChannels == 1;
    }

    // Waits for the background category check to hand its results over.
    bool waitForCategoryCheck()
    {
        // Polls every 5 ms, up to 2000 times, which is about ten seconds before giving up.
        for (int i = 0; i < 2000 && ! manager().listChanged.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        // Exchange both reports the flag and clears it, so a later wait only succeeds on a new
        // hand-over; it returns false after a timeout.
        return manager().listChanged.exchange (false);
    }
};

// Every file below a folder, by path.
std::set<juce::String> filesBelow (const juce::File& folder)
{
    std::set<juce::String> files;
    // Recursive, files and folders alike, by full path; comparing two such sets shows that nothing
    // was created or removed anywhere below the folder.
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        files.insert (f.getFullPathName());
    return files;
}

juce::String storedFavourites()
{
    // The text saveFavourites writes is read back from the settings file under the key
    // "favorites".
    return createSettingsFile()->getValue ("favorites");
}

void writeFactoryPack (const juce::String& pack, std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> presets)
{
    // Each preset goes to the factory folder as <pack>/<name>.qmprs with a body naming its
    // categories; presets with an empty list get a body with no categories.
    for (const auto& [name, categories] : presets)
        Folders::writePresetFile (Folders::factoryPresets().getChildFile (pack).getChildFile (juce::String (name) + ".qmprs"),
                                  Folders::categoriesBody (categories));
}

// An empty subclass of the folder fixture, so these tests get a suite name of their own.
class PresetManagerTest : public PresetFolderTest
{
};
} // namespace

TEST_F (PresetManagerTest, AFreshRootListsOnlyDefaultUnderThePseudoFolders)
{
    Plugin plugin;
    auto& manager = plugin.manager();

    EXPECT_TRUE (Folders::userPresets().isDirectory());
    EXPECT_TRUE (Folders::factoryPresets().isDirectory());

    // DEFAULT is listed even when both preset folders are empty.
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT" }));
    Strings directories;
    for (const auto* d : manager.directories)
        directories.push_back (d->name);
    // The three pseudo-folders come first and in this order, with USER at index 1.
    EXPECT_EQ (directories, (Strings { "ALL", "USER", "FAVOURITES" }));
    EXPECT_EQ (manager.userDirectory, manager.directories[1]);
    EXPECT_EQ (manager.userDirectory->packInfo.name, "User Presets");
    EXPECT_EQ (manager.userDirectory->packInfo.description, "Your own amazing presets!");
    // The user folder carries a 480 by 480 picture while ALL has none.
    EXPECT_EQ (manager.userDirectory->image.getWidth(), 480);
    EXPECT_EQ (manager.userDirectory->image.getHeight(), 480);
    EXPECT_FALSE (manager.directories[0]->image.isValid());

    auto* current = manager.currentPreset.load();
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->name, "DEFAULT");
    // DEFAULT belongs to ALL by kind and directory, yet is not added to any directory's own list.
    EXPECT_EQ (current->kind, PresetKind::Default);
    EXPECT_EQ (current->directory, manager.directories[0]);
    EXPECT_EQ (current->directoryNames, (Strings { "ALL" }));
    EXPECT_TRUE (manager.directories[0]->presets.empty()) << "DEFAULT is not in its directory's own list";
    EXPECT_FALSE (manager.modified.load());
    EXPECT_TRUE (plugin.hasBuiltInSample());

    // The first audio block hands the re-sort to the message thread.
    EXPECT_TRUE (manager.needsSort.load());
    EXPECT_FALSE (manager.listChanged.load());
    // One block of 64 samples is enough to exercise the audio thread's part of the sort hand-over.
    plugin.render (64);
    EXPECT_TRUE (manager.needsSort.load()) << "the audio thread only raises the task";
    // Only running the pending message-thread tasks performs the sort, which clears needsSort and
    // raises listChanged for the list's viewers.
    plugin.processor->messageThreadTasks.runPending();
    EXPECT_FALSE (manager.needsSort.load());
    EXPECT_TRUE (manager.listChanged.load());
}

// A sample is rounded to the file's 24 bits by its first save; from then on every save and restore,
// of the host state or of a preset file, gives it back bit for bit, so that a project saved and
// reopened many times keeps its sample.
TEST_F (PresetManagerTest, ASampleSavedAndRestoredManyTimesStaysTheSame)
{
    using Channels = std::vector<std::vector<float>>;
    // Copies every channel into plain vectors, so whole samples compare exactly with ==.
    const auto samplesOf = [] (Plugin& plugin) {
        Channels channels;
        static_cast<QuillmoorDSPKernel&> (*plugin.processor->kernel).sampleStore.read ([&] (const SampleBuffer& s) {
            for (int c = 0; c < s.numChannels; ++c)
                channels.emplace_back (s.channels[c], s.channels[c] + s.length);
        });
        return channels;
    };
    struct Shape
    {
        const char* what;
        int channels;
        // Shapes with no function leave the Plugin on its built-in sample.
        std::function<float (size_t)> value; // none: the built-in sample
    };
    constexpr size_t frames = 4410;
    // The square reaches exactly +1 and -1, and the ramp runs from -1 at frame 0 to +1 at frame
    // 4409, so full scale is exercised where clamping and wrapping would differ.
    const Shape shapes[] = {
        { "built-in sample", 2, {} },
        { "full-scale square", 2, [] (size_t i) { return (i / 50) % 2 == 0 ? 1.0f : -1.0f; } },
        { "ramp from -1 to +1", 1, [] (size_t i) { return -1.0f + 2.0f * (float) i / (float) (frames - 1); } },
        { "loud sine", 2, [] (size_t i) { return 0.97f * std::sin (0.013f * (float) i); } },
    };
    // The tolerance for the first save: the comment above allows each value to move by at most one
    // step when it is rounded to 24 bits.
    constexpr float step = 1.0f / 8388608.0f;

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        Plugin plugin;
        if (shape.value)
            plugin.loadSample (frames, shape.value, 44100.0, shape.channels);
        const auto original = samplesOf (plugin);

        // Host state.
        juce::MemoryBlock state;
        plugin.processor->getStateInformation (state);
        Channels firstRestored;
        juce::MemoryBlock firstSaved;
        // Cycle 0 records the first restore and the state saved after it; cycles 1 to 4 must
        // reproduce both exactly.
        for (int cycle = 0; cycle < 5; ++cycle)
        {
            // Restore, read the sample, then save again, so each cycle feeds the next with its own
            // saved state.
            plugin.processor->setStateInformation (state.getData(), (int) state.getSize());
            const auto restored = samplesOf (plugin);
            plugin.processor->getStateInformation (state);
            if (cycle == 0)
            {
                firstRestored = restored;
                firstSaved = state;
                continue;
            }
            // ASSERT_EQ on vectors of floats compares every value exactly, which is the
            // bit-for-bit claim.
            ASSERT_EQ (restored, firstRestored) << "cycle " << cycle;
            ASSERT_EQ (state, firstSaved) << "cycle " << cycle;
        }

        // The first save keeps every value within one step, full scale clamped rather than wrapped.
        ASSERT_EQ (firstRestored.size(), original.size());
        // Compares the first restore with the sample as loaded, channel by channel and frame by
        // frame.
        for (size_t c = 0; c < original.size(); ++c)
        {
            ASSERT_EQ (firstRestored[c].size(), original[c].size());
            for (size_t i = 0; i < original[c].size(); ++i)
                ASSERT_NEAR (firstRestored[c][i], original[c][i], step) << c << "/" << i;
        }

        // A preset file, saved, loaded and saved again.
        ASSERT_TRUE (plugin.manager().savePreset ("Cycle", {}));
        const auto file = Folders::userPresets().getChildFile ("Cycle.qmprs");
        juce::MemoryBlock firstFile;
        ASSERT_TRUE (file.loadFileAsData (firstFile));
        for (int cycle = 1; cycle < 5; ++cycle)
        {
            // Another preset in between, so that the saved one is loaded from its file again.
            if (plugin.manager().currentPreset.load() != plugin.preset ("DEFAULT"))
            {
                ASSERT_TRUE (plugin.manager().loadPreset (plugin.preset ("DEFAULT")));
            }
            // The saved preset is listed in upper case as CYCLE.
            ASSERT_TRUE (plugin.manager().loadPreset (plugin.preset ("CYCLE")));
            ASSERT_EQ (samplesOf (plugin), firstRestored) << "cycle " << cycle;
            ASSERT_TRUE (plugin.manager().savePreset ("Cycle", {}));
            juce::MemoryBlock saved;
            ASSERT_TRUE (file.loadFileAsData (saved));
            // The file written after a load must match the first file byte for byte.
            ASSERT_EQ (saved, firstFile) << "cycle " << cycle;
        }
        // Removed so that the next shape's fresh Plugin does not find a leftover Cycle preset.
        file.deleteFile();
    }
}

TEST_F (PresetManagerTest, SaveRescanLoadAndDeleteAUserPreset)
{
    Plugin plugin;
    auto& manager = plugin.manager();
    plugin.setParameter ("FilterCutoff", 1234.0f);
    // The value as the parameter holds it after snapping, which is what the file should record.
    const auto cutoff = plugin.plain ("FilterCutoff");
    ASSERT_TRUE (manager.savePreset ("my pad", { "Bass" }));

    const auto file = Folders::userPresets().getChildFile ("my pad.qmprs");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n"));
    // The category typed as "Bass" is stored in lower case.
    EXPECT_TRUE (text.contains ("<key>Categories</key>\r\n    <array>\r\n      <string>bass</string>"));
    EXPECT_TRUE (text.contains ("<key>sample_data</key>"));
    // The cutoff is written with two decimals, matching juce::String (cutoff, 2).
    EXPECT_TRUE (text.contains ("<key>FilterCutoff</key>\r\n    <real>" + juce::String (cutoff, 2) + "</real>"));
    EXPECT_EQ (Folders::userPresets().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";

    // The saved name is listed upper case and the file keeps the case it was typed in.
    auto* mine = plugin.preset ("MY PAD");
    ASSERT_NE (mine, nullptr);
    EXPECT_EQ (mine->kind, PresetKind::User);
    EXPECT_EQ (mine->path, file.getFullPathName());
    EXPECT_EQ (mine->directory, manager.userDirectory);
    EXPECT_EQ (mine->categories, (Strings { "bass" }));
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT", "MY PAD" }));

    plugin.setParameter ("FilterCutoff", 5000.0f);
    // A parameter change after saving marks the preset modified.
    ASSERT_TRUE (manager.modified.load());
    // Cleared here so the check after the load shows that selectPresetByName raised it.
    manager.headerRefresh.store (false);
    ASSERT_TRUE (manager.selectPresetByName ("my pad", true));
    EXPECT_NEAR (plugin.plain ("FilterCutoff"), cutoff, 0.01f);
    EXPECT_FALSE (manager.modified.load()) << "loading changed parameters but is no change of the preset";
    EXPECT_TRUE (manager.headerRefresh.load());
    EXPECT_EQ (manager.currentPreset.load(), mine);
    EXPECT_EQ (manager.getCurrentPresetName(), "MY PAD");

    plugin.setParameter ("FilterCutoff", 999.0f);
    EXPECT_FALSE (manager.loadPreset (mine)) << "the current preset is not loaded again";
    // A refused load leaves the parameter at the user's edit, snapped.
    EXPECT_FLOAT_EQ (plugin.plain ("FilterCutoff"), plugin.snapped ("FilterCutoff", 999.0f));
    EXPECT_TRUE (manager.modified.load());
    EXPECT_FALSE (manager.loadPreset (nullptr));

    ASSERT_TRUE (manager.deletePreset (mine));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT" }));
    // The list is rescanned without the deleted file.
    EXPECT_EQ (manager.currentPreset.load(), nullptr) << "the deleted preset was the current one";
    EXPECT_TRUE (manager.userDirectory->presets.empty());
    // Once deleted, the name cannot be selected.
    EXPECT_FALSE (manager.selectPresetByName ("MY PAD", true));
}

TEST_F (PresetManagerTest, DeletingAnotherPresetLeavesTheCurrentOneCurrent)
{
    Plugin plugin;
    auto& manager = plugin.manager();
    ASSERT_TRUE (manager.savePreset ("Keep", {}));
    ASSERT_TRUE (manager.savePreset ("Drop", {}));
    ASSERT_TRUE (manager.selectPresetByName ("KEEP", true));

    // Deleting rescans, so the current and selected pointers must now point at the rescan's object
    // for Keep, not at a stale one.
    ASSERT_TRUE (manager.deletePreset (plugin.preset ("DROP")));
    ASSERT_NE (manager.currentPreset.load(), nullptr);
    EXPECT_EQ (manager.currentPreset.load(), plugin.preset ("KEEP")) << "the rescan's new object of the same file";
    EXPECT_EQ (manager.selectedPreset.load(), plugin.preset ("KEEP"));

    // DEFAULT is made current so that Keep can be deleted while not current.
    ASSERT_TRUE (manager.selectPresetByName ("DEFAULT", true));
    ASSERT_TRUE (manager.deletePreset (plugin.preset ("KEEP")));
    EXPECT_EQ (manager.getCurrentPresetName(), "DEFAULT");

    EXPECT_FALSE (manager.deletePreset (plugin.preset ("DEFAULT"))) << "only user presets are deleted";
    // A null preset is refused, like a load of nullptr.
    EXPECT_FALSE (manager.deletePreset (nullptr));
}

TEST_F (PresetManagerTest, EveryParameterAndTheSampleSurviveAWriteAndARead)
{
    Plugin source;
    const auto& parameters = source.processor->getParameters();
    // (i * 37 + 11) % 101 / 100 gives each parameter its own normalised value in 0 to 1; for
    // example parameters 0, 1 and 2 get 0.11, 0.48 and 0.85.
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost ((float) ((i * 37 + 11) % 101) / 100.0f);
    // Record is held at zero before the values are read and saved.
    source.setParameter ("Record", 0.0f);
    source.loadOwnSample();
    const auto written = source.sample();
    std::vector<float> expected;
    for (auto* p : parameters)
        expected.push_back (static_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (p->getValue()));
    ASSERT_TRUE (source.manager().savePreset ("Round Trip", { "Keys" }));

    // A second instance starts on the built-in sample and finds the file by its own scan; the
    // lower-case name still selects it.
    Plugin target;
    ASSERT_TRUE (target.hasBuiltInSample());
    ASSERT_TRUE (target.manager().selectPresetByName ("round trip", true));

    const auto& restored = target.processor->getParameters();
    for (int i = 0; i < restored.size(); ++i)
    {
        auto* p = static_cast<juce::RangedAudioParameter*> (restored[i]);
        SCOPED_TRACE (p->getParameterID());
        // Relative tolerance with a floor: 1e-5 for values up to magnitude 1, 1e-5 times the value
        // above that, e.g. 0.2 for 20000.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), expected[(size_t) i], 1e-5f * std::max (1.0f, std::abs (expected[(size_t) i])));
    }

    const auto read = target.sample();
    ASSERT_TRUE (target.hasOwnSample());
    // Only channel 0 is compared; the own sample is mono.
    for (uint64_t i = 0; i < read.length; ++i)
        ASSERT_NEAR (read.channels[0][i], written.channels[0][i], 1.0f / 8388608.0f) << "frame " << i;
}

TEST_F (PresetManagerTest, BadPresetFilesLoadDefaultsOrKeepTheCurrentSample)
{
    // A valid base64 WAV of the own sample, built by a throwaway instance through the parser's
    // adapter, is used in the cases that carry sample data.
    const juce::String wav = [] {
        Plugin p;
        p.loadOwnSample();
        return juce::String (p.manager().getParser().sampleBufferAdapter.exportBase64Wav());
    }();

    enum class Values { Defaults, FileValues };
    enum class Sample { BuiltIn, Kept };
    struct Case
    {
        const char* what;
        juce::String text;
        Values values;
        Sample sample;
    };
    // A body with a cutoff of 640 and a sustain of 0.5, which the FileValues cases expect to see
    // applied.
    const juce::String valid ("<key>FilterCutoff</key><real>640</real><key>AmpSustain</key><real>0.5</real>");
    auto plist = [] (const juce::String& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; };
    // Files that cannot be parsed at all give defaults; any file whose keys can be read applies
    // them whatever its root names. Without a sample_data key the built-in sample is loaded, while
    // sample data that does not decode to audio keeps the current sample.
    const std::vector<Case> cases {
        { "not XML", "this is not a preset", Values::Defaults, Sample::BuiltIn },
        { "empty file", "", Values::Defaults, Sample::BuiltIn },
        { "root without child", "<plist version=\"1.0\"/>", Values::Defaults, Sample::BuiltIn },
        { "cut short", plist (valid).upToLastOccurrenceOf ("0.5", false, false), Values::Defaults, Sample::BuiltIn },
        { "other root names", "<settings><values>" + valid + "</values></settings>", Values::FileValues, Sample::BuiltIn },
        { "non-numeric and nan values", plist (valid + "<key>Volume</key><real>loud</real><key>Glide</key><real>nan</real>"),
          Values::FileValues, Sample::BuiltIn },
        { "unknown keys", plist ("<key>FromAnotherVersion</key><real>3</real><key>Colour</key><string>red</string>" + valid),
          Values::FileValues, Sample::BuiltIn },
        { "corrupt base64", plist ("<key>sample_data</key><string>@@not base64@@</string>" + valid), Values::FileValues, Sample::Kept },
        { "base64 cut short", plist ("<key>sample_data</key><string>" + wav.substring (0, wav.length() / 2) + "</string>" + valid),
          Values::FileValues, Sample::Kept },
        { "base64 of no audio", plist ("<key>sample_data</key><string>aGVsbG8gd29ybGQ=</string>" + valid), Values::FileValues, Sample::Kept },
        { "own sample", plist ("<key>sample_data</key><string>" + wav + "</string>" + valid), Values::FileValues, Sample::Kept },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from empty folders, so only Bad.qmprs is scanned.
        Folders::clear();
        const auto bad = Folders::userPresets().getChildFile ("Bad.qmprs");
        ASSERT_TRUE (Folders::userPresets().createDirectory());
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before the check; no byte-order mark or line-ending conversion is added.
        juce::FileOutputStream (bad).writeText (c.text, false, false, nullptr);
        ASSERT_TRUE (bad.existsAsFile());

        // The instance is created after the file exists, so its scan lists BAD.
        Plugin plugin;
        plugin.setParameter ("FilterCutoff", 777.0f);
        plugin.setParameter ("Volume", -20.0f);
        plugin.setParameter ("Glide", 1.0f);
        // Parameters and sample are moved away from their defaults first, so the checks can tell a
        // reset from a value that was kept.
        plugin.loadOwnSample();
        ASSERT_TRUE (plugin.manager().selectPresetByName ("BAD", true));

        EXPECT_EQ (plugin.manager().getCurrentPresetName(), "BAD");
        EXPECT_FALSE (plugin.manager().modified.load());
        // No case supplies a usable Volume or Glide, so these show that loading resets every
        // parameter the file does not set.
        EXPECT_FLOAT_EQ (plugin.plain ("Volume"), plugin.snappedDefault ("Volume", ParameterIds::Volume));
        EXPECT_FLOAT_EQ (plugin.plain ("Glide"), plugin.snappedDefault ("Glide", ParameterIds::Glide));
        if (c.values == Values::Defaults)
        {
            EXPECT_FLOAT_EQ (plugin.plain ("FilterCutoff"), plugin.snappedDefault ("FilterCutoff", ParameterIds::FilterCutoff));
            EXPECT_FLOAT_EQ (plugin.plain ("AmpSustain"), plugin.snappedDefault ("AmpSustain", ParameterIds::AmpSustain));
        }
        else
        {
            EXPECT_FLOAT_EQ (plugin.plain ("FilterCutoff"), plugin.snapped ("FilterCutoff", 640.0f));
            EXPECT_FLOAT_EQ (plugin.plain ("AmpSustain"), plugin.snapped ("AmpSustain", 0.5f));
        }
        EXPECT_TRUE (c.sample == Sample::BuiltIn ? plugin.hasBuiltInSample() : plugin.hasOwnSample());
    }
}

TEST_F (PresetManagerTest, APresetWhoseFileIsGoneLoadsTheDefaults)
{
    // Written before the instance is built, so the scan lists it, then deleted before it is
    // selected.
    Folders::writePresetFile (Folders::userPresets().getChildFile ("Gone.qmprs"), "<key>FilterCutoff</key><real>640</real>");
    Plugin plugin;
    plugin.setParameter ("FilterCutoff", 777.0f);
    plugin.loadOwnSample();
    ASSERT_TRUE (Folders::userPresets().getChildFile ("Gone.qmprs").deleteFile());

    ASSERT_TRUE (plugin.manager().selectPresetByName ("GONE", true));
    EXPECT_FLOAT_EQ (plugin.plain ("FilterCutoff"), plugin.snappedDefault ("FilterCutoff", ParameterIds::FilterCutoff));
    // A missing file still selects the preset by name, but loads the defaults and the built-in
    // sample.
    EXPECT_TRUE (plugin.hasBuiltInSample());
    EXPECT_EQ (plugin.manager().getCurrentPresetName(), "GONE");
}

TEST_F (PresetManagerTest, FilteringByDirectoryCategoriesAndSearchText)
{
    writeFactoryPack ("Analog", { { "Warm Pad", { "pad" } }, { "Deep Bass", { "bass" } }, { "Lead Pa", { "lead" } } });
    writeFactoryPack ("Keys", { { "Soft Pad", { "pad", "keys" } } });
    // User presets chosen so that "pa" matches at the start, inside and at the end of names.
    for (const auto& [name, category] : { std::pair { "Pa Lead", "lead" }, { "Sub Bass", "bass" }, { "Pad Stack", "pad" }, { "Spa Bass", "bass" } })
        Folders::writePresetFile (Folders::userPresets().getChildFile (juce::String (name) + ".qmprs"), Folders::categoriesBody ({ category }));

    Plugin plugin;
    auto& manager = plugin.manager();
    // Factory presets get their categories from the background check, so filtering by category
    // must wait for it.
    ASSERT_TRUE (plugin.waitForCategoryCheck());

    Strings directories;
    for (const auto* d : manager.directories)
        directories.push_back (d->name);
    EXPECT_EQ (directories, (Strings { "ALL", "USER", "FAVOURITES", "ANALOG", "KEYS" }));
    // The only favourite, checked by the FAVOURITES case.
    plugin.preset ("WARM PAD")->setFavourite (true);

    struct Case
    {
        const char* directory;
        Strings categories;
        const char* search;
        Strings expected;
    };
    const std::vector<Case> cases {
        { nullptr, {}, "", { "DEFAULT", "DEEP BASS", "LEAD PA", "PA LEAD", "PAD STACK", "SOFT PAD", "SPA BASS", "SUB BASS", "WARM PAD" } },
        { "ALL", { "pad" }, "", { "PAD STACK", "SOFT PAD", "WARM PAD" } },
        { "USER", { "bass", "lead" }, "pa", { "PA LEAD", "SPA BASS" } },
        { "USER", {}, "", { "PA LEAD", "PAD STACK", "SPA BASS", "SUB BASS" } },
        { "ANALOG", {}, "", { "DEEP BASS", "LEAD PA", "WARM PAD" } },
        { "KEYS", { "keys" }, "PAD", { "SOFT PAD" } },
        { "FAVOURITES", {}, "", { "WARM PAD" } },
        { nullptr, { "strings" }, "", {} },
        { nullptr, {}, "sTaCk", { "PAD STACK" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.directory != nullptr ? c.directory : "none") + " / " + c.search);
        // nullptr stands for no selected directory.
        manager.selectedDirectory = c.directory != nullptr ? plugin.directory (c.directory) : nullptr;
        manager.selectedCategories = c.categories;
        manager.searchText = c.search;
        EXPECT_EQ (namesOf (manager.getFilteredPresets()), c.expected);
    }
}

TEST_F (PresetManagerTest, PacksBringTheirInformationAndPicture)
{
    writeFactoryPack ("Analog", { { "Warm Pad", { "pad" } } });
    const auto pack = Folders::factoryPresets().getChildFile ("Analog");
    // A pack's name and description come from packInfo.plist in its folder.
    pack.getChildFile ("packInfo.plist")
        .replaceWithText ("<plist version=\"1.0\"><dict><key>PackName</key><string>Analog Dreams</string>"
                          "<key>PackDescription</key><string>Warm and round</string></dict></plist>");
    {
        // The block closes the output stream before the instance scans the folder for
        // packImage.png.
        juce::Image picture (juce::Image::ARGB, 32, 16, true);
        juce::FileOutputStream out (pack.getChildFile ("packImage.png"));
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    // A pack without info or picture still becomes a directory.
    writeFactoryPack ("Bare", { { "Plain", {} } });

    Plugin plugin;
    auto* analog = plugin.directory ("ANALOG");
    ASSERT_NE (analog, nullptr);
    EXPECT_EQ (analog->packInfo.kind, DirectoryKind::Pack);
    EXPECT_EQ (analog->packInfo.name, "Analog Dreams");
    EXPECT_EQ (analog->packInfo.description, "Warm and round");
    EXPECT_EQ (analog->image.getWidth(), 32);
    EXPECT_EQ (analog->path, pack.getFullPathName());
    EXPECT_EQ (analog->presets, (std::vector<Preset*> { plugin.preset ("WARM PAD") }));
    // A factory preset belongs to ALL and to its pack.
    EXPECT_EQ (plugin.preset ("WARM PAD")->directoryNames, (Strings { "ALL", "ANALOG" }));
    EXPECT_EQ (plugin.preset ("WARM PAD")->kind, PresetKind::Factory);

    auto* bare = plugin.directory ("BARE");
    ASSERT_NE (bare, nullptr);
    EXPECT_TRUE (bare->packInfo.name.isEmpty());
    EXPECT_FALSE (bare->image.isValid());

    plugin.setParameter ("FilterCutoff", 777.0f);
    // Factory presets select by name in any case, like user presets.
    ASSERT_TRUE (plugin.manager().selectPresetByName ("Warm Pad", true));
    EXPECT_EQ (plugin.manager().currentPreset.load(), plugin.preset ("WARM PAD"));
}

TEST_F (PresetManagerTest, FavouritesAreStoredAsDirectoryAndNameLinesAndComeBack)
{
    writeFactoryPack ("Analog", { { "Warm Pad", {} } });
    {
        Plugin plugin;
        auto& manager = plugin.manager();
        ASSERT_TRUE (manager.savePreset ("my pad", {}));
        ASSERT_TRUE (manager.savePreset ("other", {}));
        plugin.preset ("WARM PAD")->setFavourite (true);
        plugin.preset ("MY PAD")->setFavourite (true);
        // DEFAULT can be starred too; its line names ALL as its directory.
        plugin.preset ("DEFAULT")->setFavourite (true);
        manager.saveFavourites();
        // One DIRECTORY/NAME line per favourite, each ending in a newline, in the order presets
        // are listed.
        EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nUSER/MY PAD\nANALOG/WARM PAD\n") << "in list order";

        ASSERT_TRUE (manager.savePreset ("another", {}));
        EXPECT_TRUE (plugin.preset ("MY PAD")->favourite) << "the rescan's reload gives the new object its star back";

        ASSERT_TRUE (manager.deletePreset (plugin.preset ("OTHER")));
        // Deleting a preset that is not a favourite leaves the stored text as it was.
        EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nUSER/MY PAD\nANALOG/WARM PAD\n");
    }

    // A new instance reads the stored text and stars the same presets again.
    Plugin restarted;
    auto& manager = restarted.manager();
    manager.selectedDirectory = restarted.directory ("FAVOURITES");
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (Strings { "DEFAULT", "MY PAD", "WARM PAD" }));

    ASSERT_TRUE (manager.deletePreset (restarted.preset ("MY PAD")));
    // Deleting a favourite rewrites the stored text without its line.
    EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nANALOG/WARM PAD\n") << "a deleted favourite leaves the stored text";
}

TEST_F (PresetManagerTest, OnlyLinesOfExactlyTwoPartsAreApplied)
{
    Plugin plugin;
    auto& manager = plugin.manager();
    for (const auto* name : { "A", "B", "C" })
        ASSERT_TRUE (manager.savePreset (name, {}));

    plugin.preset ("C")->setFavourite (true);
    // Only USER/A is a line of exactly two non-empty parts that matches a listed preset; a single
    // part, three parts, an empty line, an empty directory and ANALOG/A, which names no listed
    // pack, are ignored.
    manager.applyFavourites ("USER/A\nB\nALL/B/C\n\nANALOG/A\n/C\n");
    EXPECT_TRUE (plugin.preset ("A")->favourite);
    EXPECT_FALSE (plugin.preset ("B")->favourite);
    EXPECT_FALSE (plugin.preset ("C")->favourite) << "the text replaces every flag";
    // A starred preset also belongs to FAVOURITES.
    EXPECT_EQ (plugin.preset ("A")->directoryNames, (Strings { "ALL", "USER", "FAVOURITES" }));

    plugin.preset ("B")->setFavourite (true);
    // Starring twice must not list the preset twice.
    plugin.preset ("B")->setFavourite (true);
    manager.selectedDirectory = plugin.directory ("FAVOURITES");
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (Strings { "A", "B" })) << "listed once however often starred";
}

TEST_F (PresetManagerTest, TypedNamesAreFileNamesNeverPaths)
{
    Plugin plugin;
    auto& manager = plugin.manager();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto before = filesBelow (home);

    // Empty and blank names, path parts, either separator, any "..", and characters such as ?, :,
    // tab and newline are all refused.
    for (const auto* name : { "", "   ", "../evil", "..", "a/b", "a\\b", "x..y", "/tmp/evil", "what?", "a:b", "tab\tname", "line\nbreak" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (manager.savePreset (name, {}));
        // A refused name creates nothing anywhere below the home folder.
        EXPECT_EQ (filesBelow (home), before);
    }
    EXPECT_FALSE (juce::File ("/tmp/evil.qmprs").exists());

    // A single dot inside a name is allowed.
    EXPECT_TRUE (manager.savePreset ("bass.soft", {}));
    EXPECT_TRUE (Folders::userPresets().getChildFile ("bass.soft.qmprs").existsAsFile());
    EXPECT_NE (plugin.preset ("BASS.SOFT"), nullptr);
}

TEST_F (PresetManagerTest, SaveReportsAFolderThatCannotBeMade)
{
    // Tests run as root, for whom read-only permissions do not stop a write: a regular file where
    // the maker folder belongs makes every level below it impossible to create instead.
    const auto maker = Folders::documents().getChildFile ("TANDRO");
    // A plain file with the maker's folder name is put where that folder would be made.
    ASSERT_TRUE (Folders::documents().createDirectory());
    ASSERT_TRUE (maker.replaceWithText ("in the way"));

    Plugin plugin;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto before = filesBelow (home);
    EXPECT_FALSE (plugin.manager().savePreset ("Lost", {}));
    // A failed save creates nothing, lists nothing new and leaves the blocking file as it was.
    EXPECT_EQ (filesBelow (home), before);
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT" }));
    EXPECT_EQ (maker.loadFileAsString(), "in the way");
}

TEST_F (PresetManagerTest, SaveReportsAFileThatCannotBeReplacedAndLeavesNothingBehind)
{
    Plugin plugin;
    // A folder with something in it stands where the file would go; the framework would remove an
    // empty one to make way.
    const auto blocked = Folders::userPresets().getChildFile ("Blocked.qmprs");
    ASSERT_TRUE (blocked.createDirectory());
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("keep"));
    // Snapshot of the whole product folder, temporary files included, before the failed save.
    const auto before = filesBelow (Folders::productFolder());

    EXPECT_FALSE (plugin.manager().savePreset ("Blocked", {}));
    EXPECT_EQ (filesBelow (Folders::productFolder()), before);
    // The save must not clear the folder that stands in the way.
    EXPECT_EQ (blocked.getChildFile ("inside").loadFileAsString(), "keep");
}

TEST_F (PresetManagerTest, NamesMatchInUpperCaseAndFilesAreFoundThroughTheirPaths)
{
    Folders::writePresetFile (Folders::userPresets().getChildFile ("MY PAD.qmprs"), "<key>FilterCutoff</key><real>100</real>");
    // A file with an empty body is still listed.
    Folders::writePresetFile (Folders::userPresets().getChildFile ("quiet one.qmprs"), "");

    Plugin plugin;
    auto& manager = plugin.manager();
    plugin.setParameter ("FilterCutoff", 2500.0f);
    // Names match in upper case, so this save writes over the upper-case file rather than creating
    // a lower-case twin.
    ASSERT_TRUE (manager.savePreset ("my pad", {}));
    EXPECT_FALSE (Folders::userPresets().getChildFile ("my pad.qmprs").exists()) << "no twin in another case";
    EXPECT_TRUE (Folders::userPresets().getChildFile ("MY PAD.qmprs").loadFileAsString().contains ("<key>sample_data</key>"))
        << "the existing file was written over";
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT", "MY PAD", "QUIET ONE" }));

    // Deletion goes through the preset's stored path, so the lower-case file is the one removed.
    ASSERT_TRUE (manager.deletePreset (plugin.preset ("QUIET ONE")));
    EXPECT_FALSE (Folders::userPresets().getChildFile ("quiet one.qmprs").exists());
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT", "MY PAD" }));
}

TEST_F (PresetManagerTest, ProductFolderPresetsAreListedUnlessShadowedAndSavingRemovesTheCopy)
{
    Folders::writePresetFile (Folders::userPresets().getChildFile ("Foo.qmprs"), Folders::categoriesBody ({ "new" }));
    // Same name once upper-cased as the user file, so it is hidden by it.
    Folders::writePresetFile (Folders::productFolder().getChildFile ("foo.qmprs"), Folders::categoriesBody ({ "old" }));
    // A product-folder file without a twin in Presets is listed on its own.
    Folders::writePresetFile (Folders::productFolder().getChildFile ("Legacy.qmprs"), Folders::categoriesBody ({ "old" }));

    Plugin plugin;
    EXPECT_EQ (namesOf (plugin.allPresets()), (Strings { "DEFAULT", "FOO", "LEGACY" }));
    EXPECT_EQ (plugin.preset ("FOO")->categories, (Strings { "new" })) << "the one in Presets wins";

    // Saving a name that also exists in the product folder removes that old copy.
    ASSERT_TRUE (plugin.manager().savePreset ("FOO", {}));
    EXPECT_FALSE (Folders::productFolder().getChildFile ("foo.qmprs").exists());
    EXPECT_TRUE (Folders::productFolder().getChildFile ("Legacy.qmprs").exists());

    // Deleting a preset listed from the product folder removes its file there.
    ASSERT_TRUE (plugin.manager().deletePreset (plugin.preset ("LEGACY")));
    EXPECT_FALSE (Folders::productFolder().getChildFile ("Legacy.qmprs").exists());
}

TEST_F (PresetManagerTest, TheCategoryCheckFillsFactoryPresetsAndReportsOnce)
{
    writeFactoryPack ("Analog", { { "One", { "bass" } }, { "Two", { "pad", "keys" } }, { "Three", {} } });

    // Standard output is captured so the test can count the check's report.
    testing::internal::CaptureStdout();
    {
        Plugin plugin;
        ASSERT_TRUE (plugin.waitForCategoryCheck());
        EXPECT_EQ (plugin.preset ("ONE")->categories, (Strings { "bass" }));
        EXPECT_EQ (plugin.preset ("TWO")->categories, (Strings { "pad", "keys" }));
        EXPECT_TRUE (plugin.preset ("THREE")->categories.empty());
    }
    const auto output = testing::internal::GetCapturedStdout();
    // Exactly one line, printed once the check completes.
    EXPECT_EQ (output, "finished checking categories\n");
}

TEST_F (PresetManagerTest, DestroyingThePluginStopsTheCategoryCheck)
{
    // Enough files that the check cannot finish before the instance is destroyed.
    for (int i = 0; i < 300; ++i)
        Folders::writePresetFile (Folders::factoryPresets().getChildFile ("Big/Preset " + juce::String (i) + ".qmprs"),
                                  Folders::categoriesBody ({ "pad" }));

    // 300 files at one every 4 ms take over a second; the plug-in goes long before that.
    testing::internal::CaptureStdout();
    {
        Plugin plugin;
    }
    // No report shows the check stopped before completing.
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using PresetManagerTestThreads = PresetManagerTest;

TEST_F (PresetManagerTestThreads, ConcurrentHostStateCallsWhileTheListChanges)
{
    writeFactoryPack ("Analog", { { "Warm Pad", { "pad" } }, { "Deep Bass", { "bass" } }, { "Lead", { "lead" } } });
    Plugin plugin;
    auto& manager = plugin.manager();
    plugin.loadOwnSample(); // small files keep the rounds quick

    std::atomic<bool> done { false };
    // Plays a host thread that keeps selecting presets by name while the main thread changes the
    // list.
    std::thread host ([&] {
        const juce::String names[] = { "A", "B", "DEFAULT", "WARM PAD", "NONE" };
        for (int i = 0; ! done.load(); ++i)
        {
            // "NONE" never exists, and "A" and "B" come and go with each round.
            manager.selectPresetByName (names[i % 5], false);
            const auto name = manager.getCurrentPresetName();
            // The name read back must be a real preset or empty, empty being what is left after
            // the current preset is deleted.
            EXPECT_TRUE (name.isEmpty() || name == "A" || name == "B" || name == "DEFAULT" || name == "WARM PAD") << name;
        }
    });

    // Each round saves, filters, deletes and re-sorts, so the list is rebuilt many times under the
    // host thread.
    for (int round = 0; round < 8; ++round)
    {
        ASSERT_TRUE (manager.savePreset ("A", { "pad" }));
        ASSERT_TRUE (manager.savePreset ("B", {}));
        manager.searchText = "a";
        manager.getFilteredPresets();
        manager.searchText = {};
        ASSERT_TRUE (manager.deletePreset (plugin.preset ("A")));
        manager.sortPresets();
    }
    // The flag stops the host loop; join waits for it before the plug-in is destroyed.
    done.store (true);
    host.join();
}
