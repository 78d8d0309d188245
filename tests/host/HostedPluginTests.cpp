// Loads the built VST3 bundle through JUCE's own VST3 host, as a DAW would.
#include "HostedBundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The host parameters in their order, named by their ids.
const std::vector<juce::String> kHostParameterIds {
    "Volume", "PitchBend", "Glide", "SampleGain", "Retrigger", "PolyMode", "VibratoSpeed", "VibratoAmount",
    "ArpeggiatorState", "ArpeggiatorPlayMode", "ArpeggiatorSyncMode", "ArpeggiatorFreeRate", "ArpeggiatorSyncRate",
    "ArpeggiatorOctaveRange", "ArpeggiatorGate", "ArpeggiatorRepeat", "RecordingSource", "Record", "Velocity",
    "VelocityFilterLevel", "ModWheelAmount1", "ModWheelDestination1", "ModWheelAmount2", "ModWheelDestination2",
    "PressureAmount1", "PressureDestination1", "PressureAmount2", "PressureDestination2", "SlideAmount1",
    "SlideDestination1", "SlideAmount2", "SlideDestination2", "ModWheelCurve", "PressureCurve", "SlideCurve",
    "SlideMode", "Octave", "Tune", "Fine", "SamplerMode", "Reverse", "SampleStart", "SampleEnd", "LoopMode",
    "LoopStart", "LoopCrossfade", "GranularSpeed", "GrainSize", "VolumeSpread", "CloudPosition", "CloudWindow",
    "CloudRate", "InnerTurbulence", "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "PreFilterDrive",
    "PreFilterState", "PreFilterShape", "PreFilterBlend", "PreFilterStrength", "FilterState", "FilterType",
    "FilterCutoff", "FilterResonance", "FilterEnvelope", "FilterKeyboard", "FilterAttack", "FilterDecay",
    "FilterSustain", "FilterRelease", "Lfo1SyncMode", "Lfo1SyncRate", "Lfo1SyncOffset", "Lfo1FreeRate",
    "Lfo1Waveform", "Lfo1Amount1", "Lfo1Destination1", "Lfo1Amount2", "Lfo1Destination2", "Lfo2SyncMode",
    "Lfo2SyncRate", "Lfo2SyncOffset", "Lfo2FreeRate", "Lfo2Waveform", "Lfo2Amount1", "Lfo2Destination1",
    "Lfo2Amount2", "Lfo2Destination2", "EnvelopeAttack", "EnvelopeDecay", "EnvelopeSustain", "EnvelopeRelease",
    "EnvelopeVelocity", "EnvelopeAmount1", "EnvelopeDestination1", "EnvelopeAmount2", "EnvelopeDestination2",
    "MotionSeqState", "MotionSeqMode", "MotionSeqLength", "MotionSeqArpReset", "MotionSeqDispatch",
    "MotionSeqGridSnap", "MotionSeqRandomness", "MotionSeqStepsPerBeat", "MotionSeqTrigForSteps", "MotionSeqStep01",
    "MotionSeqStep02", "MotionSeqStep03", "MotionSeqStep04", "MotionSeqStep05", "MotionSeqStep06", "MotionSeqStep07",
    "MotionSeqStep08", "MotionSeqStep09", "MotionSeqStep10", "MotionSeqStep11", "MotionSeqStep12", "MotionSeqStep13",
    "MotionSeqStep14", "MotionSeqStep15", "MotionSeqStep16", "MotionSeqAmount1", "MotionSeqDestination1",
    "MotionSeqAmount2", "MotionSeqDestination2", "DelayState", "DelayPingPong", "DelaySyncMode", "DelayFreeTime",
    "DelaySyncTime", "DelayFeedback", "DelayLowPass", "DelayHighPass", "DelayStereo", "DelayMix", "ReverbState",
    "ReverbPreDelay", "ReverbLowCut", "ReverbLength", "ReverbColor", "ReverbMix", "ReverbRoomSize",
    "ReverbModulationRate", "ReverbModulationAmount", "ReverbShimmerPitch", "ReverbShimmerAmount",
    "ReverbShimmerDelayTime",

};

