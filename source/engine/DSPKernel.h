#pragma once

#include "processor/BufferedParameters.h"
#include "processor/ParameterList.h"
#include "TransportInfo.h"

#include <array>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine object of one plug-in instance: turns parameter values and MIDI into audio.
//
// Parameter values may arrive on any thread while the audio thread renders. A smoothed parameter
// publishes its new target on its ramp, which the audio thread takes up at its next render. An
// unsmoothed parameter stores its value at once, and its reaction (parameterChanged) is queued per
// index, last writer wins, and run by the audio thread at the start of the next render in index
// order; while nothing renders (construction, prepare) reactions run directly.
class ParameterBufferList;
class SampleStore;

class DSPKernel
{
public:
    DSPKernel();
    virtual ~DSPKernel();

    DSPKernel (const DSPKernel&) = delete;
    DSPKernel& operator= (const DSPKernel&) = delete;

    virtual void reset() = 0;
    virtual float randomizeParameter (std::map<int, float> chosenValues, int parameterIndex, float proposedValue);
    virtual std::string destinationParameterId (std::string destinationName);
    virtual void prepare() {}
    virtual void allNotesOff() {}
    virtual void render (size_t numFrames, size_t startFrame, int continuation);
    // Audio thread: runs a pending restart or reset and the queued reactions now rather than at the
    // start of the next render, for work before a render that must follow the host's latest values.
    void applyPendingChanges();
    // bytes holds numBytes bytes of one MIDI message; eventTime is in 0.1 ms ticks and
    // samplePosition is the message's frame in the host block.
    virtual void handleMidiMessage (const uint8_t* bytes, int numBytes, int64_t eventTime, int64_t samplePosition);
    virtual void parameterChanged (int parameterIndex, float value) = 0;
    virtual int getLatencySamples() { return 0; }
    // The one sample the kernel plays, when it plays one.
    virtual SampleStore* getSampleStore() noexcept { return nullptr; }
    virtual void setParameterValue (int parameterIndex, float value, uint64_t rampSamples);
    // A reset that also forgets what was played: by default the plain reset.
    virtual void restart() { reset(); }
    // Smoothing of the kernel's own (beyond the parameter ramps) to its targets; audio thread.
    virtual void settleSmoothing() {}
    // Every smoothed value at its target at once: the audio thread, or while nothing renders.
    void settle();

    // Takes ownership; a second call does nothing.
    void attachParameterList (ParameterList* list);

    // The value last set, in plain units.
    float getParameterValue (int parameterIndex) const;

    // The dice: one (parameter, plain value) pair per randomised host parameter. Nothing is
    // applied here; the caller sets the host parameters.
    void randomizeParameters (std::vector<std::pair<Parameter*, float>>& out);

    // Unsmoothed reactions run directly while this is set, and are queued for the audio thread
    // otherwise. The processor sets it around construction and prepare.
    void setApplyReactionsDirectly (bool direct) noexcept { applyReactionsDirectly.store (direct); }

    ParameterList* getParameterList() const noexcept { return parameterList.get(); }

    // Writes the display values of the buffered parameters and the modulated flags; audio thread,
    // after a render, while displayEnabled is set.
    template <size_t N>
    void publishDisplayValues (ParameterBufferList& buffers, const std::array<BufferedParameter, N>& table)
    {
        publishDisplayValues (buffers, table.data(), N);
    }
    void publishDisplayValues (ParameterBufferList& buffers, const BufferedParameter* table, size_t count);

    // Where catalogue entry `position` of the source parameter `sourceIndex` resolved to; -1 if
    // it names no host parameter.
    int resolvedDestination (int sourceIndex, size_t position) const;

    TransportInfo transport;
    float* const* outputChannels = nullptr;
    float inverseNyquist = 0.0f;
    float nyquist = 0.0f;
    uint64_t rampSamples = 0;
    double sampleRate = 44100.0;
    int numChannels = 2;
    // Per parameter index: the display values (null where the entry has none) and the modulated
    // flag. Allocated once when the list is attached; the addresses never change afterwards.
    std::vector<std::atomic<float>*> displayValues;
    std::vector<std::atomic<bool>*> modulatedFlags;
    std::atomic<bool> displayEnabled { true };
    bool parameterListAttached = false;
    bool defaultsApplied = false;
    std::atomic<bool> resetPending { false };
    // Set by the processor after a state or preset is applied and when the host prepares: the next
    // render starts every smoothed value at its target instead of ramping from the old one.
    std::atomic<bool> settlePending { false };
    // Set by the processor when the host prepares or resets: the next render starts every voice,
    // stage and effect tail as in a fresh instance (restart()).
    std::atomic<bool> restartPending { false };

protected:
    // Writes display value k of a parameter, when the parameter has display values.
    void storeDisplay (int parameterIndex, int k, float value) noexcept
    {
        if (auto* values = displayValues[(size_t) parameterIndex])
            values[k].store (value, std::memory_order_relaxed);
    }

    // Runs the reactions queued by other threads, in index order.
    void applyPendingReactions();

    std::unique_ptr<ParameterList> parameterList;

private:
    struct PendingReaction
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> dirty { false };
    };

    void react (int parameterIndex, float value);

    std::unique_ptr<PendingReaction[]> pendingReactions;
    std::atomic<bool> anyReactionPending { false };
    std::atomic<bool> applyReactionsDirectly { true };
    // By source parameter index: catalogue position -> resolved parameter index (or -1).
    std::vector<std::vector<int>> destinationResolution;
    // The host parameters that pick a modulation destination, for the display's modulated flags.
    std::vector<Parameter*> modulationSources;

    // By index, what publishing a display value reads of its parameter, gathered once: the
    // parameters lie far apart in memory, and reading each per block costs more than the values.
    struct DisplaySource
    {
        const Parameter* parameter = nullptr; // null where no display value is published
        float scale = 1.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
        bool alwaysModulated = false;
        bool noteDomain = false; // the buffer holds note numbers
        bool tabled = false;     // the display shows the index of the nearest value-table entry
        bool raw = false;
        bool mapped = false; // shown through fromValue
    };
    std::vector<DisplaySource> displaySources;
};
