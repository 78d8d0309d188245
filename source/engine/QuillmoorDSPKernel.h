#pragma once

#include "dsp/Gain.h"
#include "ArpStage.h"
#include "InstrumentDSPKernel.h"
#include "MotionSequencerStage.h"
#include "ParameterBufferList.h"
#include "PerNoteMotion.h"
#include "SampleBuffer.h"
#include "SamplerPolySynth.h"

#include <memory>
#include <vector>

// The product's engine: notes to the voices directly or through the arpeggiator, the tempo-driven
// stages advanced, the segment rendered in at most two power-of-two sub-blocks, then master gain,
// peak metering and a hard clip.
class QuillmoorDSPKernel : public InstrumentDSPKernel
{
public:
    QuillmoorDSPKernel();
    ~QuillmoorDSPKernel() override;

    void reset() override;
    void restart() override;
    void settleSmoothing() override;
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
    void allSoundOff() override;

    Gain masterGain;
    PeakMeter peakMeter;
    std::unique_ptr<ArpStage> arpStage;
    std::unique_ptr<MotionSequencerStage> motionSequencer;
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
    SampleStore* getSampleStore() noexcept override { return &sampleStore; }
    std::atomic<bool> recordEnabled { false };
    std::atomic<int> recordSource { 0 };

    // The per-note motion state of every voice, in voice order, connected when the voices are
    // built. Per-note dispatch and the dispatch flags reach the voices only through these.
    std::vector<PerNoteMotion*> motionVoices;

private:
    void beginPiece (size_t numFrames, size_t startFrame, int continuation);
    void runArpeggiator (size_t numFrames, size_t startFrame);
    void runMotionSequencer (size_t numFrames, size_t startFrame);
    void dispatchPerNoteMotion (size_t numFrames);
    void renderSubBlock (size_t offset, size_t length, size_t startFrame);
    void endPiece();
    void updateDispatchFlags();
    // Shows a controller curve's amount, the one the engine bends with, normalised as every
    // modulated value is shown. Nothing modulates the curves, so it changes only with the parameter.
    void showCurve (int parameterIndex, float amount);

    // Mono output: the voices always render in stereo into these, and channel 0 is copied out.
    FloatBuffer monoLeft, monoRight;
};
