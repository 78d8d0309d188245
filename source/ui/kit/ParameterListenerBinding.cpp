/*
 * Ties a list of parameter ids to slots. attach fills the slots and registers for each id. The
 * listener callback stores values and raises dirty flags from any thread, and the user-side calls
 * convert plain values and push them to the host.
 */
#include "ParameterListenerBinding.h"

ParameterListenerBinding::~ParameterListenerBinding()
{
    detach();
}

void ParameterListenerBinding::attach (juce::AudioProcessorValueTreeState& newTree, const std::vector<juce::String>& ids)
{
    detach();

    slotCount = ids.size();
    // The slots are allocated before any registration, so a callback never sees an array being
    // replaced.
    slots = std::make_unique<Slot[]> (slotCount);
    for (size_t i = 0; i < slotCount; ++i)
    {
        slots[i].id = ids[i];
        slots[i].hostParameter = newTree.getParameter (ids[i]);
    }

    tree = &newTree;
    for (size_t i = 0; i < slotCount; ++i)
    {
        newTree.addParameterListener (ids[i], this);
        // Seeds the slot through the callback path with the current value converted to plain,
        // which raises its dirty flag.
        if (auto* host = slots[i].hostParameter)
            parameterChanged (ids[i], host->convertFrom0to1 (host->getValue()));
    }
}

void ParameterListenerBinding::detach()
{
    if (tree == nullptr)
        return;
    // The tree takes its listener lock here, so no callback into the slots is running once this returns.
    for (size_t i = 0; i < slotCount; ++i)
        tree->removeParameterListener (slots[i].id, this);
    // The slots stay allocated, values included, until the next attach or destruction.
    tree = nullptr;
}

juce::RangedAudioParameter* ParameterListenerBinding::getHostParameter (size_t slot) const noexcept
{
    return slot < slotCount ? slots[slot].hostParameter : nullptr;
}

const juce::String& ParameterListenerBinding::getId (size_t slot) const noexcept
{
    // An out-of-range slot gets a shared default-constructed string instead of a reference into
    // the array.
    static const juce::String none;
    return slot < slotCount ? slots[slot].id : none;
}

float ParameterListenerBinding::getStoredValue (size_t slot) const noexcept
{
    return slot < slotCount ? slots[slot].value.load (std::memory_order_relaxed) : 0.0f;
}

void ParameterListenerBinding::parameterChanged (const juce::String& parameterID, float newValue)
{
    for (size_t i = 0; i < slotCount; ++i)
    {
        auto& slot = slots[i];
        // Every slot with a matching id is updated, so an id listed twice fills both slots.
        if (slot.id == parameterID)
        {
            slot.value.store (newValue, std::memory_order_relaxed);
            // The release store pairs with the exchange in applyPending, so a reader that sees the
            // flag also sees the value stored before it.
            slot.dirty.store (true, std::memory_order_release);
        }
    }
}

void ParameterListenerBinding::setFromUser (size_t slot, float plainValue)
{
    beginUserChange();
    setValue (slot, plainValue);
}

void ParameterListenerBinding::beginUserChange()
{
    // Without an undo manager no transaction is opened, but the change is still set.
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}

void ParameterListenerBinding::setValue (size_t slot, float plainValue)
{
    auto* host = getHostParameter (slot);
    // Non-finite input is ignored, and so is a slot without a host parameter.
    if (host == nullptr || ! std::isfinite (plainValue))
        return;
    const float normalised = host->convertTo0to1 (plainValue);
    // An equal normalised value skips the notification, so no callback follows.
    if (normalised != host->getValue())
        host->setValueNotifyingHost (normalised);
}
