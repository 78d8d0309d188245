#pragma once

#include "EffectsStage.h"
#include "dsp/Lfo.h"
#include "PolySynth.h"
#include "SamplerMonoSynth.h"

class ParameterList;
struct SampleBuffer;

// The instrument's 14 voices with their shared controls, rendered to stereo.
class SamplerPolySynth : public PolySynth<SamplerMonoSynth>
{
public:
    SamplerPolySynth (ParameterBufferList* bufferList, ParameterList* parameters);

    void prepare (int channels, double rate) override;
    void reset() override;
    void setTransport (const TransportInfo& transport, bool playing, size_t startFrame) override;

    // The sample every voice plays during the coming render.
    void setSample (const SampleBuffer* sample) noexcept;

    // Control work of one sub-block: note events, ramps, modulation.
    void process (size_t numFrames);
    // Audio of one sub-block: every active voice, summed, through the effect chain, times the output
    // gain.
    void renderStereo (float* left, float* right, size_t numFrames);
    void parameterChanged (int index, float value);

    Lfo vibratoLfo;
    FloatBuffer vibratoBuffer;
    // Per LFO: 2 gives every voice its own cycle; otherwise voice 0 renders it for all.
    int lfoSyncMode[2] {};
    FloatBuffer sharedLfo[2];
    // The first output value of each LFO, of the last voice processed.
    float lfoMeter[2] {};
    Effects effects;
    const float* motionBuffer = nullptr;

private:
    // The LFOs of a voice: LFO 2 first, since it may drive LFO 1.
    void processLfos (SamplerMonoSynth& voice, size_t voiceIndex, size_t numFrames);
};
