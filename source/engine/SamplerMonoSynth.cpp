#include "SamplerMonoSynth.h"

#include "dsp/DSPMath.h"
#include "dsp/VectorOps.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterList.h"
#include "ParameterBufferList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Display values outside this range are not shown: they can only come from a fault.
float cleaned (float v) noexcept
{
    const float a = std::fabs (v);
    return a > 1.0e-15f && a < 1.0e15f ? v : 0.0f;
}

bool sameBits (float a, float b) noexcept
{
    uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

// Whether clamping to lo..hi leaves every value as it is (NaN included, as vec::clamp keeps it).
bool withinRange (const float* x, size_t n, float lo, float hi) noexcept
{
    int outside = 0;
    for (size_t i = 0; i < n; ++i)
        outside |= (int) (x[i] < lo) | (int) (x[i] > hi);
    return outside == 0;
}

// Catalogue positions by source.
constexpr size_t kLfo1Catalogue = 0;
constexpr size_t kEnvelopeCatalogue = 2;
constexpr size_t kMotionCatalogue = 3;

// Per LFO: its rate, phase offset and the amounts of its two destinations.
struct LfoParameterIds
{
    int freeRate, syncOffset, amount1, amount2;
};
// The per-sample terms a voice adds to its pitch and, with the filter on, to the filter's cutoff
// offset, which holds the filter envelope on entry.
struct PitchTerms
{
    const float* vibrato;
    const float* vibratoAmount;
    const float* envelopeDepth;
    const float* keyboard;
    const float* octave;
    const float* tune;
    const float* fine;
    float referenceNote;
};

// Vibrato, then the filter's envelope depth and keyboard tracking of that pitch, then transposition,
// in one pass; each step is rounded as it would be in a pass of its own.
template <bool withFilter>
void addPitchTerms (const PitchTerms& t, float* __restrict pitch, float* __restrict offset, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        float p = t.vibrato[i] * t.vibratoAmount[i] + pitch[i];
        if constexpr (withFilter)
        {
            const float envelope = (offset[i] * t.envelopeDepth[i]) * 0.97f;
            offset[i] = (p - t.referenceNote) * t.keyboard[i] + envelope;
        }
        p = t.octave[i] * 12.0f + p;
        p = p + t.tune[i];
        pitch[i] = t.fine[i] * 0.01f + p;
    }
}

// addPitchTerms for terms that each hold one value through the sub-block (all but the vibrato): the
// same steps on the values themselves, with no buffer to read for them.
struct SteadyPitchTerms
{
    const float* vibrato;
    float vibratoAmount, envelopeDepth, keyboard, octave, tune, fine, referenceNote;
};

template <bool withFilter>
void addSteadyPitchTerms (const SteadyPitchTerms& t, float* __restrict pitch, float* __restrict offset, size_t n) noexcept
{
    const float octaves = t.octave * 12.0f;
    const float cents = t.fine * 0.01f;
    for (size_t i = 0; i < n; ++i)
    {
        float p = t.vibrato[i] * t.vibratoAmount + pitch[i];
        if constexpr (withFilter)
        {
            const float envelope = (offset[i] * t.envelopeDepth) * 0.97f;
            offset[i] = (p - t.referenceNote) * t.keyboard + envelope;
        }
        p = octaves + p;
        p = p + t.tune;
        pitch[i] = cents + p;
    }
}

constexpr LfoParameterIds kLfoIds[2] = {
    { ParameterIds::Lfo1FreeRate, ParameterIds::Lfo1SyncOffset, ParameterIds::Lfo1Amount1, ParameterIds::Lfo1Amount2 },
    { ParameterIds::Lfo2FreeRate, ParameterIds::Lfo2SyncOffset, ParameterIds::Lfo2Amount1, ParameterIds::Lfo2Amount2 },
};
} // namespace

