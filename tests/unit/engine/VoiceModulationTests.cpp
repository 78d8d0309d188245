// Voice modulation: velocity curves, MIDI expression, tuning, LFOs, the modulation envelope and the
// matrix, rendered through the processor and measured, plus the connection arithmetic itself.
#include "dsp/DSPMath.h"
#include "engine/MidiKernel.h"
#include "engine/ModulationConnection.h"
#include "processor/BufferedParameters.h"
#include "processor/ModulationDestinations.h"
#include "processor/QuillmoorParameterList.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kOutputGain = 0.501f;

juce::MidiMessage on (int note, int velocity = 127, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

QuillmoorDSPKernel& kernelOf (ProcessorHarness& h)
{
    return static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
}

// A constant sample at 0.5, notes holding full level once their 2 ms attack is over.
void constantAtFullLevel (ProcessorHarness& h)
{
    h.loadSample (132300, measure::constant (0.5f));
    h.setParameter ("AmpSustain", 1.0f);
    h.setParameter ("AmpDecay", 2.0f);
}

// 441 Hz at note 60.
void sineSample (ProcessorHarness& h)
{
    h.loadSample (132300, measure::sine (441.0));
}

double semitones (double hz) { return 12.0 * std::log2 (hz / 441.0); }
} // namespace

TEST (VoiceModulation, VelocityAmountBlendsFullLevelTowardsTheVelocitySquared)
{
    struct Case
    {
        float amount;
        int velocity;
    };
    for (const auto& c : { Case { 100.0f, 127 }, Case { 100.0f, 64 }, Case { 100.0f, 20 }, Case { 0.0f, 20 }, Case { 50.0f, 64 } })
    {
        ProcessorHarness h;
        constantAtFullLevel (h);
        h.setParameter ("Velocity", c.amount);
        const auto out = h.render (8192, { { 0, on (60, c.velocity) } });
        const float curved = 1.0f - c.amount / 100.0f * (1.0f - (float) c.velocity / 127.0f);
        // The amplitude envelope squares its level, and the curved velocity is its peak.
        EXPECT_NEAR (out[6000], 0.5f * kOutputGain * curved * curved, 1e-4f) << "amount " << c.amount << " velocity " << c.velocity;
    }
}

TEST (VoiceModulation, TuneOctaveAndFineMoveThePitchByTheirAmounts)
{
    struct Case
    {
        float octave, tune, fine;
    };
    for (const auto& c : { Case { 1, 0, 0 }, Case { -1, 0, 0 }, Case { 0, 7, 0 }, Case { 0, -12, 0 }, Case { 0, 0, 50 }, Case { 2, -5, -25 } })
    {
        ProcessorHarness h;
        sineSample (h);
        h.setParameter ("Octave", c.octave);
        h.setParameter ("Tune", c.tune);
        h.setParameter ("Fine", c.fine);
        h.render (4096);
        const auto out = h.render (22050, { { 0, on (60) } });
        const double expected = 12.0 * c.octave + c.tune + 0.01 * c.fine;
        EXPECT_NEAR (semitones (measure::frequency (out, 2000, 22050)), expected, 0.02)
            << "octave " << c.octave << " tune " << c.tune << " fine " << c.fine;
    }
}

TEST (VoiceModulation, ChannelOnePitchBendFollowsTheBendRange)
{
    for (const float range : { 2.0f, 12.0f })
    {
        ProcessorHarness h;
        sineSample (h);
        h.setParameter ("PitchBend", range);
        const auto out = h.render (22050, { { 0, juce::MidiMessage::pitchWheel (1, 16383) }, { 0, on (60) } });
        EXPECT_NEAR (semitones (measure::frequency (out, 4000, 22050)), range, 0.02) << "range " << range;
    }
}

