/*
 * Tests of the preset plist format. writePreset turns a parameter ValueTree into a plist dict: an
 * optional Categories array, then one key and value per host parameter. readPreset applies such a
 * dict onto a copy of a base state. The fixture builds that base from every host parameter's
 * default, so read results can be checked against defaults. Further tests cover number formatting,
 * clamping of destination indices, malformed documents, extras kept by the product subclass, and
 * the reading of categories and pack information.
 */
#include "presets/PresetParser.h"
#include "processor/ModulationDestinations.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorParameterList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
// The product's parameter list and a state of every host parameter at its default.
class PresetParserTest : public ::testing::Test
{
protected:
    PresetParserTest()
    {
        // One PARAM child per host parameter in host order, holding its id and default value;
        // every read and write in this fixture starts from this tree.
        for (const auto* p : list.hostParameters)
            base.appendChild (juce::ValueTree ("PARAM", { { "id", juce::String (p->id) }, { "value", p->defaultValue } }), nullptr);
    }

    const Parameter& parameter (int index) const { return *list.getParameter (index); }
    juce::String id (int index) const { return juce::String (parameter (index).id); }

    // getChildWithProperty gives an invalid tree when no child has the id, and reading a property
    // from that yields a void var, so a missing id reads as empty.
    juce::var valueIn (const juce::ValueTree& state, const juce::String& parameterId) const
    {
        return state.getChildWithProperty ("id", parameterId).getProperty ("value");
    }

    // The parser receives the unparsed XmlDocument, so handling a document that fails to parse is
    // up to readPreset.
    PresetData read (const juce::String& text, const PresetParser& reader)
    {
        juce::XmlDocument document (text);
        return reader.readPreset (base, &document, &list);
    }

    // Wraps a dict body in the same root and dict elements the writer produces, so each case only
    // spells out its key and value pairs.
    PresetData readDict (const juce::String& body) { return read ("<plist version=\"1.0\"><dict>" + body + "</dict></plist>", parser); }

    // The text of the value element that follows the key in a written "dict".
    static juce::String valueAfterKey (const juce::XmlElement& dict, const juce::String& key, juce::String* tag = nullptr)
    {
        // The loop stops one element early so getChildElement (i + 1) always exists; a key that is
        // the dict's last element is treated as absent, and only the first matching key is used.
        for (int i = 0; i + 1 < dict.getNumChildElements(); ++i)
        {
            if (dict.getChildElement (i)->getTagName() == "key" && dict.getChildElement (i)->getAllSubText() == key)
            {
                if (tag != nullptr)
                    *tag = dict.getChildElement (i + 1)->getTagName();
                return dict.getChildElement (i + 1)->getAllSubText();
            }
        }
        ADD_FAILURE() << "no key " << key;
        return {};
    }

    QuillmoorParameterList list;
    juce::ValueTree base { "Parameters" };
    PresetParser parser;
};

// Edits the tree passed in; the tests only call it on copies of base, so the fixture's defaults
// stay intact.
void setValue (juce::ValueTree& state, const juce::String& parameterId, const juce::var& value)
{
    state.getChildWithProperty ("id", parameterId).setProperty ("value", value, nullptr);
}
} // namespace