void VelocityCurve::apply (const float* velocity, size_t n, bool steady) noexcept
{
    // One pass, each step rounded as it would be on its own.
    const float k = -(std::clamp (amount, 0.0f, 100.0f) * 0.01f);
    auto curve = [k] (float v) noexcept {
        const float below = 1.0f - v;
        const float scaled = below * k;
        return scaled + 1.0f;
    };
    float* out = buffer.data;
    if (steady && n > 0)
    {
        const float value = curve (velocity[0]);
        if (heldLength >= n && sameBits (value, heldValue))
            return;
        vec::set (value, out, n);
        heldValue = value;
        heldLength = n;
        return;
    }
    heldLength = 0;
    for (size_t i = 0; i < n; ++i)
        out[i] = curve (velocity[i]);
}

SamplerMonoSynth::SamplerMonoSynth (ParameterList* parameters) : parameterList (parameters)
{
    catalogues.reserve (ModulationDestinationCatalog::kSourceCount);
    for (int source = 0; source < ModulationDestinationCatalog::kSourceCount; ++source)
        catalogues.emplace_back (source);
    // Grains that run past the end hold its last frame rather than wrap to the start.
    engine.wrapMode = 0;
}

void SamplerMonoSynth::prepare (int channels, double rate)
{
    MonoSynth::prepare (channels, rate);
    engine.prepare (channels, rate);
    sampleGain.prepare (channels, rate);
    ampEnvelope.prepare (channels, rate);
    modEnvelope.prepare (1, rate);
    for (auto& lfo : lfos)
        lfo.prepare (rate);
    drive.prepare (channels, rate);
    filter.prepare (channels, rate);

    if (! cataloguesBound && parameterList != nullptr)
    {
        const LocalDestinations local { pitch.data, volumeAndPan.volume.data, volumeAndPan.panStage.pan.data, offsetModulation.data };
        for (auto& catalogue : catalogues)
            bindDestinations (catalogue, *parameterList, bufferList, voiceIndex, local);
        cataloguesBound = true;
    }

    // A restart of the amplitude envelope fades the old level out first, so notes never click.
    ampEnvelope.restartFromLevel = false;
    // Their outputs are only read; the filter envelope's is worked on in place.
    ampEnvelope.keepsOutput = true;
    modEnvelope.keepsOutput = true;
}

void SamplerMonoSynth::setTransport (const TransportInfo& transport, bool playing, size_t startFrame)
{
    const int barBeats = (int) transport.timeSigNumerator;
    const double position = transport.ppqPosition + barBeats + (double) startFrame / sampleRate * transport.bpm / 60.0;
    for (auto& stage : lfos)
    {
        stage.lfo.tempo = (float) transport.bpm;
        stage.lfo.barBeats = barBeats;
        stage.lfo.playing = playing;
        stage.lfo.ppqPosition = position;
    }
}

void SamplerMonoSynth::setLegato (bool shouldBeLegato)
{
    legato = shouldBeLegato;
    ampEnvelope.retriggerEnabled = shouldBeLegato;
    filter.envelope.retriggerEnabled = shouldBeLegato;
    modEnvelope.retriggerEnabled = shouldBeLegato;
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
            filter.envelope.reset();
            modEnvelope.reset();
            engine.reset();
            // An idle voice's control buffers are not refilled, yet voice 0 still runs its
            // modulation envelope for the shared LFOs: it must read a closed gate, not an old one.
            vec::zero (gate.buffer.data, gate.buffer.capacity);
            gate.forgetHeld();
        }
        // Not refilled while idle: the envelopes look at the buffers themselves.
        gate.steady = velocity.steady = false;
        wasActive = false;
        active = false;
        forcedFadeFrame = -1;
        return false;
    }
    sounding.store (true, std::memory_order_relaxed);
    wasActive = true;
    active = true;
    return true;
}

const float* SamplerMonoSynth::parameterBuffer (int index) const
{
    return bufferList != nullptr ? bufferList->readBuffer (voiceIndex, (size_t) index) : nullptr;
}

float* SamplerMonoSynth::writableParameterBuffer (int index) const
{
    return bufferList != nullptr ? bufferList->getBuffer (voiceIndex, (size_t) index) : nullptr;
}