TEST (VoiceModulation, MpeBendAndPressureMoveOnlyTheNoteOfTheirChannel)
{
    ProcessorHarness h;
    sineSample (h);
    h.setParameter ("AmpSustain", 1.0f);
    h.setParameter ("PressureDestination1", 1.0f); // "Volume"
    h.setParameter ("PressureAmount1", -100.0f);

    // Channel 2 plays 441 Hz bent up an octave, channel 3 plays 220.5 Hz untouched, channel 4 plays
    // a fifth above 441 Hz under full pressure.
    const double fifth = 441.0 * std::pow (2.0, 7.0 / 12.0);
    const auto out = h.render (22050, { { 0, on (60, 127, 2) },
                                        { 0, on (48, 127, 3) },
                                        { 0, on (67, 127, 4) },
                                        { 0, juce::MidiMessage::pitchWheel (2, 10240) }, // +12 of +-48 semitones
                                        { 0, juce::MidiMessage::channelPressureChange (4, 127) } });
    const double full = kOutputGain; // each voice's sine amplitude
    EXPECT_NEAR (measure::amplitudeAt (out, 8820, 22050, 882.0), full, 0.01);
    EXPECT_LT (measure::amplitudeAt (out, 8820, 22050, 441.0), 0.01);
    EXPECT_NEAR (measure::amplitudeAt (out, 8820, 22050, 220.5), full, 0.01);
    EXPECT_LT (measure::amplitudeAt (out, 8820, 22050, fifth), 0.01);
}

TEST (VoiceModulation, ResponseCurvesShapeModWheelPressureAndSlide)
{
    const float wheel = 64.0f / 127.0f;
    const float pressure = wheel * wheel;
    enum Kind
    {
        modWheel,
        channelPressure,
        slide
    };
    for (const Kind kind : { modWheel, channelPressure, slide })
    {
        for (const float c : { 0.0f, 0.6f, -0.6f })
        {
            ProcessorHarness h;
            constantAtFullLevel (h);
            std::vector<std::pair<size_t, juce::MidiMessage>> events;
            float volume = 1.0f;
            switch (kind)
            {
                case modWheel: // bipolar: the wheel's centre leaves the volume alone
                    h.setParameter ("ModWheelDestination1", 1.0f);
                    h.setParameter ("ModWheelCurve", c);
                    events.push_back ({ 0, juce::MidiMessage::controllerEvent (1, 1, 64) });
                    volume = 1.0f + 2.0f * (MidiKernel::curve (wheel, c) - 0.5f);
                    break;
                case channelPressure:
                    h.setParameter ("PressureDestination1", 1.0f);
                    h.setParameter ("PressureAmount1", -100.0f);
                    h.setParameter ("PressureCurve", c);
                    events.push_back ({ 0, juce::MidiMessage::channelPressureChange (1, 64) });
                    volume = 1.0f - MidiKernel::curve (pressure, c);
                    break;
                case slide:
                    h.setParameter ("SlideDestination1", 1.0f);
                    h.setParameter ("SlideAmount1", -100.0f);
                    h.setParameter ("SlideMode", 0.0f);
                    h.setParameter ("SlideCurve", c);
                    events.push_back ({ 0, juce::MidiMessage::controllerEvent (1, 74, 64) });
                    volume = 1.0f - MidiKernel::curve (wheel, c);
                    break;
            }
            h.render (512); // the settings take effect before the controllers arrive
            events.push_back ({ 0, on (60) });
            const auto out = h.render (16384, events);
            EXPECT_NEAR (out[15000], 0.5f * kOutputGain * volume, 1e-4f) << "kind " << (int) kind << " curve " << c;
        }
    }
}

TEST (VoiceModulation, Controller75ShiftsTheSampleOffsetOfItsChannel)
{
    ProcessorHarness h;
    sineSample (h);
    // Controller 75 counts only while its channel holds a note; 96 is (96 - 64) / 63 of the way up.
    h.render (2048, { { 0, on (60) }, { 1024, juce::MidiMessage::controllerEvent (1, 75, 96) } });
    EXPECT_NEAR (kernelOf (h).polySynth->voices[0]->offsetModulation[0], 100.0f * 32.0f / 63.0f, 1e-3f);
}

TEST (VoiceModulation, LfoOnVolumeSwingsTheLevelAtItsRate)
{
    ProcessorHarness h;
    constantAtFullLevel (h);
    h.setParameter ("Lfo1Destination1", 1.0f); // "Volume": 1 + the LFO's -1..1 at 100 %
    h.setParameter ("Lfo1Amount1", 100.0f);
    h.setParameter ("Lfo1FreeRate", 2.0f);
    const auto out = h.render (88200, { { 0, on (60) } });

    const float level = 0.5f * kOutputGain;
    EXPECT_NEAR (measure::peak (out, 4410, 88200), 2.0f * level, 0.01f);
    float lowest = 1.0f;
    std::vector<float> swing (out.begin() + 4410, out.end());
    for (auto& x : swing)
    {
        lowest = std::min (lowest, x);
        x -= level;
    }
    EXPECT_LT (lowest, 0.01f * level);
    EXPECT_NEAR (measure::frequency (swing, 0, swing.size()), 2.0, 0.05);
}

