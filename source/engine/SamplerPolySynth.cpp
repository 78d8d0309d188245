#include "SamplerPolySynth.h"

#include "../dsp/VectorOps.h"
#include "../processor/ParameterIds.h"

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
    effects.prepare (channels, rate);
}

void SamplerPolySynth::reset()
{
    PolySynth::reset();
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
    bool changed = false;
    modWheelRamp.update ((uint64_t) (sampleRate * 0.02));
    modWheelBuffer = modWheelRamp.render (n, changed);

    bendRamp.update ((uint64_t) (sampleRate * 0.045));
    vec::mulC (bendRamp.render (n, changed), bendRange, bendBuffer.data, n);

    glideBuffer = bufferList->getBuffer (0, ParameterIds::Glide);

    for (auto& v : voices)
    {
        v->glideTime = glideBuffer;
        const bool isActive = v->updateActive();
        vec::zero (v->retrigger.data, n);
        if (isActive)
        {
            v->processNoteEvents (n);
            vec::add (v->pitch.data, bendBuffer.data, v->pitch.data, n);
        }
    }

    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = *voices[i];
        if (! v.active && i != 0)
            continue;
        vec::set (1.0f, v.volume.data, n);
        vec::zero (v.pan.data, n);
        if (v.active)
            v.applyVoiceModulation (n);
    }
}

void SamplerPolySynth::renderStereo (float* left, float* right, size_t n)
{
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

    for (auto& voice : voices)
    {
        auto& v = *voice;
        switch (index)
        {
            case Velocity:
                v.setAmpVelocityAmount (value);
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
            default:
                return;
        }
    }
}