void SamplerMonoSynth::setAmount (ModulationConnection& connection, int index)
{
    connection.amount = parameterBuffer (index);
    connection.amountSteady = bufferList != nullptr && bufferList->readsSteady (voiceIndex, (size_t) index);
    connection.pendingTargets = volumeAndPan.pendingValues();
    connection.pendingTargetCount = VolumeAndPanStage::pendingCount;
}

const float* SamplerMonoSynth::clampedParameterBuffer (int index, size_t n, float lo, float hi) const
{
    const float* values = parameterBuffer (index);
    if (values == nullptr)
        return values;
    // Values the kernel found to hold still are all like the first.
    const bool steady = n > 0 && bufferList->readsSteady (voiceIndex, (size_t) index);
    if (withinRange (values, steady ? 1 : n, lo, hi))
        return values;
    float* own = writableParameterBuffer (index);
    vec::clamp (own, own, n, lo, hi);
    return own;
}

ModulatedValue SamplerMonoSynth::modulated (int index, float fallback) const
{
    ModulatedValue v;
    v.value = fallback;
    v.setBuffer (parameterBuffer (index));
    return v;
}

ADSRParameters SamplerMonoSynth::envelopeParameters (int attack, int decay, int sustain, int release) const
{
    ADSRParameters p;
    p.attack = modulated (attack, 2.0f);
    p.decay = modulated (decay, 100.0f);
    p.sustain = modulated (sustain, 0.85f);
    p.release = modulated (release, 500.0f);
    if (bufferList != nullptr)
    {
        p.steadyDecay = bufferList->readsSteady (voiceIndex, (size_t) decay);
        p.steadySustain = bufferList->readsSteady (voiceIndex, (size_t) sustain);
        p.steadyRelease = bufferList->readsSteady (voiceIndex, (size_t) release);
    }
    // Every envelope's gate is the voice's gate and its peak a velocity curve of the voice's
    // velocity, which holds still wherever the velocity does.
    p.steadyGate = gate.steady;
    p.steadyPeak = velocity.steady;
    return p;
}

size_t SamplerMonoSynth::envelopesAhead (size_t n, TandroDSP::ADSR::Block* blocks)
{
    using namespace ParameterIds;

    modEnvelopeAhead = filterEnvelopeAhead = ampEnvelopeAhead = false;

    // Each envelope's four parameters have consecutive indices from its attack on.
    static_assert (AmpDecay == AmpAttack + 1 && AmpSustain == AmpAttack + 2 && AmpRelease == AmpAttack + 3
                   && FilterDecay == FilterAttack + 1 && FilterSustain == FilterAttack + 2 && FilterRelease == FilterAttack + 3
                   && EnvelopeDecay == EnvelopeAttack + 1 && EnvelopeSustain == EnvelopeAttack + 2
                   && EnvelopeRelease == EnvelopeAttack + 3);
    bool reachesModEnvelope = false, reachesFilterEnvelope = false, reachesAmpEnvelope = false;
    auto note = [&] (int parameter) {
        auto within = [parameter] (int attack) { return parameter >= attack && parameter <= attack + 3; };
        reachesModEnvelope |= within (EnvelopeAttack);
        reachesFilterEnvelope |= within (FilterAttack);
        reachesAmpEnvelope |= within (AmpAttack);
    };
    for (auto& connection : expressionConnections)
        note (connection.destinationParameter (catalogues[kMotionCatalogue]));
    for (auto& connection : motionConnections)
        note (connection.destinationParameter (catalogues[kMotionCatalogue]));
    for (auto& connection : envelopeConnections)
        note (connection.destinationParameter (catalogues[kEnvelopeCatalogue]));
    for (size_t j = 0; j < lfos.size(); ++j)
        for (auto& connection : lfos[j].destinations)
            note (connection.destinationParameter (catalogues[kLfo1Catalogue + j]));

    size_t count = 0;
    if (! reachesModEnvelope)
    {
        envelopeVelocity.apply (velocity.buffer.data, n, velocity.steady);
        aheadParameters[0] = envelopeParameters (EnvelopeAttack, EnvelopeDecay, EnvelopeSustain, EnvelopeRelease);
        blocks[count++] = { &modEnvelope, modEnvelopeOut.data, gate.buffer.data, envelopeVelocity.buffer.data, retrigger.data,
                            &aheadParameters[0] };
        modEnvelopeAhead = true;
    }
    if (! active)
        return count;
    if (! reachesFilterEnvelope)
    {
        filterVelocity.apply (velocity.buffer.data, n, velocity.steady);
        aheadParameters[1] = envelopeParameters (FilterAttack, FilterDecay, FilterSustain, FilterRelease);
        blocks[count++] = { &filter.envelope, filter.cutoffOffset.data, gate.buffer.data, filterVelocity.buffer.data,
                            retrigger.data, &aheadParameters[1] };
        filterEnvelopeAhead = true;
    }
    // A cut due in this sub-block splits the amplitude envelope's block: it stays with the voice.
    if (! reachesAmpEnvelope && (forcedFadeFrame < 0 || (size_t) forcedFadeFrame >= n))
    {
        if (forcedFadeFrame >= 0)
            forcedFadeFrame -= (int) n;
        ampVelocity.apply (velocity.buffer.data, n, velocity.steady);
        aheadParameters[2] = envelopeParameters (AmpAttack, AmpDecay, AmpSustain, AmpRelease);
        blocks[count++] = { &ampEnvelope, ampEnvelopeOut.data, gate.buffer.data, ampVelocity.buffer.data, retrigger.data,
                            &aheadParameters[2] };
        ampEnvelopeAhead = true;
    }
    return count;
}

