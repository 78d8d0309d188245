/*
 * Drives the sampler instrument for each host render: held notes reach the poly synth either
 * directly or through the arpeggiator's output, while the arpeggiator clock and motion sequencer
 * advance ahead of the voices. render splits a segment into pieces of at most kMaxBlockSamples
 * frames. Each piece runs beginPiece (base render, transport, arpeggiator, sequencer, per-note
 * dispatch), then renderSubBlock for each sub-block, then endPiece, which clears that piece's note
 * serials and restart triggers. setParameterValue keeps the sample bounds ordered, and
 * parameterChanged routes each id to the stage using it before forwarding it to the synth.
 */
#include "QuillmoorDSPKernel.h"

#include "dsp/Random.h"
#include "dsp/VectorOps.h"
#include "processor/BufferedParameters.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorParameterList.h"
#include "SubBlocks.h"

#include <algorithm>
#include <cmath>

namespace
{
// Notes started within one render never exceed the held-note store's capacity.
constexpr size_t kMaxNewNotes = 1024;
// Only a reserve hint for motionVoices; push_back in the constructor still takes every voice the
// synth has.
constexpr size_t kVoiceCount = 14;

// Fallbacks while a rate parameter has no buffer yet.
constexpr float kDefaultSyncRatio = 1.0f;  // one bar
constexpr float kDefaultFreeRateMs = 250.0f;

// Pattern positions follow the name list, so reordering the names reorders the patterns handed to
// ArpStage.
std::vector<ArpPattern> productArpPatterns()
{
    // ArpeggiatorPlayMode 0 to 4.
    std::vector<ArpPattern> patterns;
    for (const char* name : { "Normal", "Up", "Down", "Up & Down", "Random" })
        patterns.push_back (findArpPattern (name));
    return patterns;
}

// Maps the unit draw linearly onto a..b; for example, uniform (50, 100) with a draw of 0.4 gives
// 70.
float uniform (float a, float b)
{
    return a + (b - a) * Random::uniform01();
}
} // namespace

// Order matters: parameterList must be attached before the synth is built from it, and
// motionVoices is filled from the finished synth. Each host parameter is then set to its default.
QuillmoorDSPKernel::QuillmoorDSPKernel()
    : arpStage (std::make_unique<ArpStage> (productArpPatterns())),
      motionSequencer (std::make_unique<MotionSequencerStage>()),
      parameterBuffers (std::vector<BufferedParameter> (kBufferedParameters.begin(), kBufferedParameters.end()))
{
    // Both push_back sites check size against capacity, so this reserve is the hard limit and the
    // vector never reallocates while rendering.
    newNoteSerials.reserve (kMaxNewNotes);
    motionVoices.reserve (kVoiceCount);

    attachParameterList (new QuillmoorParameterList());
    polySynth = std::make_unique<SamplerPolySynth> (&parameterBuffers, parameterList.get());
    for (auto& voice : polySynth->voices)
        motionVoices.push_back (voice.get());

    {
        using namespace ParameterIds;
        arpStage->parameterMap = { { ArpeggiatorSyncMode, ArpStage::SyncModeRole },
                                   { ArpeggiatorGate, ArpStage::GateRole },
                                   { ArpeggiatorPlayMode, ArpStage::PlayModeRole },
                                   { ArpeggiatorOctaveRange, ArpStage::OctaveRangeRole },
                                   { ArpeggiatorRepeat, ArpStage::RepeatRole } };
        motionSequencer->parameterMap = { { MotionSeqState, MotionSequencerStage::StateRole },
                                          { MotionSeqMode, MotionSequencerStage::ModeRole },
                                          { MotionSeqTrigForSteps, MotionSequencerStage::TrigForStepsRole },
                                          { MotionSeqRandomness, MotionSequencerStage::RandomnessRole },
                                          { MotionSeqLength, MotionSequencerStage::LengthRole },
                                          { MotionSeqArpReset, MotionSequencerStage::ArpResetRole } };
    }

    if (! defaultsApplied)
    {
        setApplyReactionsDirectly (true);
        for (auto* p : parameterList->hostParameters)
        {
            // Defaults go through the overridden setParameterValue, so the sample start/end
            // clamping applies during setup too.
            setParameterValue (p->index, p->defaultValue, rampSamples);
            // Parameters without a ramp are skipped; a ramped one is set to its own target so the
            // first render does not glide from the ramp's starting value.
            if (p->smoother->ramp != nullptr)
                p->smoother->ramp->setValue (p->smoother->ramp->getTarget(), 0, false);
        }
        defaultsApplied = true;
    }
}

