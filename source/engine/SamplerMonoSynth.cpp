#include "SamplerMonoSynth.h"

#include "../dsp/DSPMath.h"
#include "../dsp/VectorOps.h"
#include "../processor/ParameterIds.h"
#include "../processor/ParameterList.h"
#include "ParameterBufferList.h"

#include <algorithm>
#include <cmath>

namespace
{
// Display values outside this range are not shown: they can only come from a fault.
float cleaned (float v) noexcept
{
    const float a = std::fabs (v);
    return a > 1.0e-15f && a < 1.0e15f ? v : 0.0f;
}
} // namespace

SamplerMonoSynth::SamplerMonoSynth (ParameterList* parameters) : parameterList (parameters)
{
    vec::set (1.0f, volume.data, volume.capacity);
    // Grains that run past the end hold its last frame rather than wrap to the start.
    engine.wrapMode = 0;
}

void SamplerMonoSynth::prepare (int channels, double rate)
{
    MonoSynth::prepare (channels, rate);
    engine.prepare (channels, rate);
    sampleGain.prepare (channels, rate);
    ampEnvelope.prepare (channels, rate);
    // A restart of the amplitude envelope fades the old level out first, so notes never click.
    ampEnvelope.restartFromLevel = false;
}

void SamplerMonoSynth::setTransport (const TransportInfo&, bool, size_t) {}

void SamplerMonoSynth::setLegato (bool shouldBeLegato)
{
    legato = shouldBeLegato;
    ampEnvelope.retriggerEnabled = shouldBeLegato;
    engine.retriggerMode = shouldBeLegato;
}

bool SamplerMonoSynth::updateActive()
{
    const bool inactive = lastEvent.velocity == 0 && ampEnvelope.level == 0.0f && gate.buffer[0] == 0.0f && eventQueue.empty();
    if (inactive)
    {
        sounding.store (false, std::memory_order_relaxed);
        if (wasActive)
        {
            ampEnvelope.reset();
            engine.reset();
        }
        wasActive = false;
        active = false;
        return false;
    }
    sounding.store (true, std::memory_order_relaxed);
    wasActive = true;
    active = true;
    return true;
}

const float* SamplerMonoSynth::parameterBuffer (int index) const
{
    return bufferList != nullptr ? bufferList->getBuffer (voiceIndex, (size_t) index) : nullptr;
}

ModulatedValue SamplerMonoSynth::modulated (int index, float fallback) const
{
    ModulatedValue v;
    v.value = fallback;
    v.setBuffer (parameterBuffer (index));
    return v;
}

void SamplerMonoSynth::applyVoiceModulation (size_t n)
{
    using namespace ParameterIds;

    // Velocity curve: 0 % plays every note at full level, 100 % follows the velocity.
    const float amount = std::clamp (ampVelocityAmount, 0.0f, 100.0f) * 0.01f;
    vec::subCRev (1.0f, velocity.buffer.data, ampVelocity.data, n);
    vec::mulC (ampVelocity.data, -amount, ampVelocity.data, n);
    vec::addC (ampVelocity.data, 1.0f, ampVelocity.data, n);

    ADSRParameters envelope;
    envelope.attack = modulated (AmpAttack, 2.0f);
    envelope.decay = modulated (AmpDecay, 100.0f);
    envelope.sustain = modulated (AmpSustain, 1.0f);
    envelope.release = modulated (AmpRelease, 100.0f);
    ampEnvelope.process (ampEnvelopeOut.data, n, gate.buffer.data, ampVelocity.data, retrigger.data, envelope);

    if (const float* octave = parameterBuffer (Octave))
        scaleAdd (octave, 12.0f, pitch.data, pitch.data, n);
    if (const float* tune = parameterBuffer (Tune))
        vec::add (pitch.data, tune, pitch.data, n);
    if (const float* fine = parameterBuffer (Fine))
        scaleAdd (fine, 0.01f, pitch.data, pitch.data, n);

    vec::zero (offsetModulation.data, n);
    scaleAdd (controller75.data, 100.0f, offsetModulation.data, offsetModulation.data, n);
    engine.offsetModulation = offsetModulation.data;
}

void SamplerMonoSynth::renderEngine (float* out, size_t n, size_t channel)
{
    using namespace ParameterIds;

    if (samplerMode != 1 && samplerMode != 2)
    {
        engine.process (out, gate.buffer.data, pitch.data, retrigger.data, n, channel);
        return;
    }

    float* grainSize = bufferList != nullptr ? bufferList->getBuffer (voiceIndex, GrainSize) : nullptr;
    if (grainSize != nullptr)
        vec::clamp (grainSize, grainSize, n, 4.0f, 2000.0f);

    if (samplerMode == 1)
    {
        GranularParameters granular;
        granular.speed = parameterBuffer (GranularSpeed);
        granular.grainSizeMs = grainSize;
        granular.turbulence = parameterBuffer (InnerTurbulence);
        granular.volumeSpread = parameterBuffer (VolumeSpread);
        engine.processGranular (out, gate.buffer.data, pitch.data, retrigger.data, n, channel, granular);
        return;
    }

    CloudParameters cloud;
    cloud.grainSizeMs = grainSize;
    cloud.window = parameterBuffer (CloudWindow);
    cloud.turbulence = parameterBuffer (InnerTurbulence);
    cloud.position = parameterBuffer (CloudPosition);
    cloud.rateHz = parameterBuffer (CloudRate);
    cloud.volumeSpread = parameterBuffer (VolumeSpread);
    engine.processCloud (out, pitch.data, n, channel, cloud);
}

void SamplerMonoSynth::render (float* out, size_t n, size_t channel)
{
    renderEngine (out, n, channel);

    GainParameters gain;
    gain.gain = modulated (ParameterIds::SampleGain, 0.0f);
    sampleGain.process (out, (unsigned) n, gain);

    vec::mul (out, ampEnvelopeOut.data, out, n);
    vec::mul (out, volume.data, out, n);
}

void SamplerMonoSynth::publishDisplay() noexcept
{
    engine.publishReadHeads();
    engine.publishGrains (samplerMode != 0);
    shownEnvelope.store (ampEnvelopeOut[0], std::memory_order_relaxed);
}

std::vector<ReadHeadDisplay> SamplerMonoSynth::getReadHeadsForDisplay() const
{
    if (! sounding.load (std::memory_order_relaxed))
        return {};

    auto heads = engine.getReadHeads();
    const float envelope = shownEnvelope.load (std::memory_order_relaxed);
    for (auto& h : heads)
    {
        h.positionFraction = cleaned (h.positionFraction);
        h.gain = cleaned (h.gain) * envelope;
    }
    return heads;
}

std::vector<GrainDisplay> SamplerMonoSynth::getGrainsForDisplay() const
{
    if (! sounding.load (std::memory_order_relaxed))
        return {};

    auto grains = engine.getGrains();
    const float envelope = shownEnvelope.load (std::memory_order_relaxed);
    for (auto& g : grains)
    {
        g.positionFraction = cleaned (g.positionFraction);
        g.pan = cleaned (g.pan);
        g.amplitude = cleaned (g.amplitude) * envelope;
    }
    return grains;
}
