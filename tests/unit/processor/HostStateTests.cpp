/*
 * Saves and restores processor state through getStateInformation and setStateInformation, and
 * checks the chunk format and how restore treats good, damaged and partly usable input. Instance
 * pairs a processor with a RecordingParser as its preset parser, so the sample attribute written
 * on save and handed over on restore can be observed. Its save, restore, set and plain wrap the
 * processor calls and work in plain (unnormalised) values. chunkOf and stateXml build chunks by
 * hand in the layout the save test decodes: a four-byte mark, a little-endian length, the UTF-8
 * XML and a closing zero byte. The tests expect a chunk to be either rejected whole or applied
 * entry by entry, skipping entries it cannot use.
 */
#include "dsp/Random.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace P = ParameterIds;

// Stands in for the sample: writes a marker on save and records what a restore hands over.
class RecordingParser : public PresetParser
{
public:
    // The fixed marker lets restore tests compare what comes back with what was saved.
    void addExtrasToState (juce::ValueTree& state) override { state.setProperty ("sample_data", "UklGRg==", nullptr); }
    // Each restore that reaches the extras appends exactly one string, so an empty vector shows
    // the restore stopped before them. A missing attribute arrives as an empty string.
    void readExtrasFromState (const juce::XmlElement& xml) override { restored.push_back (xml.getStringAttribute ("sample_data")); }

    std::vector<juce::String> restored;
};

struct Instance
{
    // reset hands the parser object to the preset manager. The raw member stays only for reading
    // restored and is not deleted here.
    Instance() { processor.presetManager->parser.reset (parser); }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    void restore (const juce::MemoryBlock& chunk) { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.valueTreeState->getParameter (id); }
    // Converts the normalised value back through the parameter's own range, so results come out in
    // display units such as dB or Hz.
    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    // Takes the same setValueNotifyingHost route as a host edit, so the change reaches the
    // processor as automation would.
    void set (const char* id, float plainValue) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (plainValue)); }

    // Both helpers follow getParameters order, which the parameter tests tie to hostParameters
    // order, so position i matches hostParameters[i].
    std::vector<float> normalisedValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    std::vector<float> plainValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (static_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (p->getValue()));
        return values;
    }

    QuillmoorProcessor processor;
    RecordingParser* parser = new RecordingParser();
};

// A chunk in the framework's layout around the given XML text; lengthField replaces the length.
juce::MemoryBlock chunkOf (const juce::String& xml, int64_t lengthField = -1)
{
    // The chunk is always 9 bytes longer than its XML: 4 for the mark, 4 for the length and 1 for
    // the trailing zero.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    const auto bytes = xml.toStdString();
    // A negative lengthField means the real byte count; anything else is written as given, e.g.
    // the XML size plus 1000 to claim bytes that are not there.
    out.writeInt ((int) (lengthField >= 0 ? lengthField : (int64_t) bytes.size()));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String stateXml (const juce::String& params, const juce::String& root = "Parameters")
{
    // The root carries the three attributes a save writes, with the flag stored as 0, so an
    // applied restore is expected to clear modified.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root
           + " sample_data=\"UklGRg==\" PresetName=\"Lead\" HasPresetBeenModified=\"0\">" + params + "</" + root + ">";
}

const juce::String kVolumeChange = "<PARAM id=\"Volume\" value=\"-12\"/>";
} // namespace

