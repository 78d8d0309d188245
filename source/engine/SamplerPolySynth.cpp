#include "SamplerPolySynth.h"

#include "dsp/VectorOps.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <array>
#include <cmath>

SamplerPolySynth::SamplerPolySynth (ParameterBufferList* list, ParameterList* parameters) : PolySynth (list, parameters)
{
    outputGain = 0.501f;
    matchMode = 1;
    monoRotation = 1;
}

void SamplerPolySynth::prepare (int channels, double rate)
{
    PolySynth::prepare (channels, rate);
    vibratoLfo.prepare (1, rate);
    vibratoLfo.randomTracking = false;
    effects.prepare (channels, rate);
}

void SamplerPolySynth::reset()
{
    PolySynth::reset();
    vibratoLfo.reset();
    effects.reset();
}

void SamplerPolySynth::setTransport (const TransportInfo& transport, bool playing, size_t startFrame)
{
    PolySynth::setTransport (transport, playing, startFrame);
    effects.setTransport (transport);
}

void SamplerPolySynth::setSample (const SampleBuffer* sample) noexcept
{
    for (auto& v : voices)
        v->engine.setSample (sample);
}

void SamplerPolySynth::process (size_t n)
{
    LfoParameters vibrato;
    vibrato.rate = bufferList->readBuffer (0, ParameterIds::VibratoSpeed);
    vibratoLfo.render (vibratoBuffer.data, n, 0, vibrato, nullptr);

    bool changed = false;
    modWheelRamp.update ((uint64_t) (sampleRate * 0.02));
    modWheelBuffer = modWheelRamp.render (n, changed);

    bendRamp.update ((uint64_t) (sampleRate * 0.045));
    vec::mulC (bendRamp.render (n, changed), bendRange, bendBuffer.data, n);

    glideBuffer = bufferList->readBuffer (0, ParameterIds::Glide);

    for (auto& v : voices)
    {
        v->glideTime = glideBuffer;
        const bool isActive = v->updateActive();
        v->clearRetrigger();
        if (isActive)
        {
            v->processNoteEvents (n, bendBuffer.data);
        }
    }

    // The envelopes no route of their voice reaches do not wait for the routes: they run first,
    // side by side across the voices.
    std::array<TandroDSP::ADSR::Block, 3 * numVoices> envelopes;
    size_t envelopeCount = 0;
    for (size_t i = 0; i < voices.size() && i < numVoices; ++i)
        if (voices[i]->active || i == 0)
            envelopeCount += voices[i]->envelopesAhead (n, envelopes.data() + envelopeCount);
    TandroDSP::ADSR::processSideBySide (envelopes.data(), envelopeCount, n);

    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = *voices[i];
        if (! v.active && i != 0)
            continue;
        v.volumeAndPan.clear (n);
        v.vibratoBuffer = vibratoBuffer.data;
        v.motionBuffer = motionBuffer;
        v.modWheelBuffer = modWheelBuffer;
        v.applyModulationMatrix (n);
        processLfos (v, i, n);
        if (v.active)
            v.applyVoiceModulation (n);
    }
}

void SamplerPolySynth::processLfos (SamplerMonoSynth& v, size_t voiceIndex, size_t n)
{
    // Each voice renders an LFO in trigger mode; otherwise voice 0 renders the cycle they share.
    const bool renders[2] = { lfoSyncMode[0] == Lfo::triggered || voiceIndex == 0,
                              lfoSyncMode[1] == Lfo::triggered || voiceIndex == 0 };

    // LFO 2 goes first, because it may drive LFO 1's rate. Where neither of its destinations is one
    // of LFO 1's inputs, LFO 1 reads nothing LFO 2's routes write, and the two cycles are rendered
    // before either is routed: their smoothing filters then run side by side. The random draws
    // stay in the same order, LFO 2's first.
    bool together = renders[0] && renders[1] && v.catalogues.size() > 1;
    if (together)
        for (auto& connection : v.lfos[1].destinations)
        {
            const int target = connection.destinationParameter (v.catalogues[1]); // LFO 2's catalogue
            together = together && target != ParameterIds::Lfo1FreeRate && target != ParameterIds::Lfo1SyncOffset;
        }
    if (together)
    {
        v.lfos[0].smoothLater = v.lfos[1].smoothLater = true;
        v.renderLfo (n, 1);
        v.renderLfo (n, 0);
        LfoStage::finishSmoothing (v.lfos[1], v.lfos[0], n);
    }

    for (size_t j : { size_t (1), size_t (0) })
    {
        // A shared cycle is read where voice 0 left it, not copied into every voice.
        const float* signal = v.lfos[j].output.data;
        if (renders[j])
        {
            if (! together)
                v.renderLfo (n, j);
            if (lfoSyncMode[j] != Lfo::triggered)
                vec::copy (signal, sharedLfo[j].data, n);
        }
        else
        {
            signal = sharedLfo[j].data;
        }
        lfoMeter[j] = signal[0];
        v.applyLfo (n, j, signal);
    }
}