TEST_F (PresetParserTest, WritesAPropertyListWithCategoriesThenEveryParameterById)
{
    // A copy, so base still holds the defaults that the write is compared with.
    auto state = base.createCopy();
    setValue (state, "FilterCutoff", 1234.0);
    setValue (state, "AmpSustain", 0.85);
    // The destination is stored as index 2 and must come out as the name of catalogue entry 2,
    // under a string tag.
    setValue (state, id (ParameterIds::ModWheelDestination1), 2);
    // Value 0 of this parameter is written as the text "Absolute", not as a number.
    setValue (state, "SlideMode", 0);

    // Categories are lower-cased on write: "Bass" and "PAD" become "bass" and "pad".
    const auto plist = parser.writePreset (state, &list, { "Bass", "PAD" });
    ASSERT_NE (plist, nullptr);
    EXPECT_EQ (plist->getTagName(), "plist");
    EXPECT_EQ (plist->getNumAttributes(), 1);
    EXPECT_EQ (plist->getStringAttribute ("version"), "1.0");
    ASSERT_EQ (plist->getNumChildElements(), 1);
    const auto& dict = *plist->getChildElement (0);
    EXPECT_EQ (dict.getTagName(), "dict");

    // Two elements for the Categories key and its array, then a key and a value per host
    // parameter; for example, 50 host parameters give 102 children.
    ASSERT_EQ (dict.getNumChildElements(), 2 + 2 * (int) list.hostParameters.size());
    EXPECT_EQ (dict.getChildElement (0)->getAllSubText(), "Categories");
    const auto* array = dict.getChildElement (1);
    ASSERT_EQ (array->getTagName(), "array");
    ASSERT_EQ (array->getNumChildElements(), 2);
    EXPECT_EQ (array->getChildElement (0)->getTagName(), "string");
    EXPECT_EQ (array->getChildElement (0)->getAllSubText(), "bass");
    EXPECT_EQ (array->getChildElement (1)->getAllSubText(), "pad");

    for (size_t i = 0; i < list.hostParameters.size(); ++i)
    {
        const auto* key = dict.getChildElement (2 + 2 * (int) i);
        EXPECT_EQ (key->getTagName(), "key");
        EXPECT_EQ (key->getAllSubText(), juce::String (list.hostParameters[i]->id)) << "host order";
    }

    juce::String tag;
    EXPECT_EQ (valueAfterKey (dict, "FilterCutoff", &tag), "1234");
    EXPECT_EQ (tag, "real");
    EXPECT_EQ (valueAfterKey (dict, "AmpSustain", &tag), "0.85");
    EXPECT_EQ (tag, "real");
    const auto& destinations = parameter (ParameterIds::ModWheelDestination1).destinations->entries;
    EXPECT_EQ (valueAfterKey (dict, id (ParameterIds::ModWheelDestination1), &tag), juce::String (destinations[2].name));
    EXPECT_EQ (tag, "string");
    EXPECT_EQ (valueAfterKey (dict, "SlideMode", &tag), "Absolute");
    EXPECT_EQ (tag, "string");

    // With no categories the Categories key is left out entirely, so the first child is the first
    // parameter's key.
    EXPECT_EQ (parser.writePreset (state, &list, {})->getChildElement (0)->getChildElement (0)->getAllSubText(),
               juce::String (list.hostParameters[0]->id))
        << "no categories, no Categories key";
}

TEST_F (PresetParserTest, NumbersAreWrittenAsFloatsWithSixSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The cases fix a %g-style format with six significant digits: 12345.678 rounds to "12345.7",
    // 1234567 becomes "1.23457e+06", and 0.0001 stays fixed-point while 1e-5 switches to exponent
    // form.
    for (const auto& c : { Case { 3500.0, "3500" }, Case { 0.85, "0.85" }, Case { -3.0, "-3" }, Case { 1.0e6, "1e+06" },
                           Case { 0.0001, "0.0001" }, Case { 1.0e-5, "1e-05" }, Case { 12345.678, "12345.7" }, Case { 0.0, "0" },
                           Case { 123456.0, "123456" }, Case { 1234567.0, "1.23457e+06" } })
    {
        juce::ValueTree state ("Parameters");
        // The state holds only an id that the list does not know; the writer still writes it, and
        // as a real.
        state.appendChild (juce::ValueTree ("PARAM", { { "id", "FromAnotherVersion" }, { "value", c.value } }), nullptr);
        const auto plist = parser.writePreset (state, &list, {});
        juce::String tag;
        EXPECT_EQ (valueAfterKey (*plist->getChildElement (0), "FromAnotherVersion", &tag), c.text) << c.value;
        EXPECT_EQ (tag, "real") << "an id that names no parameter is written as a number";
    }
}