// Our parameters as the host lists them, without the ones the VST3 wrapper adds: the bypass and the
// parameters that stand in for MIDI controllers.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* p : instance.getParameters())
    {
        // Parameters are matched by name, so these tests rely on each host name being equal to its
        // id.
        const auto name = p->getName (1024);
        // Matching is by name, so one of our own parameters named "Bypass" or starting with "MIDI
        // CC " would be dropped as well.
        if (name != "Bypass" && ! name.startsWith ("MIDI CC "))
            own.push_back (p);
    }
    return own;
}
} // namespace

// Exactly one type must come out of the bundle, and its description must carry the format, name,
// maker, version and instrument category.
TEST (HostedVst3, ScanFindsOneInstrumentWithItsIdentity)
{
    auto found = scanBundle();
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Tandro Quillmoor 2");
    EXPECT_EQ (d.manufacturerName, "TANDRO");
    EXPECT_EQ (d.version, "1.4.0");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_TRUE (d.category.contains ("Instrument"));
    EXPECT_TRUE (d.category.contains ("Synth"));
}

TEST (HostedVst3, InstanceHasItsBusesAndProcessesBlocks)
{
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    // An instrument that still declares one input bus, plus one stereo main output.
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Main Output");
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    // Prepared at the same rate and block size the instance was created with, before any
    // processBlock call.
    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // Without notes the instrument is exactly silent.
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        // This overload takes the peak across all channels, so 0 requires every sample of both
        // channels to be exactly zero.
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    }

    // A note plays the built-in sample on both channels.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        // Cleared after the first block so the note-on at sample 10 is sent only once. The note is
        // never released during these 40 blocks.
        midi.clear();
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
            energy += buffer.getRMSLevel (c, 0, 256);
        }
    }
    // 40 blocks times 2 channels gives 80 RMS readings; their mean must be above 0.01.
    EXPECT_GT (energy / 80.0, 0.01);
    // Paired with the prepareToPlay above.
    instance->releaseResources();
}