void SamplerMonoSynth::applyModulationMatrix (size_t n)
{
    using namespace ParameterIds;

    if (offsetHeldAtZero < n)
    {
        vec::zero (offsetModulation.data, n);
        offsetHeldAtZero = n;
    }

    auto& controllers = catalogues[kMotionCatalogue];
    struct Route
    {
        int amount;
        const float* source;
        bool bipolar;
    };
    const Route routes[numExpressionConnections] = {
        { ModWheelAmount1, modWheelBuffer, true }, { SlideAmount1, slide.data, false },
        { PressureAmount1, pressure.data, false }, { ModWheelAmount2, modWheelBuffer, true },
        { SlideAmount2, slide.data, false },       { PressureAmount2, pressure.data, false },
    };
    // The mod wheel and the motion sequencer are the same for every voice and hold still through
    // the sub-block: the list looks at them once for all voices, and only for a route that is on.
    auto sharedInputSteady = [this, n] (const ModulationConnection& connection, const float* input) {
        if (connection.amount == nullptr || (connection.amountSteady && connection.amount[0] == 0.0f))
            return false;
        return bufferList != nullptr && bufferList->inputHoldsOneValue (input, n);
    };
    for (size_t c = 0; c < numExpressionConnections; ++c)
    {
        setAmount (expressionConnections[c], routes[c].amount);
        expressionConnections[c].sourceSteady
            = routes[c].source == modWheelBuffer && sharedInputSteady (expressionConnections[c], modWheelBuffer);
        expressionConnections[c].apply (n, routes[c].source, scratch.data, controllers, routes[c].bipolar, 1.0f);
        noteWrite (expressionConnections[c].written);
    }

    const float* motion = motionBuffer;
    if (perNoteMotion)
    {
        vec::set (perNoteMotionValue, perNoteMotionBuffer.data, n);
        motion = perNoteMotionBuffer.data;
    }
    setAmount (motionConnections[0], MotionSeqAmount1);
    setAmount (motionConnections[1], MotionSeqAmount2);
    for (auto& connection : motionConnections)
    {
        // A note's own value fills its buffer with one value.
        connection.sourceSteady = perNoteMotion ? n > 0 : sharedInputSteady (connection, motion);
        connection.apply (n, motion, scratch.data, controllers, false, 1.0f);
        noteWrite (connection.written);
    }

    if (modEnvelopeAhead)
    {
        modEnvelopeAhead = false;
    }
    else
    {
        envelopeVelocity.apply (velocity.buffer.data, n, velocity.steady);
        modEnvelope.process (modEnvelopeOut.data, n, gate.buffer.data, envelopeVelocity.buffer.data, retrigger.data,
                             envelopeParameters (EnvelopeAttack, EnvelopeDecay, EnvelopeSustain, EnvelopeRelease));
    }
    setAmount (envelopeConnections[0], EnvelopeAmount1);
    setAmount (envelopeConnections[1], EnvelopeAmount2);
    for (auto& connection : envelopeConnections)
    {
        connection.apply (n, modEnvelopeOut.data, scratch.data, catalogues[kEnvelopeCatalogue], false, 1.0f);
        noteWrite (connection.written);
    }
}