QuillmoorDSPKernel::~QuillmoorDSPKernel() = default;

void QuillmoorDSPKernel::reset()
{
    polySynth->reset();
}

void QuillmoorDSPKernel::restart()
{
    // Everything a render depends on starts as in a new instance, so that an offline render does not
    // depend on what was played before it; only the held notes and the settings stay.
    reset();
    polySynth->startAfresh (false);

    // Both clocks restart, so arpeggiator and sequencer steps line up with the render's first
    // frame.
    for (auto* clock : { arpStage->clock.get(), motionSequencer->clock.get() })
        clock->reset();
    auto& arp = *arpStage->arpeggiator;
    arp.position = 0;
    arp.repeatCount = 0;
    arp.currentNotes.clear();
    arp.soundingNotes.clear();
    arp.output.clearChanged();
    motionSequencer->sequencer->reset();

    // The whole capacity is zeroed, not just the last piece's length, because pieces vary in
    // length.
    vec::zero (restartTriggers.data, restartTriggers.capacity);
    vec::zero (sequencerOutput.data, sequencerOutput.capacity);
    newNoteSerials.clear();
    // With lastSerialSeen at 0, runArpeggiator treats any later arpeggiator serial above 0 as new.
    lastSerialSeen = 0;
    lastNoteEventTime = 0;
    firstNoteAfterSilence = true;
    // Held notes start again on the fresh voices.
    notesChanged = true;
}

void QuillmoorDSPKernel::settleSmoothing()
{
    // A silent voice has nothing to lose: it starts its next note as a new voice would, not from
    // the filter and glide memory of the settings it played with before.
    polySynth->startAfresh (true);
}

// Gain and meter follow the host's channel count, while the synth is always prepared for two
// because the voices render in stereo. prepared gates processNotes until this has run.
void QuillmoorDSPKernel::prepare()
{
    masterGain.prepare (numChannels, sampleRate);
    peakMeter.prepare (numChannels, sampleRate);
    polySynth->prepare (2, sampleRate);
    arpStage->prepare (sampleRate);
    motionSequencer->prepare (sampleRate);
    prepared = true;
}

// Each listed id replaces the proposed value; all others pass through. chosen supplies values for
// other ids, and a missing id reads as 0. For AmpAttack with ArpeggiatorState rounding to 1 and a
// free rate of 300, the draw is from 2 to 150; otherwise it is from 2 to 2000.
float QuillmoorDSPKernel::randomizeParameter (std::map<int, float> chosen, int index, float proposed)
{
    auto chosenValue = [&chosen] (int i) {
        const auto it = chosen.find (i);
        return it != chosen.end() ? it->second : 0.0f;
    };

    using namespace ParameterIds;
    switch (index)
    {
        case ArpeggiatorSyncMode:
            return 0.0f;
        case ArpeggiatorGate:
            return uniform (50.0f, 100.0f);
        case AmpAttack:
            return uniform (2.0f, std::round (chosenValue (ArpeggiatorState)) == 1.0f ? 0.5f * chosenValue (ArpeggiatorFreeRate) : 2000.0f);
        case AmpRelease:
            return uniform (2.0f, 3000.0f);
        case FilterType:
            // Rounding a unit draw gives 0 or 1.
            return std::round (Random::uniform01());
        case FilterCutoff:
            // With FilterType 0, a proposed 800 becomes 1500; with any other type, it becomes 300.
            return chosenValue (FilterType) == 0.0f ? std::clamp (proposed, 1500.0f, 20000.0f) : std::clamp (proposed, 20.0f, 300.0f);
        case FilterResonance:
            return uniform (-10.0f, 3.0f);
        case FilterEnvelope:
            return 100.0f * Random::uniform01();
        default:
            return proposed;
    }
}