TEST_F (PresetParserTest, DestinationIndexOutsideItsCatalogueIsClampedWhenWritten)
{
    const auto destination = id (ParameterIds::ModWheelDestination1);
    const auto& entries = parameter (ParameterIds::ModWheelDestination1).destinations->entries;
    struct Case
    {
        double index;
        std::string expected;
    };
    // The cases trace the clamp. -3 gives the first entry; 1e9 and entries.size(), one past the
    // end, give the last; and 1.7 truncates to index 1 rather than rounding to 2.
    for (const auto& c : { Case { -3.0, entries.front().name }, Case { 1.0e9, entries.back().name },
                           Case { (double) entries.size(), entries.back().name }, Case { 1.7, entries[1].name } })
    {
        auto state = base.createCopy();
        setValue (state, destination, c.index);
        EXPECT_EQ (valueAfterKey (*parser.writePreset (state, &list, {})->getChildElement (0), destination), juce::String (c.expected)) << c.index;
    }
}

TEST_F (PresetParserTest, ReadingAppliesTheFileToACopyOfTheBase)
{
    const auto destination = id (ParameterIds::ModWheelDestination1);
    const auto& entries = parameter (ParameterIds::ModWheelDestination1).destinations->entries;
    // These are the expected fallbacks: any case that cannot be applied leaves the default in the
    // copy.
    const auto cutoffDefault = parameter (ParameterIds::FilterCutoff).defaultValue;
    const auto destinationDefault = parameter (ParameterIds::ModWheelDestination1).defaultValue;

    struct Case
    {
        const char* what;
        juce::String body;
        juce::String parameterId;
        double expected;
    };
    // The cases pin these rules. Integer and real both read as numbers, surrounding blanks are
    // trimmed, and a later duplicate key overwrites an earlier one. Non-finite or partly numeric
    // text, an empty element, an array, or a string given for a numeric parameter is ignored, so
    // the base value stays. Destinations are matched by name, and an unknown name keeps the base.
    // Text-stored parameters map unknown text to 0.
    const std::vector<Case> cases {
        { "real", "<key>FilterCutoff</key><real>1234.5</real>", "FilterCutoff", 1234.5 },
        { "integer read like real", "<key>FilterCutoff</key><integer>800</integer>", "FilterCutoff", 800.0 },
        { "later value wins", "<key>FilterCutoff</key><real>100</real><key>FilterCutoff</key><real>200</real>", "FilterCutoff", 200.0 },
        { "blanks around a number", "<key>FilterCutoff</key><real> 640 </real>", "FilterCutoff", 640.0 },
        { "missing parameter keeps its base", "<key>AmpSustain</key><real>0.5</real>", "FilterCutoff", cutoffDefault },
        { "not a number", "<key>FilterCutoff</key><real>loud</real>", "FilterCutoff", cutoffDefault },
        { "nan", "<key>FilterCutoff</key><real>nan</real>", "FilterCutoff", cutoffDefault },
        { "infinity", "<key>FilterCutoff</key><real>-inf</real>", "FilterCutoff", cutoffDefault },
        { "number with trailing text", "<key>FilterCutoff</key><real>12abc</real>", "FilterCutoff", cutoffDefault },
        { "empty real", "<key>FilterCutoff</key><real/>", "FilterCutoff", cutoffDefault },
        { "empty key matches nothing", "<key/><real>5</real><key>AmpSustain</key><real>0.25</real>", "AmpSustain", 0.25 },
        { "value before any key", "<real>5</real>", "FilterCutoff", cutoffDefault },
        { "unknown key skipped", "<key>FromAnotherVersion</key><real>5</real><key>AmpSustain</key><real>0.5</real>", "AmpSustain", 0.5 },
        { "array is no value", "<key>FilterCutoff</key><array><real>99</real></array>", "FilterCutoff", cutoffDefault },
        { "destination by name", "<key>" + destination + "</key><string>" + juce::String (entries[3].name) + "</string>", destination, 3.0 },
        { "unknown destination keeps base", "<key>" + destination + "</key><string>Nowhere</string>", destination, destinationDefault },
        { "text stored parameter", "<key>SlideMode</key><string>Absolute</string>", "SlideMode", 0.0 },
        { "unknown text gives 0", "<key>SlideMode</key><string>Sideways</string>", "SlideMode", 0.0 },
        { "string for a plain number is ignored", "<key>FilterCutoff</key><string>300</string>", "FilterCutoff", cutoffDefault },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto data = readDict (c.body);
        const auto value = (double) valueIn (data.state, c.parameterId);
        EXPECT_DOUBLE_EQ (value, c.expected);
        // Reading never adds or drops PARAM children; unknown keys are skipped rather than
        // appended.
        EXPECT_EQ (data.state.getNumChildren(), base.getNumChildren());
        // The base parser keeps no extras, whatever keys appear.
        EXPECT_TRUE (data.extras.empty());
    }
    // readPreset works on a copy, so after every case the fixture's base still holds the cutoff
    // default.
    EXPECT_EQ ((float) valueIn (base, "FilterCutoff"), cutoffDefault) << "the base is never changed";
}

