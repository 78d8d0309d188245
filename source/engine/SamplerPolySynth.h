#pragma once

#include "../dsp/LinearRamp.h"
#include "../dsp/ProcessBlock.h"
#include "NotesState.h"
#include "TransportInfo.h"

class ParameterBufferList;
class ParameterList;

// The voices and everything they share. Until the voices exist it renders silence through the
// output gain and only keeps the shared controls.
class SamplerPolySynth : public ProcessBlock
{
public:
    SamplerPolySynth (ParameterBufferList* bufferList, ParameterList* parameters);

    void prepare (int channels, double rate) override;
    void reset() override;
    void setTransport (const TransportInfo& transport, bool playing, size_t startFrame);
    void assignNotes (NotesState& notes);
    void process (size_t numFrames);
    void renderStereo (float* left, float* right, size_t numFrames);
    void parameterChanged (int index, float value);
    void setPolyMode (bool on);

    LinearRamp modWheelRamp { 0.0f };
    LinearRamp bendRamp { 0.0f };
    bool retrigger = false;
    float bendRange = 2.0f;
    bool polyOn = true;
    float outputGain = 0.501f;
    const float* motionBuffer = nullptr;
    float lfoMeter[2] {};

private:
    ParameterBufferList* bufferList;
    ParameterList* parameters;
};
