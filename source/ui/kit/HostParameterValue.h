#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plain-value access to a host parameter for the views that hold one directly (the XY pad, the
// double slider); containers go through ParameterListenerBinding instead.

// The host parameter's current value in its own units.
float plainValueOf (const juce::RangedAudioParameter& hostParameter);

// Writes a plain value (the range clamps it) and notifies the host, only when it changes the
// parameter; a non-finite value is ignored. Message thread; the caller opens the undo transaction.
void setPlainValue (juce::RangedAudioParameter& hostParameter, float plainValue);

// Opens a new undo transaction when the tree has an undo manager.
void beginUndoTransaction (juce::AudioProcessorValueTreeState* tree);
