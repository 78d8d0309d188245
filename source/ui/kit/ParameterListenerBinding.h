#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// Keeps a widget in step with one or more host parameters as a parameter listener.
//
// Host changes may arrive on any thread, the audio thread included: the callback only stores the
// new plain value and raises a dirty flag. The owner's refresh, on the message thread, applies the
// stored values to its widget (applyPending). User input goes the other way through setFromUser,
// which opens a new undo transaction and notifies the host only when the value differs; the change
// then comes back through the callback like any other.
class ParameterListenerBinding : private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterListenerBinding() = default;
    ~ParameterListenerBinding() override;

    ParameterListenerBinding (const ParameterListenerBinding&) = delete;
    ParameterListenerBinding& operator= (const ParameterListenerBinding&) = delete;

    // Message thread. Registers for each id (slot i is ids[i]), finds its host parameter and
    // stores its current plain value as pending, so the widget starts in step at the next
    // applyPending. Attaching again first drops the earlier registrations. An id that names no
    // host parameter gets a slot without one: it never changes and user input to it is ignored.
    void attach (juce::AudioProcessorValueTreeState& tree, const std::vector<juce::String>& ids);

    // Removes the registrations made by attach; the destructor calls it.
    void detach();

    bool isAttached() const noexcept { return tree != nullptr; }
    size_t size() const noexcept { return slotCount; }
    juce::AudioProcessorValueTreeState* getTree() const noexcept { return tree; }
    juce::RangedAudioParameter* getHostParameter (size_t slot) const noexcept;
    const juce::String& getId (size_t slot) const noexcept;

    // The plain value last stored for the slot (by the host or by attach).
    float getStoredValue (size_t slot) const noexcept;

    // Message thread: for every slot with a pending value, in slot order, clears its flag and
    // calls apply (slot, plainValue). Returns whether anything was applied.
    template <typename Apply>
    bool applyPending (Apply&& apply)
    {
        bool any = false;
        for (size_t i = 0; i < slotCount; ++i)
        {
            auto& slot = slots[i];
            if (slot.dirty.exchange (false, std::memory_order_acq_rel))
            {
                apply (i, slot.value.load (std::memory_order_relaxed));
                any = true;
            }
        }
        return any;
    }

    // Message thread: one user change, in an undo transaction of its own.
    void setFromUser (size_t slot, float plainValue);

    // The two halves of setFromUser, for a gesture that opens one transaction and then sets values
    // several times (a drag) or sets several parameters (an XY pad).
    void beginUserChange();
    void setValue (size_t slot, float plainValue);

private:
    struct Slot
    {
        juce::String id;
        juce::RangedAudioParameter* hostParameter = nullptr;
        std::atomic<float> value { 0.0f };
        std::atomic<bool> dirty { false };
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    // Allocated before the first registration and never moved while registered.
    std::unique_ptr<Slot[]> slots;
    size_t slotCount = 0;
};