// Keeps SampleStart at or below SampleEnd and LoopStart within both, using the list's current
// values. For example, with end 0.6, a start of 0.8 becomes 0.6; with start 0.2 and end 0.6, a
// LoopStart of 0.1 becomes 0.2. Moving SampleEnd does not move LoopStart.
void QuillmoorDSPKernel::setParameterValue (int index, float value, uint64_t ramp)
{
    using namespace ParameterIds;
    if (index == SampleStart)
        value = std::min (value, parameterList->getValue (SampleEnd));
    else if (index == SampleEnd)
        value = std::max (value, parameterList->getValue (SampleStart));
    else if (index == LoopStart)
        value = std::max (std::min (value, parameterList->getValue (SampleEnd)), parameterList->getValue (SampleStart));

    DSPKernel::setParameterValue (index, value, ramp);
}

void QuillmoorDSPKernel::parameterChanged (int index, float value)
{
    using namespace ParameterIds;
    // Rounded, so 0.4 reads as off and 0.6 as on; cases that compare value != 0 directly count 0.4
    // as on.
    const bool on = std::round (value) != 0.0f;

    switch (index)
    {
        case PitchBend:
            polySynth->bendRange = std::round (value);
            break;
        case PolyMode:
            polySynth->setPolyMode (value != 0.0f);
            notesChanged = true;
            updateDispatchFlags();
            break;
        case Retrigger:
            polySynth->setRetrigger (value != 0.0f);
            break;
        case Reverse:
            sampleStore.setReversed (on);
            break;
        case ArpeggiatorState:
            arpStage->enabled = on;
            notesChanged = true;
            break;
        case RecordingSource:
            // Takes effect only when Record changes, which copies it into the atomic recordSource
            // alongside the flag.
            pendingRecordSource = (int) std::round (value);
            break;
        case Record:
            recordEnabled.store (value != 0.0f);
            recordSource.store (pendingRecordSource);
            break;
        case ModWheelCurve:
            modWheelCurve = value;
            showCurve (index, value);
            modWheelChanged();
            break;
        case PressureCurve:
            pressureCurve = value;
            showCurve (index, value);
            pressureChanged();
            break;
        case SlideCurve:
            slideCurve = value;
            showCurve (index, value);
            slideChanged();
            break;
        case SlideMode:
            slideRelative = on;
            slideChanged();
            break;
        case SamplerMode:
        case LoopMode:
            // Outside sampler mode 2 with looping on, SampleEnd's current value is sent again
            // through setParameterValue, reapplying its clamp against SampleStart.
            if ((int) parameterList->getValue (SamplerMode) != 2 && parameterList->getValue (LoopMode) != 0.0f)
                setParameterValue (SampleEnd, parameterList->getValue (SampleEnd), rampSamples);
            break;
        case MotionSeqDispatch:
            sequencerDispatch = on;
            updateDispatchFlags();
            break;
        case MotionSeqState:
        case MotionSeqMode:
        case MotionSeqLength:
        case MotionSeqArpReset:
        case MotionSeqTrigForSteps:
        case MotionSeqRandomness:
            motionSequencer->setParameter (index, value);
            if (index == MotionSeqMode)
                updateDispatchFlags();
            break;
        default:
            // The sixteen step ids map to indexes 0 to 15, and each value is rescaled from 0..1 to
            // -1..1; for example, 0.75 becomes 0.5.
            if (index >= MotionSeqStep01 && index <= MotionSeqStep16)
                motionSequencer->setStepValue ((size_t) (index - MotionSeqStep01), 2.0f * value - 1.0f);
            else
                arpStage->setParameter (index, value);
            break;
    }

    // Every id, whichever case handled it above, also reaches the poly synth.
    polySynth->parameterChanged (index, value);
}

void QuillmoorDSPKernel::updateDispatchFlags()
{
    // Per-note dispatch needs dispatch on, sequencer mode 0 and poly mode; PolyMode,
    // MotionSeqDispatch and MotionSeqMode each call this when they change.
    const bool perNote = sequencerDispatch && motionSequencer->mode == 0 && polySynth->polyOn;
    for (auto* voice : motionVoices)
        voice->perNoteMotion = perNote;
}