void SamplerMonoSynth::noteWrite (const float* written) noexcept
{
    volumeAndPan.noteWrite (written);
    if (written == offsetModulation.data)
        offsetHeldAtZero = 0;
}

void SamplerMonoSynth::renderLfo (size_t n, size_t j)
{
    auto& stage = lfos[j];
    stage.rate = parameterBuffer (kLfoIds[j].freeRate);
    stage.offset = parameterBuffer (kLfoIds[j].syncOffset);
    stage.render (n, retrigger.data);
}

void SamplerMonoSynth::applyLfo (size_t n, size_t j, const float* signal)
{
    auto& stage = lfos[j];
    setAmount (stage.destinations[0], kLfoIds[j].amount1);
    setAmount (stage.destinations[1], kLfoIds[j].amount2);
    stage.applyToDestinations (n, signal != nullptr ? signal : stage.output.data, catalogues[kLfo1Catalogue + j]);
    for (const auto& connection : stage.destinations)
        noteWrite (connection.written);
}

void SamplerMonoSynth::applyVoiceModulation (size_t n)
{
    using namespace ParameterIds;

    // The filter's cutoff offset in notes: the envelope (100 % is 97 notes) plus keyboard tracking of
    // the played pitch after vibrato, before transposition. The envelope runs even with the filter
    // off, so that it stands where it should once the filter comes on; the offset itself is only read
    // by the filter.
    float* offset = filter.cutoffOffset.data;
    if (filterEnvelopeAhead)
    {
        filterEnvelopeAhead = false;
    }
    else
    {
        filterVelocity.apply (velocity.buffer.data, n, velocity.steady);
        filter.envelope.process (offset, n, gate.buffer.data, filterVelocity.buffer.data, retrigger.data,
                                 envelopeParameters (FilterAttack, FilterDecay, FilterSustain, FilterRelease));
    }
    if (ampEnvelopeAhead)
    {
        ampEnvelopeAhead = false;
    }
    else
    {
        ampVelocity.apply (velocity.buffer.data, n, velocity.steady);
        processAmpEnvelope (n);
    }

    PitchTerms terms { vibratoBuffer, nullptr, parameterBuffer (FilterEnvelope), parameterBuffer (FilterKeyboard),
                       parameterBuffer (Octave), parameterBuffer (Tune), parameterBuffer (Fine), filter.referenceNote };
    if (vibratoBuffer != nullptr)
        terms.vibratoAmount = clampedParameterBuffer (VibratoAmount, n, 0.0f, 10.0f);

    const bool withFilter = filter.on;
    if (terms.vibratoAmount != nullptr && terms.octave != nullptr && terms.tune != nullptr && terms.fine != nullptr
        && (! withFilter || (terms.envelopeDepth != nullptr && terms.keyboard != nullptr)))
    {
        // The voice reads the host's values of every term it does not modulate: these mostly hold
        // still, and the loop then reads the vibrato, the pitch and the offset alone.
        auto steady = [this] (int index) { return bufferList != nullptr && bufferList->readsSteady (voiceIndex, (size_t) index); };
        if (steady (VibratoAmount) && steady (Octave) && steady (Tune) && steady (Fine)
            && (! withFilter || (steady (FilterEnvelope) && steady (FilterKeyboard))))
        {
            const SteadyPitchTerms held { vibratoBuffer,
                                          terms.vibratoAmount[0],
                                          withFilter ? terms.envelopeDepth[0] : 0.0f,
                                          withFilter ? terms.keyboard[0] : 0.0f,
                                          terms.octave[0],
                                          terms.tune[0],
                                          terms.fine[0],
                                          filter.referenceNote };
            if (withFilter)
                addSteadyPitchTerms<true> (held, pitch.data, offset, n);
            else
                addSteadyPitchTerms<false> (held, pitch.data, offset, n);
        }
        else if (withFilter)
            addPitchTerms<true> (terms, pitch.data, offset, n);
        else
            addPitchTerms<false> (terms, pitch.data, offset, n);
    }
    else
    {
        // A voice without some of its parameter buffers (outside the instrument) takes the terms
        // it has one by one.
        if (terms.vibratoAmount != nullptr)
            multiplyAdd (vibratoBuffer, terms.vibratoAmount, pitch.data, pitch.data, n);
        if (withFilter)
        {
            if (terms.envelopeDepth != nullptr)
            {
                vec::mul (offset, terms.envelopeDepth, offset, n);
                vec::mulC (offset, 0.97f, offset, n);
            }
            else
            {
                vec::zero (offset, n);
            }
            if (terms.keyboard != nullptr)
            {
                vec::subC (pitch.data, filter.referenceNote, scratch.data, n);
                multiplyAdd (scratch.data, terms.keyboard, offset, offset, n);
            }
        }
        if (terms.octave != nullptr)
            scaleAdd (terms.octave, 12.0f, pitch.data, pitch.data, n);
        if (terms.tune != nullptr)
            vec::add (pitch.data, terms.tune, pitch.data, n);
        if (terms.fine != nullptr)
            scaleAdd (terms.fine, 0.01f, pitch.data, pitch.data, n);
    }

    // Controller 75 at +0 adds nothing to an offset that is +0 throughout.
    if (! (offsetHeldAtZero >= n && controller75HeldAtZero (n)))
    {
        scaleAdd (controller75.data, 100.0f, offsetModulation.data, offsetModulation.data, n);
        offsetHeldAtZero = 0;
    }
    engine.offsetModulation = offsetModulation.data;
}

