#pragma once

// The built VST3 bundle, scanned and instantiated through JUCE's own VST3 host as a DAW does.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

inline juce::OwnedArray<juce::PluginDescription> scanBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, QM_VST3_BUNDLE);
    return found;
}

inline std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int block)
{
    juce::VST3PluginFormat format;
    auto found = scanBundle();
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