void QuillmoorDSPKernel::noteStarted (int64_t eventTime)
{
    // With the arpeggiator on, its notes restart the sequencer instead.
    if (arpStage->enabled)
        return;

    // One restart trigger at frame 0 per distinct event time, so a chord arriving at one time
    // triggers once.
    if (eventTime != lastNoteEventTime)
    {
        restartTriggers[0] = 1.0f;
        lastNoteEventTime = eventTime;
    }
    // Takes the serial of the last held-note event, which dispatchPerNoteMotion later matches
    // against each voice's newest serial.
    if (! notes.events.empty() && newNoteSerials.size() < newNoteSerials.capacity())
    {
        lastSerialSeen = notes.events.back().serial;
        newNoteSerials.push_back (lastSerialSeen);
    }
}

void QuillmoorDSPKernel::pitchBendChanged()
{
    // Global bend moves toward its target through a ramp, while per-channel values go through the
    // smoothers with a curve of 0.
    polySynth->bendRamp.requestTarget (pitchBend);
}

void QuillmoorDSPKernel::channelPitchBendChanged()
{
    polySynth->smoothers.setPitchBends (channelPitchBends, 0.0f);
}

void QuillmoorDSPKernel::slideChanged()
{
    polySynth->smoothers.setSlides (slides, slideCurve);
}

void QuillmoorDSPKernel::pressureChanged()
{
    polySynth->smoothers.setPressures (pressures, pressureCurve);
}

void QuillmoorDSPKernel::controller75Changed()
{
    polySynth->smoothers.setController75 (controller75s, 0.0f);
}

void QuillmoorDSPKernel::modWheelChanged()
{
    // The wheel value is shaped by the curve before ramping; ModWheelCurve calls this too, so a
    // new curve applies to the current wheel position.
    polySynth->modWheelRamp.requestTarget (curve (modWheel, modWheelCurve));
}

void QuillmoorDSPKernel::allSoundOff()
{
    MidiKernel::allSoundOff();
    // The arpeggiator forgets its notes without release events: every voice is cut here anyway.
    arpStage->arpeggiator->soundingNotes.clear();
    polySynth->releaseAllNow();
}

// With the arpeggiator on, the synth is fed the arpeggiator's output instead of the held notes.
// The first call after silence restarts the arpeggiator and, when arpReset is set, the sequencer.
void QuillmoorDSPKernel::processNotes()
{
    if (! prepared)
        return;

    NotesState* store = &notes;
    if (arpStage->enabled)
    {
        auto& arp = *arpStage->arpeggiator;
        arp.input = &notes;
        arp.buildPattern();
        // With no keys held, the arpeggiator's sounding notes are released at offset 0.
        if (notes.events.empty())
            arp.releaseSoundingNotes (0);
        if (firstNoteAfterSilence)
        {
            if (motionSequencer->arpReset)
                motionSequencer->sequencer->reset();
            arpStage->restart();
            firstNoteAfterSilence = false;
        }
        store = &arp.output;
    }

    polySynth->assignNotes (*store);
    // Silence is re-armed only after assignment, so the next call with notes counts as the first.
    if (notes.events.empty())
        firstNoteAfterSilence = true;
}

void QuillmoorDSPKernel::render (size_t numFrames, size_t startFrame, int continuation)
{
    // Every work buffer holds kMaxBlockSamples frames, so a longer segment is rendered in pieces,
    // the later ones as continuations of the first.
    polySynth->setSample (&sampleStore.enterRender());

    // For numFrames of 2.5 × kMaxBlockSamples, the pieces are full, full and half; only the first
    // gets the caller's continuation, and later ones get continuation + 1.
    for (size_t pieceStart = 0; pieceStart < numFrames; pieceStart += kMaxBlockSamples)
    {
        const size_t n = std::min (kMaxBlockSamples, numFrames - pieceStart);
        const size_t s = startFrame + pieceStart;
        beginPiece (n, s, pieceStart == 0 ? continuation : continuation + 1);
        forEachSubBlock (n, [&] (size_t offset, size_t length, int, bool) { renderSubBlock (offset, length, s); });
        endPiece();
    }

    sampleStore.leaveRender();

    // Display values are published once per call, after every piece, so they show the last piece's
    // state.
    if (displayEnabled.load (std::memory_order_relaxed))
    {
        publishDisplayValues (parameterBuffers, kBufferedParameters);
        storeDisplay (ParameterIds::Lfo1Meter, 0, polySynth->lfoMeter[0]);
        storeDisplay (ParameterIds::Lfo2Meter, 0, polySynth->lfoMeter[1]);
        storeDisplay (ParameterIds::ModWheelFeedback, 0, modWheel);
        const bool shown = polySynth->hasShownVoice();
        auto& voice = *polySynth->voices[polySynth->getShownVoiceIndex()];
        // When no voice is shown, pressure and slide feedback read 0.
        storeDisplay (ParameterIds::PressureFeedback, 0, shown ? voice.pressure[0] : 0.0f);
        storeDisplay (ParameterIds::SlideFeedback, 0, shown ? voice.slide[0] : 0.0f);
    }
}

