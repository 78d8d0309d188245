// The product kernel through the processor: output stage, cursor order and published values.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The static_cast relies on the harness's processor holding a QuillmoorDSPKernel.
QuillmoorDSPKernel& kernelOf (ProcessorHarness& h)
{
    return static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
}

// Builds a note-on with velocity 100 on MIDI channel 1 unless another channel is given.
juce::MidiMessage on (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
} // namespace

TEST (Kernel, OutputIsClippedWhileThePeakMeterSeesTheLevelBeforeTheClip)
{
    ProcessorHarness h;
    // Three voices of a DC sample at full sustain: 3 x 1 x 0.501, about 1.5, before the clip.
    h.loadSample (88200, [] (size_t) { return 1.0f; });
    // Full sustain keeps each voice at its held level for the whole render, so the three voices
    // add up.
    h.setParameter ("AmpSustain", 1.0f);
    const auto out = h.render (22050, { { 0, on (60) }, { 0, on (64) }, { 0, on (67) } });

    float peak = 0.0f;
    for (float x : out)
        peak = std::max (peak, std::fabs (x));
    // The loudest output sample is exactly 1, so the sum of about 1.5 was clipped at unity.
    EXPECT_EQ (peak, 1.0f);

    // The Peak display value is in dB plus 100: 20 * log10 (1.503) is about 3.54, so about 103.54.
    const float expectedDb = 20.0f * std::log10 (3.0f * 0.501f) + 100.0f;
    EXPECT_NEAR (kernelOf (h).displayValues[ParameterIds::Peak][0].load(), expectedDb, 0.1f);
}

TEST (Kernel, SampleCursorsStayInOrder)
{
    ProcessorHarness h;
    auto& k = kernelOf (h);

    // Each cursor is clamped against the others as it is set: a start of 70 above an end of 40 is
    // held at 40.
    h.setParameter ("SampleEnd", 40.0f);
    h.setParameter ("SampleStart", 70.0f);
    EXPECT_FLOAT_EQ (k.getParameterValue (ParameterIds::SampleStart), 40.0f) << "start is held at the end";

    // A loop start of 90 is held at the end of 40.
    h.setParameter ("LoopStart", 90.0f);
    EXPECT_FLOAT_EQ (k.getParameterValue (ParameterIds::LoopStart), 40.0f);
    h.setParameter ("SampleStart", 10.0f);
    h.setParameter ("LoopStart", 5.0f);
    EXPECT_FLOAT_EQ (k.getParameterValue (ParameterIds::LoopStart), 10.0f) << "loop start stays after the start";

    // An end of 0 below the start of 10 is held at 10.
    h.setParameter ("SampleEnd", 0.0f);
    EXPECT_FLOAT_EQ (k.getParameterValue (ParameterIds::SampleEnd), 10.0f) << "end is held at the start";
}

TEST (Kernel, ReadHeadsArePublishedForTheShownVoice)
{
    ProcessorHarness h;
    h.loadSample (44100, [] (size_t) { return 0.5f; });
    auto& k = kernelOf (h);

    EXPECT_TRUE (k.polySynth->voices[0]->getReadHeadsForDisplay().empty()) << "a silent voice shows no heads";

    // 11025 rendered frames of a 44100-frame sample is the expected 0.25 of the way through.
    h.render (11025, { { 0, on (60) } });
    const auto heads = k.polySynth->voices[k.polySynth->getShownVoiceIndex()]->getReadHeadsForDisplay();
    ASSERT_EQ (heads.size(), 1u) << "loop off: one head";
    EXPECT_NEAR (heads[0].positionFraction, 0.25f, 0.01f);
    EXPECT_GT (heads[0].gain, 0.5f);
}