TEST (HostState, RoundTripThroughASecondInstanceRestoresEveryParameter)
{
    Instance a;
    const auto& parameters = a.processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost ((float) ((i * 37 + 11) % 101) / 100.0f);
    // Record is set after the loop so it is surely 1 when saved. modified is cleared so the chunk
    // stores 0, which the restoring instance must adopt.
    a.set ("Record", 1);
    a.processor.presetManager->modified.store (false);

    Instance b;
    b.restore (a.save());

    const auto& list = *a.processor.kernel->getParameterList();
    const auto expected = a.plainValues();
    const auto restored = b.plainValues();
    // The loop walks the host list, so the position-based vectors from plainValues line up with
    // each entry.
    for (size_t i = 0; i < list.hostParameters.size(); ++i)
    {
        const auto* entry = list.hostParameters[i];
        SCOPED_TRACE (entry->id);
        if (entry->index == P::Record)
        {
            EXPECT_EQ (restored[i], 0.0f) << "a restored state never starts a recording";
            EXPECT_EQ (b.processor.kernel->getParameterValue (P::Record), 0.0f);
            continue;
        }
        // Both checks use relative tolerances with a floor of 1: host plain values must agree to
        // 1e-6 and kernel values to 1e-4.
        EXPECT_NEAR (restored[i], expected[i], 1e-6f * std::max (1.0f, std::abs (expected[i])));
        const float kernelValue = a.processor.kernel->getParameterValue (entry->index);
        EXPECT_NEAR (b.processor.kernel->getParameterValue (entry->index), kernelValue, 1e-4f * std::max (1.0f, std::abs (kernelValue)));
    }

    // An applied restore leaves a kernel reset requested.
    EXPECT_TRUE (b.processor.kernel->resetPending.load());
    EXPECT_FALSE (b.processor.presetManager->modified.load()) << "the stored flag wins over the changes made while restoring";
    EXPECT_EQ (b.parser->restored, (std::vector<juce::String> { "UklGRg==" }));
}

TEST (HostState, ChunkIsTheParameterTreeAsBinaryXml)
{
    Instance a;
    a.set ("FilterCutoff", 1000);
    a.processor.presetManager->modified.store (true);
    const auto chunk = a.save();

    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    const auto size = chunk.getSize();
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length is assembled byte by byte as little-endian. It counts only the XML, so the total
    // size is length + 9.
    const uint32_t length = (uint32_t) bytes[4] | (uint32_t) bytes[5] << 8 | (uint32_t) bytes[6] << 16 | (uint32_t) bytes[7] << 24;
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    // The text starts right after the 8-byte header and is exactly length bytes, without the zero.
    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    // Exactly three root attributes are expected, in this order, so a new root attribute needs
    // this count and the names below changed.
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "sample_data");
    EXPECT_EQ (xml->getAttributeName (1), "PresetName");
    EXPECT_EQ (xml->getAttributeName (2), "HasPresetBeenModified");
    EXPECT_EQ (xml->getStringAttribute ("sample_data"), "UklGRg==");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT") << "the preset loaded at construction";
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "1");

    const auto& hostParameters = a.processor.kernel->getParameterList()->hostParameters;
    ASSERT_EQ (xml->getNumChildElements(), (int) hostParameters.size());
    for (int i = 0; i < xml->getNumChildElements(); ++i)
    {
        const auto* child = xml->getChildElement (i);
        const auto& id = hostParameters[(size_t) i]->id;
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getStringAttribute ("id"), juce::String (id)) << "host order";
        // Each PARAM's value is the plain value, not the normalised one, and it is compared to
        // plain() at float precision.
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), a.plain (id.c_str())) << id;
    }
}

TEST (HostState, WithoutACurrentPresetTheNameIsDefault)
{
    Instance a;
    // With no current preset the name written is Default, spelled differently from the DEFAULT of
    // the preset loaded at construction.
    a.processor.presetManager->currentPreset.store (nullptr);
    const auto chunk = a.save();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "Default");
}