TEST (VoiceModulation, LfoInTriggerModeRestartsItsCycleWithEachNote)
{
    // A 2 Hz sine on the volume starts at its lowest point. A second note 0.3 s in, heard 30 ms
    // after its start: the shared free cycle has run on to about 0.66 of a cycle, near its top; a
    // triggered one only to 0.06.
    for (const float mode : { 0.0f, 2.0f })
    {
        ProcessorHarness h;
        constantAtFullLevel (h);
        h.setParameter ("AmpRelease", 2.0f);
        h.setParameter ("Lfo1SyncMode", mode);
        h.setParameter ("Lfo1Destination1", 1.0f);
        h.setParameter ("Lfo1Amount1", 100.0f);
        h.setParameter ("Lfo1FreeRate", 2.0f);
        const auto out = h.render (16384, { { 0, on (60) }, { 4410, juce::MidiMessage::noteOff (1, 60) }, { 13230, on (60) } });

        const float level = 0.5f * kOutputGain;
        if (mode == 2.0f)
            EXPECT_NEAR (out[13230 + 1323], level * (1.0 - std::cos (2.0 * measure::kPi * 0.06)), 0.01);
        else
            EXPECT_GT (out[13230 + 1323], 1.3f * level);
    }
}

TEST (VoiceModulation, ModulationEnvelopeOnPitchRaisesItTwelveSemitonesAtFullLevel)
{
    ProcessorHarness h;
    sineSample (h);
    h.setParameter ("EnvelopeDestination1", 3.0f); // "Pitch"
    h.setParameter ("EnvelopeAmount1", 100.0f);
    const auto out = h.render (44100, { { 0, on (60) } });
    // The envelope settles at its sustain 0.85, squared.
    EXPECT_NEAR (semitones (measure::frequency (out, 13230, 44100)), 12.0 * 0.85 * 0.85, 0.03);
}

TEST (VoiceModulation, PerNoteMotionValueDrivesItsDestination)
{
    ProcessorHarness h;
    constantAtFullLevel (h);
    h.setParameter ("MotionSeqDestination1", 1.0f); // "Volume"
    h.setParameter ("MotionSeqAmount1", 100.0f);
    // The sequencer in note mode, dispatched per note: a new note takes the first step, 2 x 0.25 - 1.
    h.setParameter ("MotionSeqState", 1.0f);
    h.setParameter ("MotionSeqMode", 0.0f);
    h.setParameter ("MotionSeqDispatch", 1.0f);
    h.setParameter ("MotionSeqStep01", 0.25f);
    h.render (512);
    const auto out = h.render (8192, { { 0, on (60) } });
    EXPECT_TRUE (kernelOf (h).polySynth->voices[0]->perNoteMotion);
    EXPECT_NEAR (out[6000], 0.5f * kOutputGain * 0.5f, 1e-4f);
}

TEST (VoiceModulation, AnIdleFirstVoiceKeepsItsModulationEnvelopeClosed)
{
    // Voice 0 runs its modulation envelope even while idle (it renders the shared LFOs). Its last
    // note ended in a short sub-block after long ones: the gate it reads from then on must be
    // closed, not what the long sub-blocks left behind.
    ProcessorHarness h (44100.0, 512);
    sineSample (h);
    h.setParameter ("AmpRelease", 2.0f);
    h.setParameter ("EnvelopeDestination1", 3.0f);
    h.setParameter ("EnvelopeAmount1", 100.0f);
    // The note-off for a key nobody holds only cuts the block, so the release ends in a short piece.
    h.render (1536, { { 0, on (60) }, { 1024, juce::MidiMessage::noteOff (1, 60) }, { 1124, juce::MidiMessage::noteOff (1, 90) } });
    h.render (4096);
    auto& voice = *kernelOf (h).polySynth->voices[0];
    EXPECT_FALSE (voice.active);
    EXPECT_EQ (voice.modEnvelope.level, 0.0f);
}

