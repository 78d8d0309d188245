#pragma once

#include "presets/SampleViewDelegate.h"
#include "ui/kit/UIContainer.h"
#include "SampleBufferHandOver.h"
#include "SampleControlViewDelegate.h"
#include "SampleView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The sample view's container: shows the current sample with its read heads and cursors, keeps the
// display in step with the eight sample parameters, turns cursor drags into parameter values,
// shows every new sample buffer handed to it, and owns the "Open audio file..." chooser.
//
// Three threads meet here. Parameter changes may arrive on any thread and only store a value and a
// flag; a new sample buffer may be handed over from any thread (the recorder's, a host's state
// thread) and only fills a latest-wins record. Everything that touches a component happens in
// refresh, which the editor's timer calls every tick.
class SampleViewContainer : public UIContainer,
                            public SampleControlViewDelegate,
                            public SampleViewTarget,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    // The sample parameters, in the order the constructor takes them.
    enum Slot
    {
        reverseSlot,
        sampleGainSlot,
        sampleStartSlot,
        sampleEndSlot,
        loopStartSlot,
        samplerModeSlot,
        loopModeSlot,
        loopCrossfadeSlot,
        slotCount
    };

    // parameter: the UI-only "Sample"; parameters: Reverse, SampleGain, SampleStart, SampleEnd,
    // LoopStart, SamplerMode, LoopMode and LoopCrossfade, in that order (a missing one is never shown).
    SampleViewContainer (ParameterBase* parameter, std::vector<ParameterBase*> parameters, std::string name);
    ~SampleViewContainer() override;

    void resized() override;

    // Message thread, once: listens to the sample parameters the tree knows and shows their values.
    void attach (juce::AudioProcessorValueTreeState& state) override;
    // Message thread, every editor tick: applies the pending sample and parameter changes.
    void refresh() override;

    // Any thread: stores the value for the next refresh.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Cursor drags set the parameters as plain values (the host is told); the editor keeps start,
    // loop start and end in order, and starts no undo transaction for them.
    void sampleStartMoved (float position) override;
    void sampleEndMoved (float position) override;
    void loopStartMoved (float position) override;

    // Any thread, never blocks: the sample to show from the next refresh on. The channels must stay
    // allocated until a later call names others or the container is destroyed. Their frames may
    // still be rewritten after the call (a recording that starts over, a second change of sample
    // before the next tick): the display then misdraws for a tick, never reads outside the length
    // it was given, and the writer is never made to wait for it.
    void setSampleBuffer (float* const* channels, unsigned numChannels, uint64_t numSamples) override;
    // Any thread but the audio thread: as setSampleBuffer, for storage that owner keeps allocated.
    // The container holds on to owner until it shows another sample, so that storage freed by a
    // later change of sample is never read; it waits only for a refresh taking the hand-over.
    void showSample (float* const* channels, unsigned numChannels, uint64_t numSamples, std::shared_ptr<const void> owner) override;
    // Message thread: how the sample view tests, loads and crops; null refuses drops and loads.
    void setSampleViewDelegate (SampleViewDelegate* delegate) override;
    SampleViewDelegate* getSampleViewDelegate() const noexcept;

    // Opens the chooser; a chosen file is loaded through the sample view's delegate.
    void launchFileChooser();
    // The chooser's completion: loads the first result, if any.
    void fileChosen (const juce::FileChooser& chooser);
    // What fileChosen does with the chosen path: loads it unless the part after its last
    // backslash (or the whole path, without one) is empty.
    void loadChosenPath (const juce::String& path);

    // Shows or hides the loop shading and cursor from the last applied SamplerMode, LoopMode and
    // LoopCrossfade.
    void updateLoopDisplay();

    SampleView& getSampleView() noexcept { return *sampleView; }
    juce::FileChooser& getFileChooser() noexcept { return *chooser; }
    // Null before attach or when the tree lacks them.
    juce::AudioParameterFloat* getSampleStartParameter() const noexcept { return sampleStartParameter; }
    juce::AudioParameterFloat* getSampleEndParameter() const noexcept { return sampleEndParameter; }
    juce::AudioParameterFloat* getLoopStartParameter() const noexcept { return loopStartParameter; }

private:
    struct PendingValue
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> changed { false };
    };

    static float converted (int slot, float plainValue) noexcept;
    void apply (int slot, float value);
    void showSampleBuffer (const SampleBufferRecord& record);

    std::array<ParameterBase*, slotCount> sampleParameters {};
    // Made once at construction, read by the listener on any thread.
    std::array<juce::String, slotCount> ids;
    // Set at attach for the ids the tree knows, before the listener is registered.
    std::array<std::atomic<bool>, slotCount> listening {};
    std::array<PendingValue, slotCount> pending;
    SampleBufferHandOver handOver;
    // The owner of the latest sample handed over through showSample, and of the one shown.
    std::mutex ownerLock;
    std::shared_ptr<const void> publishedOwner;
    std::shared_ptr<const void> shownOwner;

    juce::AudioProcessorValueTreeState* state = nullptr;
    std::unique_ptr<SampleView> sampleView;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::AudioParameterFloat* sampleStartParameter = nullptr;
    juce::AudioParameterFloat* sampleEndParameter = nullptr;
    juce::AudioParameterFloat* loopStartParameter = nullptr;

    // The values last applied to the loop display.
    int samplerMode = 0;
    int loopMode = 0;
    float crossfade = 0.0f;
};