TEST (HostState, BadChunksLeaveTheInstanceUnchanged)
{
    Instance a;
    a.set ("FilterCutoff", 1000);
    a.set ("Volume", -3);
    // modified true and resetPending false are the opposite of what an applied restore leaves, so
    // even a partial apply shows up.
    a.processor.presetManager->modified.store (true);
    a.processor.kernel->resetPending.store (false);
    const auto before = a.normalisedValues();
    const auto good = chunkOf (stateXml (kVolumeChange));

    // Copies the good chunk and overwrites single bytes, so each such case differs from a valid
    // chunk only at those positions.
    auto withBytes = [&] (std::initializer_list<std::pair<size_t, uint8_t>> changes) {
        auto chunk = good;
        for (const auto& [position, byte] : changes)
            static_cast<uint8_t*> (chunk.getData())[position] = byte;
        return chunk;
    };
    auto randomBytes = [] (size_t count, const char* head) {
        // The fixed seed gives the same bytes on every run.
        Random::seed (7);
        juce::MemoryBlock chunk (count);
        for (size_t i = 0; i < count; ++i)
            static_cast<uint8_t*> (chunk.getData())[i] = (uint8_t) (Random::uniform01() * 255.0f);
        std::memcpy (chunk.getData(), head, std::strlen (head));
        return chunk;
    };
    // Four 0xff length bytes read as -1 in a signed 32-bit field. truncated keeps the header but
    // only half the XML, so the XML breaks off mid-element. root Settings is well-formed but
    // carries the wrong root name, and is rejected whole.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "no VC2! mark", withBytes ({ { 0, 'X' } }) },
        { "length 0", withBytes ({ { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } }) },
        { "negative length", withBytes ({ { 4, 0xff }, { 5, 0xff }, { 6, 0xff }, { 7, 0xff } }) },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "random bytes", randomBytes (4096, "") },
        { "random bytes after the mark", randomBytes (4096, "VC2!\xf8\x0f\x00\x00") },
        { "not XML", chunkOf ("Volume = -12") },
        { "root Settings", chunkOf (stateXml (kVolumeChange, "Settings")) },
    };

    // All cases go through the same instance in turn, so each also relies on the earlier ones
    // having left it untouched.
    for (const auto& [what, chunk] : cases)
    {
        a.restore (chunk);
        EXPECT_EQ (a.normalisedValues(), before) << what;
        EXPECT_TRUE (a.parser->restored.empty()) << what << ": the sample stays";
        EXPECT_TRUE (a.processor.presetManager->modified.load()) << what;
        EXPECT_FALSE (a.processor.kernel->resetPending.load()) << what;
    }
    // A null pointer with zero size is rejected the same way.
    a.processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (a.normalisedValues(), before);

    a.restore (good);
    EXPECT_NEAR (a.plain ("Volume"), -12.0f, 0.1f) << "the good chunk that the cases were cut from applies";
}