TEST (VoiceModulation, TransportPlacesTheLfosOnTheHostsBarGrid)
{
    SamplerMonoSynth voice (nullptr);
    voice.prepare (2, 48000.0);
    TransportInfo transport;
    transport.bpm = 90.0;
    transport.timeSigNumerator = 3.0;
    transport.ppqPosition = 10.0;
    voice.setTransport (transport, true, 4800);
    for (const auto& stage : voice.lfos)
    {
        EXPECT_EQ (stage.lfo.tempo, 90.0f);
        EXPECT_EQ (stage.lfo.barBeats, 3);
        EXPECT_TRUE (stage.lfo.playing);
        // 4800 frames at 48 kHz and 90 bpm are 0.15 beats.
        EXPECT_NEAR (stage.lfo.ppqPosition, 10.0 + 3.0 + 0.15, 1e-9);
    }
}

namespace
{
// One voice's catalogue of the motion sequencer, bound to the product's parameters.
struct ConnectionFixture
{
    ConnectionFixture() : buffers (std::vector<BufferedParameter> (kBufferedParameters.begin(), kBufferedParameters.end()))
    {
        buffers.setSubBlockLength (kFrames);
        bindDestinations (catalogue, parameters, &buffers, 0, { pitch.data, volume.data, pan.data, offset.data });
    }

    // The destination's buffer filled with start; the connection run with a constant source and amount.
    float* run (const char* name, float start, float source, float amount, bool bipolarSource = false)
    {
        auto& entry = catalogue.entries[(size_t) catalogue.positionOf (name)];
        float* d = destinationBuffer (entry);
        vec::set (start, d, kFrames);
        vec::set (source, sourceBuffer.data, kFrames);
        vec::set (amount, amountBuffer.data, kFrames);
        ModulationConnection connection;
        connection.destinationIndex = catalogue.positionOf (name);
        connection.amount = amountBuffer.data;
        connection.apply (kFrames, sourceBuffer.data, scratch.data, catalogue, bipolarSource, 1.0f);
        return d;
    }

    static constexpr size_t kFrames = 32;
    QuillmoorParameterList parameters;
    ParameterBufferList buffers;
    ModulationDestinationCatalog catalogue { 3 };
    FloatBuffer pitch, volume, pan, offset, sourceBuffer, amountBuffer, scratch;
};
} // namespace

TEST (ModulationConnection, DepthFollowsTheDestinationKind)
{
    ConnectionFixture f;
    // Linear: 80 % of the range at 100 %, then held inside it.
    EXPECT_NEAR (f.run ("PreFilterDrive", 4.0f, 1.0f, 50.0f)[0], 4.0f + 0.4f * 36.0f, 1e-4f);
    EXPECT_EQ (f.run ("PreFilterDrive", 20.0f, 1.0f, 100.0f)[0], 36.0f);
    // A bipolar source drives a bipolar destination around its centre.
    EXPECT_EQ (f.run ("Volume", 1.0f, 0.5f, 100.0f, true)[0], 1.0f);
    EXPECT_NEAR (f.run ("Volume", 1.0f, 1.0f, 50.0f, true)[0], 1.5f, 1e-6f);
    EXPECT_NEAR (f.run ("Volume", 1.0f, 0.5f, 100.0f, false)[0], 1.5f, 1e-6f);
    EXPECT_NEAR (f.run ("Pan", 0.0f, 0.0f, 100.0f, true)[0], -1.0f, 1e-6f);
    // Pitch: 12 semitones at 100 %.
    EXPECT_NEAR (f.run ("Pitch", 60.0f, 1.0f, 100.0f)[0], 72.0f, 1e-4f);
    // A frequency held in notes moves along its mapped range: from the middle (the geometric mean of
    // 20 Hz and 20 kHz) a quarter up.
    const float low = hzToNote (20.0f), high = hzToNote (20000.0f);
    EXPECT_NEAR (f.run ("FilterCutoff", 0.5f * (low + high), 1.0f, 25.0f)[0], low + 0.75f * (high - low), 1e-2f);
    // An integer destination rounds halfway values away from zero.
    EXPECT_EQ (f.run ("Octave", 0.0f, 1.0f, 15.625f)[0], 1.0f);
    EXPECT_EQ (f.run ("Octave", 0.0f, 1.0f, -15.625f)[0], -1.0f);
    EXPECT_EQ (f.run ("Octave", 0.0f, 1.0f, 15.0f)[0], 0.0f);
}