void QuillmoorDSPKernel::showCurve (int parameterIndex, float amount)
{
    const auto& curve = *parameterList->getParameter (parameterIndex);
    // Normalised into 0..1; for example, over a range of -1 to 1, an amount of 0.5 shows 0.75.
    storeDisplay (parameterIndex, 0, std::clamp ((amount - curve.minimum) / (curve.maximum - curve.minimum), 0.0f, 1.0f));
}

// Order is needed: the arpeggiator fills restartTriggers and the new serials and assigns notes,
// which the sequencer (mode 0) and then the dispatch read.
void QuillmoorDSPKernel::beginPiece (size_t n, size_t s, int continuation)
{
    DSPKernel::render (n, s, continuation);
    renderPrologue (n, s, continuation);

    polySynth->setTransport (transport, transport.isPlaying, s);
    arpStage->setTransport (transport, transport.isPlaying);
    motionSequencer->setTransport (transport, transport.isPlaying);

    runArpeggiator (n, s);
    runMotionSequencer (n, s);
    storeDisplay (ParameterIds::MotionSeqCurrentStep, 0, (float) motionSequencer->sequencer->currentStep);
    dispatchPerNoteMotion (n);
}

void QuillmoorDSPKernel::runArpeggiator (size_t n, size_t s)
{
    const float* syncRate = parameterBuffers.getBuffer (0, ParameterIds::ArpeggiatorSyncRate);
    const float* freeRate = parameterBuffers.getBuffer (0, ParameterIds::ArpeggiatorFreeRate);
    // Only the buffer's first frame is used, so the rate holds for the whole piece.
    double ratio = syncRate != nullptr ? syncRate[0] : kDefaultSyncRatio; // a fraction of a bar
    // Also catches NaN, and keeps the divisions below from dividing by zero.
    if (! (ratio > 0.0))
        ratio = kDefaultSyncRatio;

    // A ratio of 1 (one bar) gives 0.25 steps per beat; a ratio of 0.25 gives 1.
    const double stepsPerBeat = 0.25 / ratio;
    // At tempo 120 with ratio 0.25: 60 / 120 × 1000 × 4 × 0.25 = 500 ms.
    const double tempoPeriodMs = 60.0 / arpStage->tempo * 1000.0 * 4.0 * ratio;
    const int mode = arpStage->syncMode;
    // Locked to the host's beat grid only while the host plays; stopped, mode 2 runs free at the
    // tempo's period.
    const bool locked = mode == 2 && arpStage->playing;
    const float periodMs = mode == 0 ? (freeRate != nullptr ? freeRate[0] : kDefaultFreeRateMs) : (float) tempoPeriodMs;

    auto& clock = *arpStage->clock;
    auto& arp = *arpStage->arpeggiator;
    // Clock and arpeggiator always receive the same timing settings.
    clock.synced = arp.synced = locked;
    clock.stepsPerBeat = arp.stepsPerBeat = stepsPerBeat;
    clock.periodMs = arp.periodMs = periodMs;

    // The clock runs even with the arpeggiator off, so its phase keeps advancing.
    clock.render (arpStage->triggers.data, n, s);
    if (! arpStage->enabled)
        return;
    arp.process (arpStage->triggers.data, n);

    for (const auto& e : arp.output.events)
    {
        // Only events with velocity within this piece set a restart trigger, at their own frame.
        if (e.velocity != 0 && (size_t) e.sampleOffset < n)
            restartTriggers[(size_t) e.sampleOffset] = 1.0f;
        // Only serials above the last one seen are recorded, so an event still present in the
        // output on a later piece is not counted twice.
        if (e.serial > lastSerialSeen && newNoteSerials.size() < newNoteSerials.capacity())
        {
            newNoteSerials.push_back (e.serial);
            lastSerialSeen = e.serial;
        }
    }
    // Assigned again because process changed the output during this piece.
    polySynth->assignNotes (arp.output);
}

