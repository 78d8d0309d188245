#pragma once

#include "ParameterIds.h"

#include <array>

// A parameter that gets a per-sample buffer for every sub-block; a per-voice one also gets one
// copy of it for each voice, which that voice's modulation writes into.
struct BufferedParameter
{
    int index;
    bool perVoice;
};

// The buffered parameters: the per-voice ones, then the shared ones. The engine sorts its own copy
// by index; display values are published in this order.
inline constexpr std::array<BufferedParameter, 57> kBufferedParameters { {
    { ParameterIds::VibratoSpeed, true },
    { ParameterIds::VibratoAmount, true },
    { ParameterIds::SampleGain, true },
    { ParameterIds::Octave, true },
    { ParameterIds::Tune, true },
    { ParameterIds::Fine, true },
    { ParameterIds::GranularSpeed, true },
    { ParameterIds::GrainSize, true },
    { ParameterIds::VolumeSpread, true },
    { ParameterIds::InnerTurbulence, true },
    { ParameterIds::CloudWindow, true },
    { ParameterIds::CloudRate, true },
    { ParameterIds::CloudPosition, true },
    { ParameterIds::PreFilterDrive, true },
    { ParameterIds::PreFilterBlend, true },
    { ParameterIds::PreFilterStrength, true },
    { ParameterIds::FilterCutoff, true },
    { ParameterIds::FilterResonance, true },
    { ParameterIds::FilterEnvelope, true },
    { ParameterIds::FilterKeyboard, true },
    { ParameterIds::AmpAttack, true },
    { ParameterIds::AmpDecay, true },
    { ParameterIds::AmpSustain, true },
    { ParameterIds::AmpRelease, true },
    { ParameterIds::FilterAttack, true },
    { ParameterIds::FilterDecay, true },
    { ParameterIds::FilterSustain, true },
    { ParameterIds::FilterRelease, true },
    { ParameterIds::Lfo1FreeRate, true },
    { ParameterIds::Lfo1Amount1, true },
    { ParameterIds::Lfo1Amount2, true },
    { ParameterIds::Lfo2FreeRate, true },
    { ParameterIds::Lfo2Amount1, true },
    { ParameterIds::Lfo2Amount2, true },
    { ParameterIds::EnvelopeAttack, true },
    { ParameterIds::EnvelopeDecay, true },
    { ParameterIds::EnvelopeSustain, true },
    { ParameterIds::EnvelopeRelease, true },
    { ParameterIds::EnvelopeAmount1, true },
    { ParameterIds::EnvelopeAmount2, true },
    { ParameterIds::DelayLowPass, false },
    { ParameterIds::DelayHighPass, false },
    { ParameterIds::DelayStereo, false },
    { ParameterIds::DelayFreeTime, false },
    { ParameterIds::DelayFeedback, false },
    { ParameterIds::DelayMix, false },
    { ParameterIds::ReverbPreDelay, false },
    { ParameterIds::ReverbLowCut, false },
    { ParameterIds::ReverbLength, false },
    { ParameterIds::ReverbColor, false },
    { ParameterIds::ReverbMix, false },
    { ParameterIds::ReverbRoomSize, false },
    { ParameterIds::ReverbModulationRate, false },
    { ParameterIds::ReverbModulationAmount, false },
    { ParameterIds::ReverbShimmerPitch, false },
    { ParameterIds::ReverbShimmerDelayTime, false },
    { ParameterIds::ReverbShimmerAmount, false },
} };
