#pragma once

#include "dsp/ADSR.h"
#include "dsp/Gain.h"
#include "processor/ModulationDestinations.h"
#include "DriveStage.h"
#include "FilterStage.h"
#include "LfoStage.h"
#include "ModulationConnection.h"
#include "MonoSynth.h"
#include "CloudSampler.h"
#include "VolumeAndPanStage.h"

#include <array>
#include <atomic>
#include <vector>

class ParameterList;

// A velocity-curve amount (percent) and the curved velocity of the current sub-block.
struct VelocityCurve
{
    // 0 % gives every note full level, 100 % follows the velocity: v' = 1 - amount / 100 x (1 - v).
    // A steady velocity (one value through the sub-block) is curved once, and not written again
    // while the buffer already holds that value.
    void apply (const float* velocity, size_t numFrames, bool steady = false) noexcept;

    float amount = 0.0f;
    FloatBuffer buffer;

private:
    // The value buffer holds in its first heldLength frames; nothing else writes it.
    float heldValue = 0.0f;
    size_t heldLength = 0;
};

// The instrument's voice: the sample engine, sample gain, drive, filter, amplitude envelope, pan and
// volume, under the modulation matrix, two LFOs and the modulation envelope.
class SamplerMonoSynth : public MonoSynth
{
public:
    static constexpr size_t numExpressionConnections = 6;

    explicit SamplerMonoSynth (ParameterList* parameters);

    void prepare (int channels, double rate) override;
    bool isSilent() override { return ampEnvelope.level == 0.0f; }
    void render (float* out, size_t numFrames, size_t channel) override;
    // render in two parts, for a caller that has both channels at hand: the front (engine, sample
    // gain, drive) of one channel, whose calls across voices and channels keep render's order, then
    // the back (filter, amplitude envelope, pan and volume) of channels 0 and 1 at once, which adds
    // them into sumLeft and sumRight as adding render's channels would (left and right are left as
    // work buffers).
    // The filter's cutoff smoothing may go ahead of both: startBackStereo leaves the smoother's
    // channel 0 to the caller when it returns true (see FilterStage::startStereo), and
    // renderBackStereo is then told so.
    void renderFront (float* out, size_t numFrames, size_t channel);
    bool startBackStereo (size_t numFrames);
    void renderBackStereo (float* left, float* right, float* sumLeft, float* sumRight, size_t numFrames,
                           bool started = false);
    void setTransport (const TransportInfo& transport, bool playing, size_t startFrame) override;
    void setLegato (bool legato) override;
    bool updateActive() override;
    void releaseNow() override
    {
        ampEnvelope.stage = TandroDSP::ADSR::forcedFadeStage;
        forcedFadeFrame = -1;
    }
    void releaseNowAt (int frame) override;
    void startAfresh() override;

    // Control work of one sub-block, in this order, after the note events.
    // First, optionally: the envelopes that no route of this voice modulates do not depend on the
    // routes, so they may run before them; their blocks are written to blocks (room for 3) for the
    // caller to process, side by side with other voices', before this voice's modulation below,
    // which then leaves them alone. Returns the number of blocks.
    size_t envelopesAhead (size_t numFrames, TandroDSP::ADSR::Block* blocks);
    // Mod wheel, slide, pressure, motion sequencer and the modulation envelope onto their destinations.
    void applyModulationMatrix (size_t numFrames);
    // LFO j (0 or 1) renders its own cycle into its output.
    void renderLfo (size_t numFrames, size_t j);
    // LFO j's cycle onto its two destinations: its own output, or the given signal when another
    // voice rendered the cycle for every voice.
    void applyLfo (size_t numFrames, size_t j, const float* signal = nullptr);
    // Velocity curves, vibrato, filter and amplitude envelopes, keyboard tracking, transposition and
    // the sample offset; active voices only.
    void applyVoiceModulation (size_t numFrames);
    // Publishes what the sample view shows; audio thread, after a sub-block.
    void publishDisplay() noexcept;