TEST_F (PresetParserTest, DocumentsWithoutADictGiveTheBaseUnchanged)
{
    // Empty text, non-XML, a root without a dict, an unterminated dict and binary bytes all yield
    // an unchanged copy of base with no extras.
    for (const auto* text : { "", "not xml at all", "<plist version=\"1.0\"/>", "<plist>only text</plist>", "<plist><dict>",
                              "\x01\x02\x03 binary" })
    {
        SCOPED_TRACE (text);
        const auto data = read (text, parser);
        EXPECT_TRUE (data.state.isEquivalentTo (base));
        EXPECT_TRUE (data.extras.empty());
    }

    // A null document is accepted and also gives the base.
    const auto data = parser.readPreset (base, nullptr, &list);
    EXPECT_TRUE (data.state.isEquivalentTo (base)) << "no document";

    // Only the structure is used: the root and the element holding the key and value pairs are
    // read whatever their tag names.
    const auto renamed = read ("<settings><values><key>FilterCutoff</key><real>440</real></values></settings>", parser);
    EXPECT_EQ ((double) valueIn (renamed.state, "FilterCutoff"), 440.0) << "the root's and the dict's names are not checked";
}

TEST_F (PresetParserTest, ExtrasAreKeptByKeyAndEmptyStringsSkipped)
{
    // The product subclass keeps the string values of certain keys in extras instead of treating
    // them as parameters.
    QuillmoorPresetParser product;
    const auto data = read ("<plist><dict><key>sample_data</key><string>first</string><key>sample_data</key><string/>"
                            "<key>sample_data</key><string>UklGRg==</string><key>Other</key><string>x</string></dict></plist>",
                            product);
    // A later non-empty value for the same key replaces an earlier one, while an empty string is
    // skipped: "first" is replaced by the third value, the empty second one never wins, and
    // "Other" is not kept at all.
    EXPECT_EQ (data.extras, (std::map<juce::String, juce::String> { { "sample_data", "UklGRg==" } }));
    EXPECT_TRUE (read ("<plist><dict><key>sample_data</key><string>x</string></dict></plist>", parser).extras.empty())
        << "the base parser has no extra keys";
}

TEST_F (PresetParserTest, ThePresetsOwnSampleIsWrittenBeforeTheParameters)
{
    QuillmoorPresetParser product;
    // The subclass writes its sample_data key and string value first, so the parameter keys start
    // at child 2.
    const auto plist = product.writePreset (base, &list, {});
    const auto& dict = *plist->getChildElement (0);
    EXPECT_EQ (dict.getChildElement (0)->getAllSubText(), "sample_data");
    EXPECT_EQ (dict.getChildElement (1)->getTagName(), "string");
    EXPECT_EQ (dict.getChildElement (2)->getAllSubText(), juce::String (list.hostParameters[0]->id));
}

