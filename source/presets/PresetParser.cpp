/*
 * Converts between a plist-style XML preset and the plug-in's parameter ValueTree. readPreset
 * starts from a copy of a base state and overwrites each child whose id matches a key. It takes
 * numbers as they are and turns text back into an integer through the parameter's destination
 * catalogue or its own text. writePreset does the reverse: destinations and text-stored parameters
 * are written by name, and everything else as a locale-independent real. Pack info and category
 * lists are read from the same key-then-value layout, and the product parser carries a base64 WAV
 * sample as an extra key, in preset files and in saved state alike.
 */
#include "PresetParser.h"

#include "FiniteNumber.h"
#include "processor/ModulationDestinations.h"
#include "processor/ParameterList.h"
#include "Base64.h"

#include <QuillmoorResources.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace
{
const juce::String kId ("id");
const juce::String kValue ("value");
const juce::String kCategories ("Categories");

// The root's first child element (the "dict"), or null.
const juce::XmlElement* firstChildElement (const juce::XmlElement* root)
{
    if (root == nullptr)
        return nullptr;
    // Text nodes, such as the whitespace between tags, are skipped.
    for (const auto* child : root->getChildIterator())
        if (! child->isTextElement())
            return child;
    return nullptr;
}

// The first host parameter with this id, or null.
const Parameter* findHostParameter (const ParameterList* list, const juce::String& id)
{
    if (list == nullptr)
        return nullptr;
    const auto key = id.toStdString();
    // This is a linear search that compares ids as std::string; the first match wins.
    for (const auto* p : list->hostParameters)
        if (p->id == key)
            return p;
    return nullptr;
}

// The value a "string" stands for: a destination's position in its catalogue, or for a parameter
// stored as text the first integer in its range whose text it is (0 when none is). None for a
// destination name that no entry has and for other parameters.
std::optional<int> valueOfText (const Parameter* p, const juce::String& text)
{
    if (p == nullptr)
        return std::nullopt;

    if (p->destinations != nullptr)
    {
        const int position = p->destinations->positionOf (text.toStdString());
        // A negative position means the name is unknown, and returning none keeps the base value.
        return position >= 0 ? std::optional<int> (position) : std::nullopt;
    }

    if (p->hasFlag (StoreAsText))
    {
        const auto wanted = text.toStdString();
        // The bounds are truncated to int and both are included. For example, with texts "Off",
        // "Low", "Mid", "High" on 0..3, "Mid" gives 2, and text that matches nothing gives 0.
        for (int u = (int) p->minimum; u <= (int) p->maximum; ++u)
            if (p->getText ((float) u) == wanted)
                return u;
        return 0;
    }
    return std::nullopt;
}

// The integer a stored value stands for, kept inside [lowest, highest].
int clampedInteger (double value, double lowest, double highest)
{
    // NaN and infinities select the lowest value. The cast then truncates toward zero, so 2.7
    // gives 2.
    if (! std::isfinite (value))
        return (int) lowest;
    return (int) std::clamp (value, lowest, highest);
}

// A value as a 32-bit float in general notation with six significant digits, the same in every
// locale: 0.85, 3500, 1e+06, 1e-05.
juce::String formatReal (double value)
{
    const auto limit = (double) std::numeric_limits<float>::max();
    // NaN stays NaN, while every other value is clamped to the float range before narrowing, so an
    // infinity is written as the largest float.
    const auto narrowed = std::isnan (value) ? std::numeric_limits<float>::quiet_NaN() : (float) std::clamp (value, -limit, limit);
    char buffer[32];
    // With precision 6 in general format, 0.85f prints as "0.85" and 1000000 as "1e+06". The exact
    // length comes from result.ptr, because to_chars writes no terminator.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), narrowed, std::chars_format::general, 6);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

void addPair (juce::XmlElement& dict, const juce::String& key, const juce::String& valueTag, const juce::String& value)
{
    dict.createNewChildElement ("key")->addTextElement (key);
    dict.createNewChildElement (valueTag)->addTextElement (value);
}

// A WAV whose RIFF header counts more bytes than are present was cut short; its reader would pad
// the missing frames with silence instead of failing.
bool isCutShortWav (const std::string& bytes)
{
    // At least the 4-byte tag and the 4-byte size are needed.
    if (bytes.size() < 8 || bytes.compare (0, 4, "RIFF") != 0)
        return false;

    const auto* size = reinterpret_cast<const unsigned char*> (bytes.data() + 4);
    // The RIFF size is a little-endian 32-bit count of the bytes after the first 8. Example: a
    // size of 36 in a 40-byte buffer gives 44 > 40, so the file was cut short.
    const uint64_t riffSize = uint64_t (size[0]) | (uint64_t (size[1]) << 8) | (uint64_t (size[2]) << 16) | (uint64_t (size[3]) << 24);
    return riffSize + 8 > bytes.size();
}
} // namespace

PresetData PresetParser::readPreset (juce::ValueTree base, juce::XmlDocument* document, ParameterList* list) const
{
    // Starting from a copy means keys the file lacks keep their base values, and the caller's tree
    // is left unchanged.
    PresetData result { base.createCopy(), {} };
    if (document == nullptr)
        return result;

    const auto root = document->getDocumentElement();
    const auto* dict = firstChildElement (root.get());
    if (dict == nullptr)
        return result;

    // Each value element is paired with the most recent "key" element before it; a value with no
    // key before it looks up an empty id.
    juce::String key;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
            continue;

        const auto& tag = element->getTagName();
        const auto text = element->getAllSubText();
        if (tag == "key")
        {
            key = text;
            continue;
        }

        // When no child has this id, the result is an invalid tree; parameter writes are then
        // skipped, but extras are still recorded.
        auto child = result.state.getChildWithProperty (kId, key);
        if (tag == "real" || tag == "integer")
        {
            // Both "real" and "integer" go through finiteNumber; text it rejects leaves the base
            // value in place.
            if (const auto number = finiteNumber (text); number.has_value() && child.isValid())
                child.setProperty (kValue, *number, nullptr);
        }
        else if (tag == "string" && text.isNotEmpty())
        {
            // Raw text is kept only for the keys the subclass listed, whether or not a parameter
            // shares the key.
            if (std::find (extraKeys.begin(), extraKeys.end(), key) != extraKeys.end())
                result.extras[key] = text;

            if (const auto value = valueOfText (findHostParameter (list, key), text); value.has_value() && child.isValid())
                child.setProperty (kValue, *value, nullptr);
        }
    }
    return result;
}

