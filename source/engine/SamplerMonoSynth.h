#pragma once

#include "../dsp/ADSR.h"
#include "../dsp/Gain.h"
#include "MonoSynth.h"
#include "CloudSampler.h"

#include <atomic>
#include <vector>

class ParameterList;

// The instrument's voice: the sample engine, sample gain and amplitude envelope under the voice's
// modulation, volume and pan.
class SamplerMonoSynth : public MonoSynth
{
public:
    explicit SamplerMonoSynth (ParameterList* parameters);

    void prepare (int channels, double rate) override;
    bool isSilent() override { return ampEnvelope.level == 0.0f; }
    void render (float* out, size_t numFrames, size_t channel) override;
    void setTransport (const TransportInfo& transport, bool playing, size_t startFrame) override;
    void setLegato (bool legato) override;
    bool updateActive() override;
    void releaseNow() override { ampEnvelope.stage = TandroDSP::ADSR::forcedFadeStage; }

    // Control work of one sub-block, after the note events: envelopes, transposition, sample offset.
    void applyVoiceModulation (size_t numFrames);
    // Publishes what the sample view shows; audio thread, after a sub-block.
    void publishDisplay() noexcept;

    // Any thread.
    std::vector<ReadHeadDisplay> getReadHeadsForDisplay() const;
    std::vector<GrainDisplay> getGrainsForDisplay() const;

    // Parameter routing from the poly synth.
    void setSamplerMode (int mode) noexcept { samplerMode = mode; }
    void setAmpVelocityAmount (float percent) noexcept { ampVelocityAmount = percent; }

    CloudSampler engine;
    Gain sampleGain;
    TandroDSP::ADSR ampEnvelope;
    FloatBuffer ampEnvelopeOut, offsetModulation, volume, pan, ampVelocity;
    int samplerMode = 0;
    float sampleStartValue = 0.0f, sampleEndValue = 100.0f, loopStartValue = 0.0f;
    int loopModeValue = 0;
    std::atomic<bool> sounding { false };
    ParameterList* parameterList;

private:
    const float* parameterBuffer (int index) const;
    void renderEngine (float* out, size_t numFrames, size_t channel);
    ModulatedValue modulated (int index, float fallback) const;

    float ampVelocityAmount = 0.0f;
    bool wasActive = true;
    std::atomic<float> shownEnvelope { 0.0f };
};
