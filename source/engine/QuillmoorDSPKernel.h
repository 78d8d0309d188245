#pragma once

#include "../dsp/Gain.h"
#include "InstrumentDSPKernel.h"
#include "ParameterBufferList.h"
#include "SampleBuffer.h"
#include "SamplerPolySynth.h"

#include <memory>
#include <vector>

// The product's engine: notes to the voices, the segment rendered in at most two power-of-two
// sub-blocks, then master gain, peak metering and a hard clip.
class QuillmoorDSPKernel : public InstrumentDSPKernel
{
public:
    QuillmoorDSPKernel();
    ~QuillmoorDSPKernel() override;

    void reset() override;
    float randomizeParameter (std::map<int, float> chosenValues, int parameterIndex, float proposedValue) override;
    void prepare() override;
    void render (size_t numFrames, size_t startFrame, int continuation) override;
    void parameterChanged (int parameterIndex, float value) override;
    void setParameterValue (int parameterIndex, float value, uint64_t rampSamples) override;
    void noteStarted (int64_t eventTime) override;
    void pitchBendChanged() override;
    void channelPitchBendChanged() override;
    void slideChanged() override;
    void pressureChanged() override;
    void controller75Changed() override;
    void modWheelChanged() override;
    void processNotes() override;

    Gain masterGain;
    PeakMeter peakMeter;
    ParameterBufferList parameterBuffers;
    FloatBuffer sequencerOutput;
    FloatBuffer restartTriggers;
    int64_t lastNoteEventTime = 0;
    std::vector<int64_t> newNoteSerials;
    int64_t lastSerialSeen = 0;
    bool firstNoteAfterSilence = true;
    bool sequencerDispatch = false;
    bool prepared = false;
    int pendingRecordSource = 0;
    std::unique_ptr<SamplerPolySynth> polySynth;
    // The one sample; the sample buffer adapter writes it, the voices read it.
    SampleStore sampleStore;
    std::atomic<bool> recordEnabled { false };
    std::atomic<int> recordSource { 0 };

private:
    void beginPiece (size_t numFrames, size_t startFrame, int continuation);
    void renderSubBlock (size_t offset, size_t length, size_t startFrame);
    void updateDispatchFlags();

    // Mono output: the voices always render in stereo into these, and channel 0 is copied out.
    FloatBuffer monoLeft, monoRight;
};
