#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The preset, pack and settings folders under the test's temporary HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME; wiped before and after each test that uses them.
namespace PresetFolders
{
inline juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

inline juce::File productFolder()
{
    return documents().getChildFile ("TANDRO/Tandro Quillmoor 2");
}

inline juce::File userPresets()
{
    return productFolder().getChildFile ("Presets");
}

inline juce::File dataHome()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
}

inline juce::File factoryPresets()
{
    return dataHome().getChildFile ("TANDRO/Tandro Quillmoor 2/Presets");
}

inline juce::File settingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TANDRO");
}

inline void clear()
{
    documents().getChildFile ("TANDRO").deleteRecursively();
    dataHome().getChildFile ("TANDRO").deleteRecursively();
    settingsFolder().deleteRecursively();
}

// A preset file with the given "dict" body, written whole.
inline juce::File writePresetFile (const juce::File& file, const juce::String& dictBody)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>\n");
    return file;
}

// The "dict" body of a preset with only categories.
inline juce::String categoriesBody (std::initializer_list<const char*> categories)
{
    juce::String body ("<key>Categories</key><array>");
    for (const auto* c : categories)
        body << "<string>" << c << "</string>";
    return body + "</array>";
}
} // namespace PresetFolders

class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { PresetFolders::clear(); }
    void TearDown() override { PresetFolders::clear(); }
};