std::unique_ptr<juce::XmlElement> PresetParser::writePreset (juce::ValueTree state, ParameterList* list,
                                                             std::vector<juce::String> categories) const
{
    auto plist = std::make_unique<juce::XmlElement> ("plist");
    plist->setAttribute ("version", "1.0");
    auto dict = std::make_unique<juce::XmlElement> ("dict");

    // The Categories key is left out when there are none, and categories are written in lower
    // case.
    if (! categories.empty())
    {
        dict->createNewChildElement ("key")->addTextElement (kCategories);
        auto* array = dict->createNewChildElement ("array");
        for (const auto& category : categories)
            array->createNewChildElement ("string")->addTextElement (category.toLowerCase());
    }

    // The extras come between the categories and the parameters; readPreset looks values up by
    // key, so this order does not affect reading.
    writeExtras (*dict);

    for (const auto& child : state)
    {
        const auto id = child.getProperty (kId).toString();
        const auto value = (double) child.getProperty (kValue);
        const auto* p = findHostParameter (list, id);

        if (p != nullptr && p->destinations != nullptr && ! p->destinations->entries.empty())
        {
            const auto& entries = p->destinations->entries;
            // For example, 7.9 with 5 entries clamps to 4, which keeps the index inside the
            // catalogue.
            const auto position = clampedInteger (value, 0.0, (double) entries.size() - 1.0);
            addPair (*dict, id, "string", juce::String (entries[(size_t) position].name));
        }
        else if (p != nullptr && p->hasFlag (StoreAsText))
        {
            // The value is clamped to the parameter's own range before getText, so the written
            // text always belongs to an allowed integer.
            const auto integer = clampedInteger (value, (double) p->minimum, (double) p->maximum);
            addPair (*dict, id, "string", juce::String (p->getText ((float) integer)));
        }
        else
        {
            addPair (*dict, id, "real", formatReal (value));
        }
    }

    // The plist takes ownership of the released dict.
    plist->addChildElement (dict.release());
    return plist;
}