void SamplerMonoSynth::startAfresh()
{
    MonoSynth::startAfresh();
    ampEnvelope.reset();
    modEnvelope.reset();
    filter.startAfresh();
    for (auto& stage : lfos)
        stage.lfo.reset();
    engine.reset();
    forcedFadeFrame = -1;
    wasActive = true;
    sounding.store (false, std::memory_order_relaxed);
    shownEnvelope.store (0.0f, std::memory_order_relaxed);
}

void SamplerMonoSynth::releaseNowAt (int frame)
{
    if (frame <= 0)
        releaseNow();
    else
        forcedFadeFrame = frame;
}

void SamplerMonoSynth::processAmpEnvelope (size_t n)
{
    using namespace ParameterIds;
    auto parameters = envelopeParameters (AmpAttack, AmpDecay, AmpSustain, AmpRelease);

    size_t cut = n;
    if (forcedFadeFrame >= 0)
    {
        if ((size_t) forcedFadeFrame < n)
        {
            cut = (size_t) forcedFadeFrame;
            forcedFadeFrame = -1;
        }
        else
        {
            forcedFadeFrame -= (int) n;
        }
    }

    ampEnvelope.process (ampEnvelopeOut.data, cut, gate.buffer.data, ampVelocity.buffer.data, retrigger.data, parameters);
    if (cut == n)
        return;

    ampEnvelope.stage = TandroDSP::ADSR::forcedFadeStage;
    for (auto* value : { &parameters.attack, &parameters.decay, &parameters.sustain, &parameters.release })
        if (value->useBuffer)
            value->buffer += cut;
    ampEnvelope.process (ampEnvelopeOut.data + cut, n - cut, gate.buffer.data + cut, ampVelocity.buffer.data + cut,
                         retrigger.data + cut, parameters);
}