TEST (Kernel, SwitchingPolyModeOffReleasesEveryVoiceButTheFirst)
{
    ProcessorHarness h;
    h.loadSample (88200, [] (size_t) { return 0.1f; });
    auto& k = kernelOf (h);
    h.render (2048, { { 0, on (60) }, { 0, on (62) }, { 0, on (64) }, { 0, on (65) } });

    int holding = 0;
    for (auto& v : k.polySynth->voices)
        holding += v->lastEvent.velocity != 0 ? 1 : 0;
    EXPECT_EQ (holding, 4);

    h.setParameter ("PolyMode", 0.0f);
    // The render lets the PolyMode change reach the voices before they are checked.
    h.render (256);
    EXPECT_NE (k.polySynth->voices[0]->lastEvent.velocity, 0) << "voice 0 keeps playing";
    for (size_t i = 1; i < k.polySynth->voices.size(); ++i)
        EXPECT_EQ (k.polySynth->voices[i]->lastEvent.velocity, 0) << "voice " << i;
}

TEST (Kernel, MonoWithRetriggerHandsEachNewNoteToTheNextVoice)
{
    ProcessorHarness h;
    h.loadSample (88200, [] (size_t) { return 0.1f; });
    auto& k = kernelOf (h);
    h.setParameter ("PolyMode", 0.0f);
    h.setParameter ("Retrigger", 1.0f);

    h.render (1024, { { 0, on (60) } });
    // With retrigger, even the first note moves the mono voice from 0 to 1.
    EXPECT_EQ (k.polySynth->monoVoice, 1u);
    EXPECT_EQ (k.polySynth->voices[1]->lastEvent.note, 60);

    h.render (1024, { { 0, on (62) } });
    EXPECT_EQ (k.polySynth->monoVoice, 2u);
    EXPECT_EQ (k.polySynth->voices[2]->lastEvent.note, 62);
    // After only 1024 frames voice 1 must already be silent.
    EXPECT_TRUE (k.polySynth->voices[1]->isSilent()) << "the old voice fades out at once, not over its release";
}

TEST (Kernel, MonoWithoutRetriggerKeepsALegatoNoteOnTheSameVoice)
{
    ProcessorHarness h;
    h.loadSample (88200, [] (size_t) { return 0.1f; });
    auto& k = kernelOf (h);
    h.setParameter ("PolyMode", 0.0f);
    h.setParameter ("Retrigger", 0.0f);

    h.render (1024, { { 0, on (60) } });
    h.render (1024, { { 0, on (62) } });
    // Without retrigger the second note reuses voice 0 and only its note changes.
    EXPECT_EQ (k.polySynth->monoVoice, 0u);
    EXPECT_EQ (k.polySynth->voices[0]->lastEvent.note, 62);

    h.render (1024, { { 0, juce::MidiMessage::noteOff (1, 62) }, { 0, juce::MidiMessage::noteOff (1, 60) } });
    EXPECT_EQ (k.polySynth->monoVoice, 1u) << "releasing both moves the mono voice on";
}

TEST (Kernel, DisplayValuesFollowTheBufferedParametersWhileAnEditorIsOpen)
{
    ProcessorHarness h;
    auto& k = kernelOf (h);
    // With no mapping, 12 dB is shown as (12 + 24) / 48 = 0.75.
    h.setParameter ("SampleGain", 12.0f);
    h.render (2048);

    // SampleGain has no mapping: shown linearly over -24..24 dB.
    EXPECT_NEAR (k.displayValues[ParameterIds::SampleGain][0].load(), 0.75f, 1e-4f);
    // FilterCutoff ramps in note numbers but shows its raw value in Hz.
    EXPECT_NEAR (k.displayValues[ParameterIds::FilterCutoff][0].load(), 3500.0f, 0.5f);
    // The mod wheel's first destination is VibratoAmount by default, so that target is flagged.
    EXPECT_TRUE (k.modulatedFlags[ParameterIds::VibratoAmount]->load());
    // SampleGain is not a mod-wheel destination, so its flag stays clear.
    EXPECT_FALSE (k.modulatedFlags[ParameterIds::SampleGain]->load());

    // Clearing displayEnabled stands in for a closed editor; the -24 dB that follows must not be
    // published.
    k.displayEnabled.store (false);
    h.setParameter ("SampleGain", -24.0f);
    h.render (2048);
    EXPECT_NEAR (k.displayValues[ParameterIds::SampleGain][0].load(), 0.75f, 1e-4f) << "nothing is published without an editor";
    // Peak is still written with the display off; its value stays above -1.
    EXPECT_GT (k.displayValues[ParameterIds::Peak][0].load(), -1.0f) << "the meter is always written";
}