TEST_F (PresetParserTest, CategoriesComeFromTheFirstArrayAfterTheirKey)
{
    // readCategories is static and takes only the document; no parameter list is needed.
    auto categoriesOf = [] (const juce::String& text) {
        juce::XmlDocument document (text);
        return PresetParser::readCategories (&document);
    };
    using Strings = std::vector<juce::String>;

    // Categories written lower-cased are read back in the same order; with none written, the
    // result is empty.
    EXPECT_EQ (categoriesOf (parser.writePreset (base, &list, { "Bass", "Pad" })->toString()), (Strings { "bass", "pad" }));
    EXPECT_EQ (categoriesOf (parser.writePreset (base, &list, {})->toString()), Strings());
    // Only the first array after the Categories key is read. The array under "Other" and the later
    // array are ignored, and a child without text is skipped.
    EXPECT_EQ (categoriesOf ("<plist><dict><key>Other</key><array><string>no</string></array>"
                             "<key>Categories</key><array><integer>Lead</integer><string/><x>keys</x></array>"
                             "<array><string>later</string></array></dict></plist>"),
               (Strings { "Lead", "keys" }))
        << "any element with text counts, as it stands";
    // An empty key is not "Categories", so the array after it is not read.
    EXPECT_EQ (categoriesOf ("<plist><dict><key/><array><string>no</string></array></dict></plist>"), Strings());
    EXPECT_EQ (categoriesOf ("nothing"), Strings());
    EXPECT_EQ (PresetParser::readCategories (nullptr), Strings());
}

TEST_F (PresetParserTest, PackInformationPrefersTheDesktopDescription)
{
    // Each body is wrapped in a plist dict, the shape readPackInfo reads.
    auto packInfoOf = [this] (const juce::String& body) {
        juce::XmlDocument document ("<plist version=\"1.0\"><dict>" + body + "</dict></plist>");
        return parser.readPackInfo (&document);
    };

    // The desktop description wins in either key order, as the next check shows; the plain
    // description is used only when no desktop one exists.
    const auto desktopFirst = packInfoOf ("<key>PackName</key><string>Analog Dreams</string>"
                                          "<key>PackDescription_desktop</key><string>Desktop</string>"
                                          "<key>PackDescription</key><string>Mobile</string>"
                                          "<key>WebURL</key><string>https://example.com/packs/analog</string>");
    EXPECT_EQ (desktopFirst.kind, DirectoryKind::Pack);
    EXPECT_EQ (desktopFirst.name, "Analog Dreams");
    EXPECT_EQ (desktopFirst.description, "Desktop");
    EXPECT_EQ (desktopFirst.webURL.toString (false), "https://example.com/packs/analog");

    EXPECT_EQ (packInfoOf ("<key>PackDescription</key><string>Mobile</string><key>PackDescription_desktop</key><string>Desktop</string>").description,
               "Desktop");
    EXPECT_EQ (packInfoOf ("<key>PackDescription</key><string>Mobile</string>").description, "Mobile");
    // A real under PackName is not taken as the name, and the later empty string leaves the name
    // empty.
    EXPECT_EQ (packInfoOf ("<key>PackName</key><real>3</real><key>PackName</key><string/>").name, "");

    // Unterminated XML still gives kind Pack with an empty name, description and URL, and a null
    // document also gives a Pack.
    juce::XmlDocument unparsable ("<plist");
    const auto empty = parser.readPackInfo (&unparsable);
    EXPECT_EQ (empty.kind, DirectoryKind::Pack);
    EXPECT_TRUE (empty.name.isEmpty() && empty.description.isEmpty() && empty.webURL.toString (false).isEmpty());
    EXPECT_EQ (parser.readPackInfo (nullptr).kind, DirectoryKind::Pack);
}
