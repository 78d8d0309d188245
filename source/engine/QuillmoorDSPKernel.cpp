#include "QuillmoorDSPKernel.h"

#include "../dsp/Random.h"
#include "../dsp/VectorOps.h"
#include "../processor/BufferedParameters.h"
#include "../processor/ParameterIds.h"
#include "../processor/QuillmoorParameterList.h"
#include "SubBlocks.h"

#include <algorithm>
#include <cmath>

namespace
{
// Notes started within one render never exceed the held-note store's capacity.
constexpr size_t kMaxNewNotes = 1024;

float uniform (float a, float b)
{
    return a + (b - a) * Random::uniform01();
}
} // namespace

QuillmoorDSPKernel::QuillmoorDSPKernel()
    : parameterBuffers (std::vector<BufferedParameter> (kBufferedParameters.begin(), kBufferedParameters.end()))
{
    newNoteSerials.reserve (kMaxNewNotes);

    attachParameterList (new QuillmoorParameterList());
    polySynth = std::make_unique<SamplerPolySynth> (&parameterBuffers, parameterList.get());

    if (! defaultsApplied)
    {
        setApplyReactionsDirectly (true);
        for (auto* p : parameterList->hostParameters)
        {
            setParameterValue (p->index, p->defaultValue, rampSamples);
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

void QuillmoorDSPKernel::prepare()
{
    masterGain.prepare (numChannels, sampleRate);
    peakMeter.prepare (numChannels, sampleRate);
    polySynth->prepare (2, sampleRate);
    prepared = true;
}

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
            return std::round (Random::uniform01());
        case FilterCutoff:
            return chosenValue (FilterType) == 0.0f ? std::clamp (proposed, 1500.0f, 20000.0f) : std::clamp (proposed, 20.0f, 300.0f);
        case FilterResonance:
            return uniform (-10.0f, 3.0f);
        case FilterEnvelope:
            return 100.0f * Random::uniform01();
        default:
            return proposed;
    }
}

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
        case RecordingSource:
            pendingRecordSource = (int) std::round (value);
            break;
        case Record:
            recordEnabled.store (value != 0.0f);
            recordSource.store (pendingRecordSource);
            break;
        case ModWheelCurve:
            modWheelCurve = value;
            modWheelChanged();
            break;
        case PressureCurve:
            pressureCurve = value;
            pressureChanged();
            break;
        case SlideCurve:
            slideCurve = value;
            slideChanged();
            break;
        case SlideMode:
            slideRelative = on;
            slideChanged();
            break;
        case SamplerMode:
        case LoopMode:
            if ((int) parameterList->getValue (SamplerMode) != 2 && parameterList->getValue (LoopMode) != 0.0f)
                setParameterValue (SampleEnd, parameterList->getValue (SampleEnd), rampSamples);
            break;
        case MotionSeqDispatch:
            sequencerDispatch = on;
            updateDispatchFlags();
            break;
        default:
            break;
    }

    polySynth->parameterChanged (index, value);
}

void QuillmoorDSPKernel::updateDispatchFlags() {}

void QuillmoorDSPKernel::noteStarted (int64_t eventTime)
{
    if (eventTime != lastNoteEventTime)
    {
        restartTriggers[0] = 1.0f;
        lastNoteEventTime = eventTime;
    }
    if (! notes.events.empty() && newNoteSerials.size() < newNoteSerials.capacity())
    {
        lastSerialSeen = notes.events.back().serial;
        newNoteSerials.push_back (lastSerialSeen);
    }
}

void QuillmoorDSPKernel::pitchBendChanged()
{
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
    polySynth->modWheelRamp.requestTarget (curve (modWheel, modWheelCurve));
}

void QuillmoorDSPKernel::processNotes()
{
    if (! prepared)
        return;
    polySynth->assignNotes (notes);
    if (notes.events.empty())
        firstNoteAfterSilence = true;
}

void QuillmoorDSPKernel::render (size_t numFrames, size_t startFrame, int continuation)
{
    // Every work buffer holds kMaxBlockSamples frames, so a longer segment is rendered in pieces,
    // the later ones as continuations of the first.
    polySynth->setSample (&sampleStore.enterRender());

    size_t pieceStart = 0;
    forEachSubBlock (numFrames, [&] (size_t offset, size_t length, int piece, bool firstOfPiece) {
        if (firstOfPiece)
        {
            pieceStart = offset;
            beginPiece (std::min (kMaxBlockSamples, numFrames - offset), startFrame + offset, piece == 0 ? continuation : continuation + 1);
        }
        renderSubBlock (offset - pieceStart, length, startFrame + pieceStart);
    });

    sampleStore.leaveRender();

    newNoteSerials.clear();
    vec::zero (restartTriggers.data, restartTriggers.capacity);

    if (displayEnabled.load (std::memory_order_relaxed))
    {
        publishDisplayValues (parameterBuffers, kBufferedParameters);
        storeDisplay (ParameterIds::Lfo1Meter, 0, polySynth->lfoMeter[0]);
        storeDisplay (ParameterIds::Lfo2Meter, 0, polySynth->lfoMeter[1]);
        storeDisplay (ParameterIds::ModWheelFeedback, 0, modWheel);
        const bool shown = polySynth->hasShownVoice();
        auto& voice = *polySynth->voices[polySynth->getShownVoiceIndex()];
        storeDisplay (ParameterIds::PressureFeedback, 0, shown ? voice.pressure[0] : 0.0f);
        storeDisplay (ParameterIds::SlideFeedback, 0, shown ? voice.slide[0] : 0.0f);
    }
}

void QuillmoorDSPKernel::beginPiece (size_t n, size_t s, int continuation)
{
    DSPKernel::render (n, s, continuation);
    renderPrologue (n, s, continuation);

    polySynth->setTransport (transport, transport.isPlaying, s);

    vec::zero (sequencerOutput.data, n);
    storeDisplay (ParameterIds::MotionSeqCurrentStep, 0, -1.0f);
}

void QuillmoorDSPKernel::renderSubBlock (size_t o, size_t length, size_t s)
{
    parameterBuffers.setSubBlockLength (length);
    for (auto* p : parameterList->hostParameters)
    {
        auto* ramp = p->smoother->ramp.get();
        if (ramp == nullptr)
            continue;
        bool changed = false;
        const float* buffer = ramp->render (length, changed);
        if (changed)
            parameterBuffers.setShared ((size_t) p->index, const_cast<float*> (buffer));
        parameterBuffers.clearCopied ((size_t) p->index);
    }

    const float* volume = parameterBuffers.getBuffer (0, ParameterIds::Volume);

    polySynth->motionBuffer = sequencerOutput.data + o;
    polySynth->process (length);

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
        vec::clamp (out, out, length, -1.0f, 1.0f);
        storeDisplay (ParameterIds::Peak, c, peakMeter.getLevel ((size_t) c));
    }
}