void QuillmoorDSPKernel::runMotionSequencer (size_t n, size_t s)
{
    // Zeroed even when disabled, so the voices then read zero motion.
    vec::zero (sequencerOutput.data, n);
    if (! motionSequencer->enabled)
        return;

    motionSequencer->process (sequencerOutput.data, n, s, parameterBuffers.getBuffer (0, ParameterIds::MotionSeqStepsPerBeat));

    // Mode 0 steps with the notes, mode 1 with the host's beat grid.
    const float* triggers = motionSequencer->mode == 1 ? motionSequencer->triggers.data : restartTriggers.data;
    motionSequencer->sequencer->process (triggers, sequencerOutput.data, n, s);
}

void QuillmoorDSPKernel::dispatchPerNoteMotion (size_t n)
{
    // The newest note-on each voice was handed when the notes were assigned (before this step, so
    // a note started in this render is seen here): a voice whose note is new takes the
    // sequencer's value at the note's frame and holds it for the note.
    for (auto* voice : motionVoices)
    {
        // A voice whose newest note did not start in this piece keeps the value it took earlier.
        if (std::find (newNoteSerials.begin(), newNoteSerials.end(), voice->newestSerial) == newNoteSerials.end())
            continue;
        // The note's offset is clamped into the piece: -3 becomes 0, and n + 5 becomes n - 1.
        const auto frame = (size_t) std::clamp (voice->newestOffset, 0, (int) n - 1);
        voice->perNoteMotionValue = sequencerOutput[frame];
    }
}

void QuillmoorDSPKernel::endPiece()
{
    // Cleared so the next piece neither dispatches nor triggers these notes again.
    newNoteSerials.clear();
    vec::zero (restartTriggers.data, restartTriggers.capacity);
}

// Renders each ramped host parameter for this sub-block and publishes a changed buffer. A
// parameter is marked steady only if its ramp had already finished and its first value is not NaN,
// since x == x is false only for NaN.
void QuillmoorDSPKernel::renderSubBlock (size_t o, size_t length, size_t s)
{
    parameterBuffers.setSubBlockLength (length);
    for (auto* p : parameterList->hostParameters)
    {
        auto* ramp = p->smoother->ramp.get();
        if (ramp == nullptr)
            continue;
        // A ramp with nothing left to run fills the sub-block with its end value.
        const bool settled = ramp->getRemaining() == 0;
        bool changed = false;
        const float* buffer = ramp->render (length, changed);
        if (changed)
            parameterBuffers.setShared ((size_t) p->index, const_cast<float*> (buffer));
        parameterBuffers.setSharedSteady ((size_t) p->index, settled && buffer[0] == buffer[0]);
        parameterBuffers.clearCopied ((size_t) p->index);
    }

    const float* volume = parameterBuffers.readBuffer (0, ParameterIds::Volume);

    // Offset by o, so the voices read the sequencer values for this sub-block's frames.
    polySynth->motionBuffer = sequencerOutput.data + o;
    polySynth->process (length);

    // In mono, the voices render into scratch buffers and only the left channel is copied out.
    const bool mono = numChannels == 1;
    float* left = mono ? monoLeft.data : outputChannels[0] + s + o;
    float* right = mono ? monoRight.data : outputChannels[1] + s + o;
    polySynth->renderStereo (left, right, length);
    if (mono)
        vec::copy (monoLeft.data, outputChannels[0] + s + o, length);

    GainParameters gain;
    gain.gain.setBuffer (volume);
    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        float* out = outputChannels[c] + s + o;
        masterGain.process (out, (unsigned) length, gain);
        peakMeter.measure (out, length, (size_t) c);
        // Clipped after metering, so the meter sees peaks above 1 before the clip.
        vec::clamp (out, out, length, -1.0f, 1.0f);
        storeDisplay (ParameterIds::Peak, c, peakMeter.getLevel ((size_t) c));
    }
}