    // Any thread.
    std::vector<ReadHeadDisplay> getReadHeadsForDisplay() const;
    std::vector<GrainDisplay> getGrainsForDisplay() const;

    // Parameter routing from the poly synth.
    void setSamplerMode (int mode) noexcept { samplerMode = mode; }

    DriveStage drive;
    FilterStage filter;
    std::array<LfoStage, 2> lfos;
    CloudSampler engine;
    Gain sampleGain;
    TandroDSP::ADSR ampEnvelope, modEnvelope;
    FloatBuffer modEnvelopeOut;
    VolumeAndPanStage volumeAndPan;
    // scratch is free during the audio render: the poly synth keeps the voice's channel 0 in it
    // there, between the two channels' fronts.
    FloatBuffer ampEnvelopeOut, offsetModulation, scratch;

    // Mod wheel 1, slide 1, pressure 1, mod wheel 2, slide 2, pressure 2.
    std::array<ModulationConnection, numExpressionConnections> expressionConnections;
    std::array<ModulationConnection, 2> motionConnections;
    std::array<ModulationConnection, 2> envelopeConnections;
    // By source: LFO 1, LFO 2, modulation envelope, motion sequencer, performance controllers (the
    // voice drives the controllers through the motion sequencer's, which has the same entries).
    std::vector<ModulationDestinationCatalog> catalogues;
    VelocityCurve ampVelocity, filterVelocity, envelopeVelocity;

    // Per-note motion (the flags and value are in PerNoteMotion): each note keeps the sequencer's
    // value at its start instead of following it.
    FloatBuffer perNoteMotionBuffer;

    // Shared inputs of the sub-block, handed over by the poly synth; null reads as none.
    const float* vibratoBuffer = nullptr;
    const float* modWheelBuffer = nullptr;
    const float* motionBuffer = nullptr;

    int samplerMode = 0;
    float sampleStartValue = 0.0f, sampleEndValue = 100.0f, loopStartValue = 0.0f;
    int loopModeValue = 0;
    std::atomic<bool> sounding { false };
    ParameterList* parameterList;

private:
    // The voice's values of a parameter, for reading; a write goes through writableParameterBuffer.
    const float* parameterBuffer (int index) const;
    // The voice's own copy of a parameter, to modulate in place; readers fetch it anew afterwards.
    float* writableParameterBuffer (int index) const;
    // The voice's values of a parameter held inside lo..hi: the buffer read when nothing lies
    // outside, otherwise the voice's copy, clamped in place.
    const float* clampedParameterBuffer (int index, size_t numFrames, float lo, float hi) const;
    // A connection's amount: the parameter's buffer, and whether it holds still; and the voice's
    // volume and pan, which stand for their reset values until a route writes them.
    void setAmount (ModulationConnection& connection, int index);
    // After a connection: whatever it wrote no longer holds what it held.
    void noteWrite (const float* written) noexcept;
    void renderEngine (float* out, size_t numFrames, size_t channel);
    ModulatedValue modulated (int index, float fallback) const;
    ADSRParameters envelopeParameters (int attack, int decay, int sustain, int release) const;

    // The amplitude envelope's immediate release of one sub-block, from the frame of a pending
    // cut on.
    void processAmpEnvelope (size_t numFrames);

    // Frame of a cut asked for at a later frame, counted from the next sub-block; -1 for none.
    int forcedFadeFrame = -1;
    // The envelopes envelopesAhead handed out for this sub-block, and their parameters.
    bool modEnvelopeAhead = false, filterEnvelopeAhead = false, ampEnvelopeAhead = false;
    std::array<ADSRParameters, 3> aheadParameters;
    // How many of offsetModulation's first frames are known to hold +0: nothing has moved the
    // sample offset since they were cleared.
    size_t offsetHeldAtZero = 0;
    // Channel 1 of the engine, when channel 0's call read it alongside its own.
    FloatBuffer secondChannel;
    bool secondChannelRead = false;
    bool wasActive = true;
    bool cataloguesBound = false;
    std::atomic<float> shownEnvelope { 0.0f };
};