// A project saved by another version of the plug-in may name a parameter this build lacks or hold
// a value it cannot use: what it knows is applied, with the sample and the preset name.
TEST (HostState, PartsOfAChunkThisBuildCannotUseAreSkippedAndTheRestApplies)
{
    auto param = [] (const char* id, const char* value) {
        // The case's element follows the Volume change, so for same id twice the -6 is the second
        // Volume and the first one, -12, must win.
        return kVolumeChange + "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    };
    // 500Hz is skipped rather than read as 500, so a value must be a number with nothing after it
    // but blanks (compare the accepted " +1.0e1 "). 1e999 overflows to infinity and is dropped,
    // while -1e300 in the accepted variants is finite and clamps.
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "unknown id", param ("NoSuchParameter", "1") },
        { "renamed id", param ("FilterCutoffHz", "500") },
        { "UI-only id", param ("Peak", "1") },
        { "same id twice", param ("Volume", "-6") },
        { "non-numeric value", param ("FilterCutoff", "abc") },
        { "number with a unit", param ("FilterCutoff", "500Hz") },
        { "empty value", param ("FilterCutoff", "") },
        { "NaN", param ("FilterCutoff", "nan") },
        { "infinity", param ("FilterCutoff", "-inf") },
        { "overflow", param ("FilterCutoff", "1e999") },
        { "missing value", kVolumeChange + "<PARAM id=\"FilterCutoff\"/>" },
        { "missing parameter", kVolumeChange },
        { "another element", kVolumeChange + "<SETTING id=\"FilterCutoff\" value=\"500\"/>" },
        { "stray text", kVolumeChange + "stray" },
    };

    for (const auto& [what, params] : cases)
    {
        Instance a;
        // Glide is 300 here and 1200 in other, so a copied Glide shows the rest of the chunk was
        // applied. PreFilterDrive checks the same for a value a leaves at its default.
        a.set ("FilterCutoff", 1000);
        a.set ("Glide", 300);
        const float cutoff = a.plain ("FilterCutoff");
        a.processor.presetManager->modified.store (true);
        a.processor.kernel->resetPending.store (false);

        // Every other value of the state, as another instance saved it.
        Instance other;
        other.set ("Glide", 1200);
        other.set ("PreFilterDrive", 12);
        auto tree = other.processor.copyState();
        // Removing Volume and FilterCutoff from other's tree leaves the appended elements of each
        // case as the only ones with these IDs.
        tree.removeChild (tree.getChildWithProperty ("id", "Volume"), nullptr);
        tree.removeChild (tree.getChildWithProperty ("id", "FilterCutoff"), nullptr);
        tree.setProperty ("sample_data", "UklGRg==", nullptr);
        tree.setProperty ("PresetName", "Lead", nullptr);
        tree.setProperty ("HasPresetBeenModified", "0", nullptr);
        // Serialised without the XML header, so these chunks also show the header is optional on
        // restore.
        auto xml = tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        ASSERT_TRUE (xml.endsWith ("</Parameters>")) << what;
        // 13 is the length of </Parameters>: the closing tag is cut off, the case's elements
        // appended and the tag put back.
        xml = xml.dropLastCharacters (13) + params + "</Parameters>";

        a.restore (chunkOf (xml));
        EXPECT_NEAR (a.plain ("Volume"), -12.0f, 0.1f) << what << ": the first value of the known id";
        // Checked for exact equality, so a skipped entry may not touch the value at all.
        EXPECT_EQ (a.plain ("FilterCutoff"), cutoff) << what << ": keeps its value";
        EXPECT_EQ (a.plain ("Glide"), other.plain ("Glide")) << what;
        EXPECT_EQ (a.plain ("PreFilterDrive"), other.plain ("PreFilterDrive")) << what;
        EXPECT_EQ (a.parser->restored, (std::vector<juce::String> { "UklGRg==" })) << what << ": the sample is restored";
        EXPECT_FALSE (a.processor.presetManager->modified.load()) << what;
        EXPECT_TRUE (a.processor.kernel->resetPending.load()) << what;
    }
}

TEST (HostState, AcceptedVariantsOfAChunk)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        float volume;
        const char* sample;
    };
    const auto xml = stateXml (kVolumeChange);
    auto withVolume = [] (const char* value) { return chunkOf (stateXml (juce::String ("<PARAM id=\"Volume\" value=\"") + value + "\"/>")); };
    // A lower-case root and a length field 1000 bytes past the data are accepted. " +1.0e1 " reads
    // as 10 after trimming, and -1e300 clamps to Volume's minimum of -60. Without sample_data the
    // parser is still called once, with an empty string.
    const Case cases[] = {
        { "root in lower case", chunkOf (xml.replace ("Parameters", "parameters")), -12, "UklGRg==" },
        { "length field past the end", chunkOf (xml, (int64_t) xml.getNumBytesAsUTF8() + 1000), -12, "UklGRg==" },
        { "blanks and a plus sign around the number", withVolume (" +1.0e1 "), 10, "UklGRg==" },
        { "a value far beyond the range", withVolume ("-1e300"), -60, "UklGRg==" },
        { "no sample", chunkOf (xml.replace ("sample_data=\"UklGRg==\" ", "")), -12, "" },
    };

    for (const auto& c : cases)
    {
        Instance a;
        a.set ("FilterCutoff", 1000);
        const float cutoff = a.plain ("FilterCutoff");

        a.restore (c.chunk);
        EXPECT_NEAR (a.plain ("Volume"), c.volume, 0.1f) << c.what;
        // The kernel is checked too, so the restored value must reach the engine and not only the
        // host parameter.
        EXPECT_NEAR (a.processor.kernel->getParameterValue (P::Volume), c.volume, 0.1f) << c.what;
        EXPECT_EQ (a.plain ("FilterCutoff"), cutoff) << c.what << ": a parameter the chunk leaves out keeps its value";
        EXPECT_FALSE (a.processor.presetManager->modified.load()) << c.what;
        EXPECT_EQ (a.parser->restored, (std::vector<juce::String> { c.sample })) << c.what;
    }
}

