#pragma once

#include "ui/kit/UIScaleMetrics.h"
#include "ui/kit/UIContainer.h"
#include "ui/kit/UIContainerDelegate.h"
#include "PageSelector.h"
#include "PluginDesign.h"
#include "PluginHeaderDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ContainerBuilder;
class ControlEditorOverlay;
class PluginHeader;
class PluginProcessor;
class PresetManager;

// The plug-in window: builds one parameter-bound container per control description of its design,
// places each in the section that shows its parameter, lays out the header, the page selector, the
// pages and the overlays, sizes itself from the design and the main display, and keeps the
// controls, the rules and the header in step with the plug-in.
//
// The most-derived editor calls startListening() as the last step of its constructor and
// stopListening() as the first step of its destructor, so that a parameter change arriving from
// another thread never meets an editor that is half built or half destroyed.
//
// The size values of the kit (UIScaleMetrics) are process-wide; every editor keeps its own copy and
// writes it back before it lays out, paints or refreshes, so that two open editors of different
// sizes each draw at their own scale.
class Editor : public juce::AudioProcessorEditor,
               public juce::AudioProcessorValueTreeState::Listener,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public juce::Timer
{
public:
    // Takes ownership of the design and of the builder, which it gives the kernel's display cells;
    // the builder is gone when this returns.
    Editor (PluginProcessor& processor, PluginDesign* design, ContainerBuilder* builder);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Any thread: records the value in the rules that depend on it.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    void showControlEditor (std::vector<ControlEditorItem> items) override;

    // PluginHeaderDelegate
    void directorySelected (PresetObject* directory) override;
    void presetSelected (Preset* preset) override;
    void savePreset (Preset* preset) override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    void deletePreset (Preset* preset) override;
    void categoriesChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;
    void randomizeParameters() override;
    void undo() override;
    void redo() override;
    void presetBrowserClosed() override;

    void pageSelected (int pageIndex) override;

    void applyRules();
    void applyEnableRule (EnableRule& rule);
    void applySwitchRule (SwitchRule& rule);
    // The live plain value by parameter index; a parameter that is no host parameter reads as 0.
    float getParameterValue (int parameterIndex);
    // Message thread: sets the host parameter (the host is told) in a new undo transaction, so
    // that one undo restores it. Setting the current value does nothing.
    void setParameterValue (int parameterIndex, float value);
    // Compares without building a string: safe on the audio thread.
    bool parameterIdMatches (const juce::String& parameterID, int parameterIndex);
    void refreshPresetList();

    // The width in pixels of the main display's user area, or 0 when no display is marked main.
    // Tests replace it; the editor reads it once, when it chooses its first size.
    static std::function<int()> mainDisplayWidth;

    // The size values this editor draws with.
    using Metrics = UIScaleMetrics::Values;
    const Metrics& getMetrics() const noexcept { return metrics; }

    std::map<int, std::unique_ptr<UIContainer>> containers;
    PluginProcessor& processor;
    std::unique_ptr<PluginDesign> design;
    std::unique_ptr<ControlEditorOverlay> controlEditorOverlay;
    PresetManager* presetManager = nullptr;
    PluginHeader* header = nullptr;
    std::unique_ptr<PageSelector> pageSelector;
    std::vector<EnableRule*> enableRules;

protected:
    // Registers for every host parameter, then brings the rules up to the current values.
    void startListening();
    // Clears the kernel's editor-open flag, unregisters and stops the timer. Safe to call twice.
    void stopListening();
    // Puts this editor's size values into the process-wide ones.
    void applyMetrics();
    // Gives every built container the look its control description asks for.
    void applyControlLooks();

    bool constructionComplete = false;

private:
    void buildContainer (int index, ParameterBase& parameter, ContainerBuilder& builder);
    // The current preset's name, or "DEFAULT" when there is no current preset.
    juce::String currentPresetName() const;
    void colourDestinationLists();
    void chooseInitialSize();

    Metrics metrics;
    // The design's switch rules, kept so that the listener never builds a list.
    std::vector<SwitchRule*> switchRules;
    std::vector<Parameter*> destinationLists;
    std::vector<juce::String> listenedIds;
    bool listening = false;
};