// Compares the host's list of our parameters with kHostParameterIds position by position, then
// checks the host's texts and defaults for a few parameters.
TEST (HostedVst3, HostSeesTheParametersInOrderWithTheirTexts)
{
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    const auto own = ownParameters (*instance);
    // ASSERT, so the indexed loop below never reads past either list.
    ASSERT_EQ (own.size(), kHostParameterIds.size());
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ (own[i]->getName (1024), kHostParameterIds[i]) << "position " << i;

    auto find = [&] (const juce::String& id) {
        // Every id used in the cases below appears in kHostParameterIds, so position always lies
        // inside own.
        const auto position = std::find (kHostParameterIds.begin(), kHostParameterIds.end(), id) - kHostParameterIds.begin();
        return own[(size_t) position];
    };
    // Each case pairs a normalised value with the exact text the host shows for it.
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    // Stepped values sit at step divided by range length. ModWheelDestination1 has a range of 61
    // (see the next test), so 5/61 is its sixth choice, and SlideMode's 0 is its first.
    const Case cases[] = {
        { "FilterCutoff", 0.748f, "3508Hz" },
        { "Volume", 0.913f, "0dB" },
        { "ModWheelDestination1", 5.0f / 61.0f, "VibratoAmount" },
        { "SlideMode", 0.0f, "Absolute" },
        { "Lfo1SyncRate", 0.0f, "4bars" },
        { "MotionSeqStepsPerBeat", 0.5f, "16th" },
        { "AmpDecay", 0.183f, "100ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (find (c.id)->getText (c.normalised, 1024), c.text) << c.id;

    // The default normalised values must equal the values whose texts were checked above, within
    // 1e-6.
    EXPECT_NEAR (find ("FilterCutoff")->getDefaultValue(), 0.748f, 1e-6f);
    EXPECT_NEAR (find ("ModWheelDestination1")->getDefaultValue(), 5.0f / 61.0f, 1e-6f);
}

// Sorts every own parameter into one of three groups: stepped with a known range length,
// two-valued switch, or continuous.
TEST (HostedVst3, SteppedParametersDeclareTheirStepsAndTheRestAreContinuous)
{
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    // Every parameter of whole numbers, with the length of its range: a VST3 step count, which
    // the framework's host reports as that many steps plus one.
    const std::vector<std::pair<juce::String, int>> stepped {
        { "PitchBend", 11 }, { "ArpeggiatorPlayMode", 4 }, { "ArpeggiatorSyncMode", 2 }, { "ArpeggiatorSyncRate", 15 },
        { "ArpeggiatorOctaveRange", 5 }, { "ArpeggiatorRepeat", 7 }, { "RecordingSource", 1 }, { "ModWheelDestination1", 61 },
        { "ModWheelDestination2", 61 }, { "PressureDestination1", 61 }, { "PressureDestination2", 61 },
        { "SlideDestination1", 61 }, { "SlideDestination2", 61 }, { "SlideMode", 1 }, { "Octave", 4 }, { "Tune", 24 },
        { "SamplerMode", 2 }, { "LoopMode", 2 }, { "PreFilterShape", 3 }, { "FilterType", 3 }, { "Lfo1SyncMode", 2 },
        { "Lfo1SyncRate", 14 }, { "Lfo1Waveform", 5 }, { "Lfo1Destination1", 49 }, { "Lfo1Destination2", 49 },
        { "Lfo2SyncMode", 2 }, { "Lfo2SyncRate", 14 }, { "Lfo2Waveform", 5 }, { "Lfo2Destination1", 52 },
        { "Lfo2Destination2", 52 }, { "EnvelopeDestination1", 55 }, { "EnvelopeDestination2", 55 }, { "MotionSeqLength", 15 },
        { "MotionSeqStepsPerBeat", 4 }, { "MotionSeqTrigForSteps", 15 }, { "MotionSeqDestination1", 61 },
        { "MotionSeqDestination2", 61 }, { "DelaySyncTime", 12 }, { "ReverbShimmerPitch", 24 },
    };
    // Parameters with only two values, checked apart from the stepped list.
    const std::vector<juce::String> switches { "Retrigger", "PolyMode", "ArpeggiatorState", "Record", "Reverse", "PreFilterState", "MotionSeqMode",
                                               "FilterState", "MotionSeqState", "MotionSeqArpReset", "MotionSeqDispatch",
                                               "MotionSeqGridSnap", "DelayState", "DelayPingPong", "DelaySyncMode", "ReverbState" };

    for (auto* p : ownParameters (*instance))
    {
        const auto id = p->getName (1024);
        SCOPED_TRACE (id.toStdString());
        // Looked up by name, matching the ids in the stepped list.
        const auto s = std::find_if (stepped.begin(), stepped.end(), [&] (const auto& e) { return e.first == id; });
        if (s != stepped.end())
        {
            EXPECT_TRUE (p->isDiscrete());
            // getNumSteps counts values. For example, PitchBend reports 12, and 12 - 1 = 11 is
            // compared with its listed range.
            EXPECT_EQ (p->getNumSteps() - 1, s->second);
        }
        else if (std::find (switches.begin(), switches.end(), id) != switches.end())
        {
            EXPECT_TRUE (p->isDiscrete());
            // A switch reports exactly two values.
            EXPECT_EQ (p->getNumSteps(), 2);
        }
        else
        {
            // Any parameter missing from both lists must be continuous, so a parameter that
            // becomes stepped fails here until it is listed.
            EXPECT_FALSE (p->isDiscrete());
        }
    }

    // The steps lie where the plug-in has always put them: ArpeggiatorPlayMode's five modes at
    // quarters, default and texts as before.
    auto* playMode = ownParameters (*instance)[(size_t) (std::find (kHostParameterIds.begin(), kHostParameterIds.end(), "ArpeggiatorPlayMode") - kHostParameterIds.begin())];
    // The default is exactly 0, the first mode.
    EXPECT_EQ (playMode->getDefaultValue(), 0.0f);
    // With a range of 4 there are five values, and k/4 for k from 0 to 4 lands on each one
    // exactly. For example, 0.75 must read "3": the text is the index itself.
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ (playMode->getText ((float) k / 4.0f, 1024), juce::String (k));
}
