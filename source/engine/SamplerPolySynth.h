#pragma once

#include "../dsp/Effects.h"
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

    const float* motionBuffer = nullptr;
    float lfoMeter[2] {};
    Effects effects;

private:
    FloatBuffer vibratoBuffer;
};