void SamplerPolySynth::renderStereo (float* left, float* right, size_t n)
{
    if (right == left || numChannels != 2)
    {
        // Mono output, or voices without two channels: whole voices, one channel after the other.
        float* outputs[2] = { left, right };
        for (size_t c = 0; c < 2; ++c)
        {
            float* out = outputs[c];
            vec::zero (out, n);
            for (auto& v : voices)
            {
                if (! v->active)
                    continue;
                v->render (scratch.data, n, c);
                vec::add (out, scratch.data, out, n);
            }
            effects.processDelay (out, n, c, *bufferList);
        }
    }
    else
    {
        // The fronts run channel 0 of every voice, then channel 1 of every voice: the grain engines
        // draw random numbers for each channel in its own call, so the draws keep that order (each
        // engine moves once, in channel 0's call, for both channels). Each voice keeps its channel 0
        // until its channel 1 is there, and then filters and places both at once. Each output is
        // summed in voice order, as before, and the delay does not feed the voices, so it can wait
        // for both.
        //
        // The filters' cutoff smoothing reads no audio, so it goes first, two voices side by side.
        std::array<bool, numVoices> started {};
        SamplerMonoSynth* waiting = nullptr;
        const auto smoothing = FilterStage::smoothingParameters();
        for (size_t i = 0; i < voices.size() && i < numVoices; ++i)
        {
            auto& v = *voices[i];
            if (! v.active || ! (started[i] = v.startBackStereo (n)))
                continue;
            if (waiting == nullptr)
            {
                waiting = &v;
                continue;
            }
            BiquadFilter::processSideBySide (waiting->filter.smoothingFilter, waiting->filter.cutoff.data, smoothing,
                                             v.filter.smoothingFilter, v.filter.cutoff.data, smoothing, n);
            waiting = nullptr;
        }
        if (waiting != nullptr)
            waiting->filter.smoothingFilter.process (waiting->filter.cutoff.data, n, 0, smoothing);

        vec::zero (left, n);
        vec::zero (right, n);
        for (auto& v : voices)
            if (v->active)
                v->renderFront (v->scratch.data, n, 0);
        for (size_t i = 0; i < voices.size(); ++i)
        {
            auto& v = voices[i];
            if (! v->active)
                continue;
            v->renderFront (scratch.data, n, 1);
            v->renderBackStereo (v->scratch.data, scratch.data, left, right, n, i < numVoices && started[i]);
        }
        effects.processDelayStereo (left, right, n, *bufferList);
    }
    effects.processReverb (left, right, n, *bufferList);

    vec::mulC (left, outputGain, left, n);
    if (right != left)
        vec::mulC (right, outputGain, right, n);

    for (auto& v : voices)
        v->publishDisplay();
}

void SamplerPolySynth::parameterChanged (int index, float value)
{
    using namespace ParameterIds;
    const int rounded = (int) std::round (value);
    effects.setParameter (index, value);

    if (index == Lfo1SyncMode || index == Lfo2SyncMode)
        lfoSyncMode[index == Lfo1SyncMode ? 0 : 1] = std::clamp (rounded, 0, 2);

    for (auto& voice : voices)
    {
        auto& v = *voice;
        switch (index)
        {
            case Velocity:
                v.ampVelocity.amount = value;
                break;
            case VelocityFilterLevel:
                v.filterVelocity.amount = value;
                break;
            case EnvelopeVelocity:
                v.envelopeVelocity.amount = value;
                break;
            case ModWheelDestination1:
                v.expressionConnections[0].destinationIndex = rounded;
                break;
            case SlideDestination1:
                v.expressionConnections[1].destinationIndex = rounded;
                break;
            case PressureDestination1:
                v.expressionConnections[2].destinationIndex = rounded;
                break;
            case ModWheelDestination2:
                v.expressionConnections[3].destinationIndex = rounded;
                break;
            case SlideDestination2:
                v.expressionConnections[4].destinationIndex = rounded;
                break;
            case PressureDestination2:
                v.expressionConnections[5].destinationIndex = rounded;
                break;
            case EnvelopeDestination1:
            case EnvelopeDestination2:
                v.envelopeConnections[index == EnvelopeDestination1 ? 0 : 1].destinationIndex = rounded;
                break;
            case MotionSeqDestination1:
            case MotionSeqDestination2:
                v.motionConnections[index == MotionSeqDestination1 ? 0 : 1].destinationIndex = rounded;
                break;
            case SamplerMode:
                v.setSamplerMode (rounded);
                break;
            case Reverse:
                v.engine.setReverse (rounded != 0);
                break;
            case SampleStart:
                v.sampleStartValue = value;
                v.engine.setSampleStart (value);
                break;
            case SampleEnd:
                v.sampleEndValue = value;
                v.engine.setSampleEnd (value);
                break;
            case LoopStart:
                v.loopStartValue = value;
                v.engine.setLoopStart (value);
                break;
            case LoopMode:
                v.loopModeValue = rounded;
                v.engine.setLoopMode (rounded);
                break;
            case LoopCrossfade:
                v.engine.setLoopCrossfade (value);
                break;
            case PreFilterState:
                v.drive.on = value != 0.0f;
                break;
            case PreFilterShape:
                v.drive.setShape (rounded);
                break;
            case FilterState:
                v.filter.setOn (value != 0.0f);
                break;
            case FilterType:
                v.filter.setType (rounded);
                break;
            case Lfo1SyncMode:
            case Lfo2SyncMode:
                v.lfos[index == Lfo1SyncMode ? 0 : 1].lfo.syncMode = lfoSyncMode[index == Lfo1SyncMode ? 0 : 1];
                break;
            case Lfo1SyncRate:
            case Lfo2SyncRate:
                v.lfos[index == Lfo1SyncRate ? 0 : 1].lfo.syncRate = value;
                break;
            case Lfo1Waveform:
            case Lfo2Waveform:
                v.lfos[index == Lfo1Waveform ? 0 : 1].setWaveform (rounded);
                break;
            case Lfo1Destination1:
            case Lfo1Destination2:
                v.lfos[0].destinations[index == Lfo1Destination1 ? 0 : 1].destinationIndex = rounded;
                break;
            case Lfo2Destination1:
            case Lfo2Destination2:
                v.lfos[1].destinations[index == Lfo2Destination1 ? 0 : 1].destinationIndex = rounded;
                break;
            default:
                return;
        }
    }
}
