#pragma once

#include "dsp/Lfo.h"
#include "dsp/ProcessBlock.h"
#include "ModulationConnection.h"

#include <array>

// One of a voice's two modulation LFOs with its two destinations.
class LfoStage
{
public:
    virtual ~LfoStage() = default;

    // One channel, smoothed, with the depth applied linearly by the destinations' amounts.
    void prepare (double sampleRate);
    // Renders into output with the rate and offset buffers set by the voice; trigger restarts the
    // cycle in trigger mode.
    void render (size_t numFrames, const float* trigger) noexcept;
    // Smooths the output of two stages rendered with smoothLater set, side by side, as render would
    // have; clears their smoothLater.
    static void finishSmoothing (LfoStage& first, LfoStage& second, size_t numFrames) noexcept;
    // Adds signal (this stage's output, or a cycle rendered by another voice's stage), already
    // bipolar, into both destinations with the amounts set on them; a destination whose amount or
    // the signal is constant 0 is skipped.
    void applyToDestinations (size_t numFrames, const float* signal, ModulationDestinationCatalog& catalogue);
    // Waveforms 1..5; anything else is the sine.
    void setWaveform (int waveform) noexcept;

    Lfo lfo;
    std::array<ModulationConnection, 2> destinations;
    FloatBuffer output;
    const float* rate = nullptr;
    const float* offset = nullptr;
    // Set by an owner that renders two stages and then smooths both at once with finishSmoothing.
    bool smoothLater = false;
    FloatBuffer scratch;
};