TEST (ModulationConnection, ZeroAmountOrSilentSourceLeavesTheDestinationUntouched)
{
    ConnectionFixture f;
    // Outside its range on purpose: a skipped connection does not even clamp.
    EXPECT_EQ (f.run ("PreFilterDrive", 99.0f, 1.0f, 0.0f)[0], 99.0f);
    EXPECT_EQ (f.run ("PreFilterDrive", 99.0f, 0.0f, 100.0f)[0], 99.0f);
    // ...except that a bipolar source at 0 is not silent: it is the bottom of its swing.
    EXPECT_EQ (f.run ("Pan", 0.0f, 0.0f, 100.0f, true)[0], -1.0f);
    // "None" has nothing to modulate.
    ModulationConnection none;
    none.amount = f.amountBuffer.data;
    none.apply (ConnectionFixture::kFrames, f.sourceBuffer.data, f.scratch.data, f.catalogue, false, 1.0f);
}

TEST (ModulationConnection, OnlyAConnectionThatMovesItsDestinationTakesTheVoiceCopy)
{
    ConnectionFixture f;
    std::vector<float> host (ConnectionFixture::kFrames, 10.0f);
    f.buffers.setShared (ParameterIds::AmpAttack, host.data());
    f.buffers.clearCopied (ParameterIds::AmpAttack);

    ModulationConnection connection;
    connection.destinationIndex = f.catalogue.positionOf ("AmpAttack");
    connection.amount = f.amountBuffer.data;
    vec::set (1.0f, f.sourceBuffer.data, ConnectionFixture::kFrames);
    vec::zero (f.amountBuffer.data, ConnectionFixture::kFrames);
    connection.apply (ConnectionFixture::kFrames, f.sourceBuffer.data, f.scratch.data, f.catalogue, false, 1.0f);
    EXPECT_EQ (f.buffers.readBuffer (0, ParameterIds::AmpAttack), host.data()) << "a silent connection copies nothing";

    vec::set (50.0f, f.amountBuffer.data, ConnectionFixture::kFrames);
    connection.apply (ConnectionFixture::kFrames, f.sourceBuffer.data, f.scratch.data, f.catalogue, false, 1.0f);
    const float* modulated = f.buffers.readBuffer (0, ParameterIds::AmpAttack);
    EXPECT_NE (modulated, host.data());
    EXPECT_GT (modulated[0], 10.0f);
    EXPECT_EQ (host[0], 10.0f) << "the host's values stay as they were for the other voices";
}

