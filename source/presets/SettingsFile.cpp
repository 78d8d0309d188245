/*
 * Creates the per-user properties file in the user's application-data folder as compressed binary,
 * saving 3000 ms after a change. Passing the file explicitly sets where it lives, since the
 * options' own location would differ on Linux. When the stored "appName" differs from the
 * application name, as on a new file, it is written and saved at once.
 */
#include "SettingsFile.h"

std::unique_ptr<juce::PropertiesFile> createSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tandro Quillmoor 2";
    options.filenameSuffix = ".settings";
    options.folderName = "TANDRO/Tandro Quillmoor 2";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    // Compressed binary storage means the file cannot be edited as plain text.
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;

    // JUCE's own default location on Linux is a folder in the home directory; settings belong in
    // the user's configuration folder instead.
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + options.filenameSuffix);

    auto settings = std::make_unique<juce::PropertiesFile> (file, options);
    if (settings->getValue ("appName") != options.applicationName)
    {
        settings->setValue ("appName", options.applicationName);
        settings->saveIfNeeded();
    }
    return settings;
}