TEST (HostState, ModifiedFlagReadsTheStoredBoolean)
{
    struct Case
    {
        const char* stored;
        bool modified;
    };
    // The five strings follow one rule: the flag is true when its first non-blank character is 1,
    // t or y in either case, and false otherwise.
    for (const auto& c : { Case { "0", false }, Case { "1", true }, Case { " yes", true }, Case { "True", true }, Case { "no", false } })
    {
        Instance a;
        // Starting from the opposite state means the restore must write the flag rather than leave
        // it.
        a.processor.presetManager->modified.store (! c.modified);
        a.restore (chunkOf (stateXml (kVolumeChange).replace ("HasPresetBeenModified=\"0\"", juce::String ("HasPresetBeenModified=\"") + c.stored + "\"")));
        EXPECT_EQ (a.processor.presetManager->modified.load(), c.modified) << c.stored;
    }

    Instance a;
    a.processor.presetManager->modified.store (true);
    a.restore (chunkOf (stateXml (kVolumeChange).replace (" HasPresetBeenModified=\"0\"", "")));
    EXPECT_FALSE (a.processor.presetManager->modified.load()) << "a missing flag reads as false";
}

TEST (HostState, RestoredStatesAndPresetsNeverStartARecording)
{
    Instance a;
    // A chunk asking for Record=1 still ends with Record at 0.
    a.restore (chunkOf (stateXml (kVolumeChange + "<PARAM id=\"Record\" value=\"1\"/>")));
    EXPECT_EQ (a.plain ("Record"), 0.0f);

    a.set ("Record", 1);
    a.restore (chunkOf (stateXml (kVolumeChange)));
    EXPECT_EQ (a.plain ("Record"), 0.0f) << "a chunk without Record stops a running recording";

    a.set ("Record", 1);
    // copyState is taken while Record is 1, so the preset itself asks for a recording, which
    // loading must still refuse.
    auto preset = a.processor.copyState();
    preset.getChildWithProperty ("id", "Volume").setProperty ("value", "-24", nullptr);
    a.processor.kernel->resetPending.store (false);
    // loadPresetState takes a value tree rather than a binary chunk, but also clears Record and
    // requests a kernel reset.
    a.processor.loadPresetState (preset);
    EXPECT_EQ (a.plain ("Record"), 0.0f);
    EXPECT_NEAR (a.plain ("Volume"), -24.0f, 0.1f);
    EXPECT_TRUE (a.processor.kernel->resetPending.load());

    const auto before = a.normalisedValues();
    a.processor.kernel->resetPending.store (false);
    preset.getChildWithProperty ("id", "Volume").setProperty ("value", "nan", nullptr);
    a.processor.loadPresetState (preset);
    // Apart from the NaN Volume, the preset matches the current state and its Record of 1 is
    // cleared again. The unchanged values therefore show that the NaN was skipped.
    EXPECT_EQ (a.normalisedValues(), before) << "a value that is no number leaves its parameter as it was";
    EXPECT_NEAR (a.plain ("Volume"), -24.0f, 0.1f);
}
