#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The per-user settings file that holds the favourites.
std::unique_ptr<juce::PropertiesFile> createSettingsFile();