void SamplerMonoSynth::renderEngine (float* out, size_t n, size_t channel)
{
    using namespace ParameterIds;

    // The engine moves its heads and grains once per sub-block, in channel 0's call, which reads
    // channel 1 alongside into secondChannel where it can. With grains, each channel still makes
    // its own random draws in its own call, after channel 0 of every voice has made theirs.
    const bool grains = samplerMode == 1 || samplerMode == 2;
    const float* turbulence = grains ? parameterBuffer (InnerTurbulence) : nullptr;
    const float* volumeSpread = grains ? parameterBuffer (VolumeSpread) : nullptr;
    if (channel == 0)
    {
        float* second = numChannels == 2 ? secondChannel.data : nullptr;
        if (! grains)
        {
            engine.processStereo (out, second, gate.buffer.data, pitch.data, retrigger.data, n);
        }
        else
        {
            const float* grainSize = clampedParameterBuffer (GrainSize, n, 4.0f, 2000.0f);
            if (samplerMode == 1)
                engine.moveGranular (gate.buffer.data, pitch.data, retrigger.data, n,
                                     { parameterBuffer (GranularSpeed), grainSize, turbulence, volumeSpread });
            else
                engine.moveCloud (pitch.data, n,
                                  { grainSize, parameterBuffer (CloudWindow), turbulence, parameterBuffer (CloudPosition),
                                    parameterBuffer (CloudRate), volumeSpread });
            if (! engine.playGrains (out, second, 0, turbulence, volumeSpread))
                second = nullptr;
        }
        secondChannelRead = second != nullptr;
        return;
    }

    if (channel == 1 && secondChannelRead)
    {
        if (grains)
            engine.followGrains (1);
        vec::copy (secondChannel.data, out, n);
    }
    else if (grains)
    {
        engine.playGrains (out, nullptr, channel, turbulence, volumeSpread);
    }
    else
    {
        engine.process (out, gate.buffer.data, pitch.data, retrigger.data, n, channel);
    }
}

void SamplerMonoSynth::render (float* out, size_t n, size_t channel)
{
    using namespace ParameterIds;

    renderFront (out, n, channel);

    if (filter.on)
        filter.process (out, n, channel, { writableParameterBuffer (FilterCutoff), parameterBuffer (FilterResonance) });

    vec::mul (out, ampEnvelopeOut.data, out, n);
    volumeAndPan.process (out, n, channel);
}

void SamplerMonoSynth::renderFront (float* out, size_t n, size_t channel)
{
    using namespace ParameterIds;

    renderEngine (out, n, channel);

    GainParameters gain;
    gain.gain = modulated (SampleGain, 0.0f);
    sampleGain.process (out, (unsigned) n, gain);

    // A stage that is off passes the signal unchanged, so its buffers are not even fetched.
    if (drive.on)
        drive.process (out, n, channel, { parameterBuffer (PreFilterDrive), parameterBuffer (PreFilterStrength), parameterBuffer (PreFilterBlend) });
}

bool SamplerMonoSynth::startBackStereo (size_t n)
{
    using namespace ParameterIds;
    return filter.on && filter.startStereo (n, { writableParameterBuffer (FilterCutoff), parameterBuffer (FilterResonance) });
}

void SamplerMonoSynth::renderBackStereo (float* left, float* right, float* sumLeft, float* sumRight, size_t n,
                                         bool started)
{
    using namespace ParameterIds;

    // Both channels read the same cutoff copy: the first fetch makes it, and only the last channel
    // writes into it.
    if (filter.on)
    {
        const FilterStageParameters parameters { writableParameterBuffer (FilterCutoff), parameterBuffer (FilterResonance) };
        if (started)
            filter.finishStereo (left, right, n, parameters);
        else
            filter.processStereo (left, right, n, parameters);
    }

    volumeAndPan.addStereo (left, right, ampEnvelopeOut.data, sumLeft, sumRight, n);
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
