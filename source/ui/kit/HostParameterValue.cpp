/*
 * Reads and writes a host parameter in its own units and opens undo transactions for the views
 * that hold a host parameter directly.
 */
#include "HostParameterValue.h"

#include <cmath>

float plainValueOf (const juce::RangedAudioParameter& hostParameter)
{
    return hostParameter.convertFrom0to1 (hostParameter.getValue());
}

void setPlainValue (juce::RangedAudioParameter& hostParameter, float plainValue)
{
    if (! std::isfinite (plainValue))
        return;
    const float normalised = hostParameter.convertTo0to1 (plainValue);
    // When the new value is already set, nothing is sent, so the host gets no change notice.
    if (normalised != hostParameter.getValue())
        hostParameter.setValueNotifyingHost (normalised);
}

void beginUndoTransaction (juce::AudioProcessorValueTreeState* tree)
{
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}