TEST (ModulationConnection, InputsThatHoldStillGiveEachFrameWhatMovingInputsGiveIt)
{
    // A route reads an amount, the values under it or a source that hold still once; each frame
    // must come out as it does where they move (here: all but the last frame equal).
    constexpr size_t n = ConnectionFixture::kFrames;
    for (const char* name : { "PreFilterDrive", "FilterCutoff" })
        for (int still = 0; still < 3; ++still)
        {
            std::vector<float> outputs[2];
            for (int moving = 0; moving < 2; ++moving)
            {
                ConnectionFixture f;
                const auto parameter = (size_t) f.catalogue.entries[(size_t) f.catalogue.positionOf (name)].parameter->index;
                std::vector<float> host (n, 80.0f);
                f.buffers.setShared (parameter, host.data());
                f.buffers.setSharedSteady (parameter, still == 1 && moving == 0);
                f.buffers.clearCopied (parameter);
                for (size_t i = 0; i < n; ++i)
                    f.sourceBuffer[i] = still == 2 ? 0.75f : 0.01f * (float) i;
                vec::set (40.0f, f.amountBuffer.data, n);
                if (moving == 1)
                    (still == 0 ? f.amountBuffer[n - 1] : still == 1 ? host[n - 1] : f.sourceBuffer[n - 1]) += 1.0f;

                ModulationConnection connection;
                connection.destinationIndex = f.catalogue.positionOf (name);
                connection.amount = f.amountBuffer.data;
                connection.amountSteady = still == 0 && moving == 0;
                connection.apply (n, f.sourceBuffer.data, f.scratch.data, f.catalogue, false, 1.0f);
                const float* out = f.buffers.readBuffer (0, parameter);
                outputs[moving].assign (out, out + n - 1);
            }
            EXPECT_EQ (outputs[0], outputs[1]) << name << ", still input " << still;
        }

    // Without voice copies a parameter is modulated where every voice reads it: after one voice
    // moved it, a second voice sees moving values, whatever the list knew of them before.
    QuillmoorParameterList parameters;
    std::vector<float> results[2];
    for (int flagged = 0; flagged < 2; ++flagged)
    {
        ParameterBufferList bare;
        bare.setSubBlockLength (n);
        FloatBuffer pitch, volume, pan, offset, source, steadySource, amount, scratch;
        ModulationDestinationCatalog catalogues[2] { ModulationDestinationCatalog { 3 }, ModulationDestinationCatalog { 3 } };
        for (size_t v = 0; v < 2; ++v)
            bindDestinations (catalogues[v], parameters, &bare, v, { pitch.data, volume.data, pan.data, offset.data });
        const int position = catalogues[0].positionOf ("PreFilterDrive");
        std::vector<float> host (n, 10.0f);
        bare.ensure (ParameterIds::PreFilterDrive);
        bare.setShared (ParameterIds::PreFilterDrive, host.data());
        bare.setSharedSteady (ParameterIds::PreFilterDrive, flagged == 1);
        for (size_t i = 0; i < n; ++i)
            source[i] = 0.02f * (float) i;
        vec::set (0.5f, steadySource.data, n);
        vec::set (30.0f, amount.data, n);
        ModulationConnection connections[2];
        for (size_t v = 0; v < 2; ++v)
        {
            connections[v].destinationIndex = position;
            connections[v].amount = amount.data;
            connections[v].amountSteady = true;
            connections[v].apply (n, v == 0 ? source.data : steadySource.data, scratch.data, catalogues[v], false, 1.0f);
        }
        results[flagged] = host;
    }
    EXPECT_NE (results[1].front(), results[1].back());
    EXPECT_EQ (results[1], results[0]);
}

TEST (ModulationConnection, EveryCatalogueEntryButNoneBindsForAVoice)
{
    QuillmoorParameterList parameters;
    ParameterBufferList buffers (std::vector<BufferedParameter> (kBufferedParameters.begin(), kBufferedParameters.end()));
    buffers.setSubBlockLength (16);
    FloatBuffer pitch, volume, pan, offset;
    for (int source = 0; source < ModulationDestinationCatalog::kSourceCount; ++source)
    {
        ModulationDestinationCatalog catalogue (source);
        bindDestinations (catalogue, parameters, &buffers, 5, { pitch.data, volume.data, pan.data, offset.data });
        for (auto& e : catalogue.entries)
        {
            if (e.name == "None")
                EXPECT_EQ (destinationBuffer (e), nullptr);
            else
                EXPECT_NE (destinationBuffer (e), nullptr) << e.name << " of source " << source;
        }

        const auto& cutoff = catalogue.entries[(size_t) catalogue.positionOf ("FilterCutoff")];
        EXPECT_TRUE (cutoff.logarithmic);
        EXPECT_TRUE (cutoff.toValue && cutoff.fromValue);
        EXPECT_EQ (cutoff.voiceIndex, 5u);
        const auto& octave = catalogue.entries[(size_t) catalogue.positionOf ("Octave")];
        EXPECT_TRUE (octave.quantise);
        EXPECT_FLOAT_EQ (octave.scale, 4.0f * 0.008f);
        EXPECT_FLOAT_EQ (catalogue.entries[(size_t) catalogue.positionOf ("FilterResonance")].scale, 48.0f * 0.008f);
        EXPECT_EQ (destinationBuffer (catalogue.entries[(size_t) catalogue.positionOf ("Pitch")]), pitch.data);
        EXPECT_EQ (destinationBuffer (catalogue.entries[(size_t) catalogue.positionOf ("SampleOffset")]), offset.data);
        // A voice's parameter entries reach its own copies.
        EXPECT_EQ (destinationBuffer (catalogue.entries[(size_t) catalogue.positionOf ("AmpAttack")]),
                   buffers.getBuffer (5, ParameterIds::AmpAttack));
    }
}