PackInfo PresetParser::readPackInfo (juce::XmlDocument* document) const
{
    PackInfo info;
    info.kind = DirectoryKind::Pack;
    if (document == nullptr)
        return info;

    const auto root = document->getDocumentElement();
    const auto* dict = firstChildElement (root.get());
    if (dict == nullptr)
        return info;

    juce::String key;
    // The desktop description wins in either order. If it comes later it overwrites; if it came
    // earlier, a later "PackDescription" is skipped.
    bool hasDesktopDescription = false;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
            continue;

        const auto text = element->getAllSubText();
        if (element->getTagName() == "key")
        {
            key = text;
        }
        else if (element->getTagName() == "string" && text.isNotEmpty())
        {
            if (key == "PackName")
            {
                info.name = text;
            }
            else if (key == "PackDescription_desktop")
            {
                info.description = text;
                hasDesktopDescription = true;
            }
            else if (key == "PackDescription" && ! hasDesktopDescription)
            {
                info.description = text;
            }
            else if (key == "WebURL")
            {
                // The text is kept as given in the URL object; checking it before use is left to
                // the caller.
                info.webURL = juce::URL (text);
            }
        }
    }
    return info;
}

std::vector<juce::String> PresetParser::readCategories (juce::XmlDocument* document)
{
    if (document == nullptr)
        return {};

    const auto root = document->getDocumentElement();
    const auto* dict = firstChildElement (root.get());
    if (dict == nullptr)
        return {};

    juce::String key;
    for (const auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
            continue;

        if (element->getTagName() == "key")
        {
            key = element->getAllSubText();
        }
        else if (element->getTagName() == "array" && key == kCategories)
        {
            std::vector<juce::String> categories;
            for (const auto* item : element->getChildIterator())
                if (! item->isTextElement())
                    if (const auto text = item->getAllSubText(); text.isNotEmpty())
                        categories.push_back (text);
            return categories;
        }
    }
    return {};
}

QuillmoorPresetParser::QuillmoorPresetParser()
{
    // Listing the sample key makes readPreset collect it into extras. registerBasicFormats
    // provides the readers JUCE registers by default, WAV among them.
    extraKeys = { sampleDataKey };
    formatManager.registerBasicFormats();
}

void QuillmoorPresetParser::writeExtras (juce::XmlElement& dict) const
{
    // Every written preset embeds the sample that is current when it is saved.
    addPair (dict, sampleDataKey, "string", juce::String (sampleBufferAdapter.exportBase64Wav()));
}

void QuillmoorPresetParser::addExtrasToState (juce::ValueTree& state)
{
    // Saved state carries the same base64 text, which readExtrasFromState reads back.
    state.setProperty (sampleDataKey, juce::String (sampleBufferAdapter.exportBase64Wav()), nullptr);
}

void QuillmoorPresetParser::readExtrasFromState (const juce::XmlElement& stateXml)
{
    // A missing attribute reads as an empty string, which selects the built-in sample.
    loadSampleData (stateXml.getStringAttribute (sampleDataKey));
}

void QuillmoorPresetParser::loadSampleData (const juce::String& base64Wav)
{
    std::unique_ptr<juce::InputStream> stream;

    if (base64Wav.isEmpty())
    {
        stream = std::make_unique<juce::MemoryInputStream> (QuillmoorResources::DefaultSample_wav,
                                                            static_cast<size_t> (QuillmoorResources::DefaultSample_wavSize), true);
    }
    else
    {
        const std::string_view text (base64Wav.toRawUTF8(), base64Wav.getNumBytesAsUTF8());
        // Text that is not whole base64, or a WAV that was cut short, returns early and leaves the
        // current sample as it was.
        if (! isWholeBase64 (text))
            return;

        const auto bytes = base64Decode (text);
        if (isCutShortWav (bytes))
            return;
        // Passing true makes the stream copy the bytes, which is needed because bytes is destroyed
        // when this block ends, before the reader reads.
        stream = std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true);
    }

    // createReaderFor takes the stream and yields null when no registered format can read it; the
    // adapter receives that result either way.
    sampleBufferAdapter.loadFromReader (std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (std::move (stream))));
}
