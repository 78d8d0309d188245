#pragma once

#include "PresetParser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <string>

class DSPKernel;
class ParameterList;
class Preset;

// The processor's side of the preset manager.
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;
    virtual void loadPresetState (juce::ValueTree state) = 0;
    virtual void saveFavourites (juce::String text) = 0;
    virtual void loadFavourites() = 0;
    virtual ParameterList* getParameterList() = 0;
    virtual juce::ValueTree copyState() = 0;
};

// Owner of the preset list and of the change flags the editor polls.
class PresetManager
{
public:
    // Takes ownership of the parser.
    PresetManager (std::string extension, std::string defaultPresetName, PresetParser* parser);
    virtual ~PresetManager();

    virtual void initialise (PresetManagerDelegate* delegate, DSPKernel* kernel, juce::ValueTree defaultState);
    virtual void attachKernel (DSPKernel*) {}
    virtual bool selectPresetByName (juce::String name, bool load);
    // Puts the list back in preset order; message thread.
    virtual void sortPresets();
    virtual void saveFavourites();
    virtual void applyFavourites (juce::String text);
    // The current preset's name; empty when there is none.
    virtual juce::String getCurrentPresetName() const;

    std::atomic<bool> modified { false };
    std::atomic<bool> headerRefresh { true };
    std::atomic<bool> listChanged { false };
    std::atomic<bool> needsSort { true };
    Preset* currentPreset = nullptr;
    std::unique_ptr<PresetParser> parser;

protected:
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    const std::string extension;
    const std::string defaultPresetName;
};

class QuillmoorPresetManager : public PresetManager
{
public:
    QuillmoorPresetManager();

    void initialise (PresetManagerDelegate* delegate, DSPKernel* kernel, juce::ValueTree defaultState) override;
    // The parser's sample adapter writes the kernel's sample from now on.
    void attachKernel (DSPKernel* kernel) override;

    QuillmoorPresetParser& getParser() noexcept { return static_cast<QuillmoorPresetParser&> (*parser); }
};