TEST (VoiceModulation, WarmRenderWithEveryStageAndModulatorAllocatesNothing)
{
    ProcessorHarness h (44100.0, 512);
    sineSample (h);
    const std::pair<const char*, float> settings[] = {
        { "PreFilterState", 1.0f },      { "FilterState", 1.0f },        { "FilterEnvelope", 50.0f },
        { "FilterKeyboard", 50.0f },     { "Lfo1Destination1", 21.0f },  { "Lfo1Amount1", 40.0f },
        { "Lfo2Destination1", 2.0f },    { "Lfo2Amount1", 50.0f },       { "Lfo2SyncMode", 2.0f },
        { "Lfo1Waveform", 5.0f },        { "EnvelopeDestination1", 7.0f }, { "EnvelopeAmount1", 30.0f },
        { "PressureDestination1", 22.0f }, { "PressureAmount1", 50.0f }, { "SlideDestination1", 1.0f },
        { "SlideAmount1", 50.0f },       { "VibratoAmount", 20.0f },     { "MotionSeqDestination1", 4.0f },
        { "MotionSeqAmount1", 30.0f },
    };
    for (const auto& [id, value] : settings)
        h.setParameter (id, value);

    auto makeMidi = [] {
        juce::MidiBuffer midi;
        midi.addEvent (on (60, 100, 2), 10);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 20);
        midi.addEvent (juce::MidiMessage::channelPressureChange (2, 80), 30);
        midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 40);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 74, 70), 50);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 75, 90), 60);
        midi.addEvent (juce::MidiMessage::noteOff (2, 60), 400);
        return midi;
    };
    juce::AudioBuffer<float> buffer (2, 512);
    for (int warm = 0; warm < 4; ++warm)
    {
        auto midi = makeMidi();
        h.processor->processBlock (buffer, midi);
    }

    auto first = makeMidi(), second = makeMidi();
    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        h.processor->processBlock (buffer, first);
        h.processor->processBlock (buffer, second);
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (ModulationConnection, ATargetStandingForItsResetValueIsModulatedAsIfItHeldIt)
{
    // The volume and the pan between their reset and the first route: the buffer holds anything
    // (NaN here), and two routes in a row, the second before anyone notes the first's write, must
    // give what they give on a buffer that holds the value.
    for (const auto& [name, value] : { std::pair ("Volume", 1.0f), std::pair ("Pan", 0.0f) })
        for (const bool movingAmount : { false, true })
            for (const bool movingSource : { false, true })
            {
                ConnectionFixture f;
                const auto position = f.catalogue.positionOf (name);
                float* target = destinationBuffer (f.catalogue.entries[(size_t) position]);
                constexpr size_t n = ConnectionFixture::kFrames;
                for (size_t i = 0; i < n; ++i)
                {
                    f.sourceBuffer[i] = movingSource ? 0.5f + 0.4f * std::sin (0.3f * (float) i) : 0.7f;
                    f.amountBuffer[i] = movingAmount ? 20.0f + (float) i : 35.0f;
                }

                auto runTwice = [&] (PendingValue* pending, size_t pendingCount) {
                    for (int route = 0; route < 2; ++route)
                    {
                        ModulationConnection connection;
                        connection.destinationIndex = position;
                        connection.amount = f.amountBuffer.data;
                        connection.amountSteady = ! movingAmount;
                        connection.pendingTargets = pending;
                        connection.pendingTargetCount = pendingCount;
                        connection.apply (n, f.sourceBuffer.data, f.scratch.data, f.catalogue, route == 1, 1.0f);
                        ASSERT_EQ (connection.written, target);
                    }
                };

                vec::set (value, target, n);
                runTwice (nullptr, 0);
                const std::vector<float> expected (target, target + n);

                vec::set (std::nanf (""), target, n);
                PendingValue pending { target, value, n };
                runTwice (&pending, 1);
                EXPECT_EQ (pending.length, 0u) << name;
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ (target[i], expected[i]) << name << " amount moving " << movingAmount << " source moving "
                                                        << movingSource << " frame " << i;
            }
}
