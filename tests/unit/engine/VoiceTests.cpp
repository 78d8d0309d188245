// The instrument plays: whole-processor renders, measured.
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
using measure::kPi;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
} // namespace

TEST (Voices, NoNoteGivesExactSilence)
{
    ProcessorHarness h;
    const auto out = h.render (8192);
    EXPECT_EQ (measure::peak (out, 0, out.size()), 0.0f);
}

TEST (Voices, DcSampleSettlesAtTheSustainLevelAndReleasesToExactZero)
{
    ProcessorHarness h;
    h.loadSample (88200, [] (size_t) { return 1.0f; });

    // Note held for one second, then released; the default release is 500 ms.
    const auto out = h.render (70000, { { 0, on (60) }, { 44100, off (60) } });

    // Sustain 0.85, squared by the envelope, times the output gain 0.501.
    const float expected = 0.85f * 0.85f * 0.501f;
    EXPECT_NEAR (out[40000], expected, 2e-3f);
    EXPECT_NEAR (out[20000], expected, 2e-3f);

    const size_t releaseEnd = 44100 + (size_t) (0.5 * kRate) + 512;
    EXPECT_GT (std::fabs (out[44100 + 1000]), 0.0f);
    EXPECT_EQ (measure::peak (out, releaseEnd, out.size()), 0.0f);
}

TEST (Voices, PitchFollowsTheNoteFromTheSampleRoot)
{
    ProcessorHarness h;
    // 441 Hz sine: 100 samples per cycle at the root note 60.
    h.loadSample (132300, [] (size_t i) { return (float) std::sin (2.0 * kPi * 441.0 * (double) i / kRate); });

    for (int note : { 60, 67, 72, 48 })
    {
        const auto out = h.render (16384, { { 0, on (note) }, { 12000, off (note) } });
        const double expected = 441.0 * std::pow (2.0, (note - 60) / 12.0);
        EXPECT_NEAR (measure::frequency (out, 2000, 11000), expected, expected * 0.005) << "note " << note;
        h.render (44100); // let the release finish
    }
}

TEST (Voices, ANoteStartsAtItsFrame)
{
    ProcessorHarness h (kRate, 512);
    h.loadSample (44100, [] (size_t) { return 1.0f; });
    const auto out = h.render (1024, { { 300, on (60) } });
    EXPECT_EQ (measure::peak (out, 0, 300), 0.0f);
    EXPECT_GT (out[302], 0.0f);
}

TEST (Voices, MonoGlideSlidesWithoutANewAttack)
{
    ProcessorHarness h;
    h.loadSample (132300, [] (size_t i) { return (float) std::sin (2.0 * kPi * 441.0 * (double) i / kRate); });
    h.setParameter ("PolyMode", 0.0f);
    h.setParameter ("Retrigger", 0.0f);
    h.setParameter ("Glide", 200.0f);
    h.render (256);

    // C held, then D: one voice slides from C to D over 200 ms.
    const auto out = h.render (44100, { { 0, on (60) }, { 11025, on (62) } });
    EXPECT_NEAR (measure::frequency (out, 4000, 11000), 441.0, 3.0);
    const double d = 441.0 * std::pow (2.0, 2.0 / 12.0);
    const double mid = measure::frequency (out, 11025 + 3500, 11025 + 5300);
    EXPECT_GT (mid, 441.0 + 5.0);
    EXPECT_LT (mid, d - 5.0);
    EXPECT_NEAR (measure::frequency (out, 11025 + 10000, 40000), d, 3.0);

    // No new attack: the second note stays on the first voice, whose envelope never restarts.
    auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
    EXPECT_EQ (kernel.polySynth->monoVoice, 0u);
    EXPECT_EQ (kernel.polySynth->voices[0]->ampEnvelope.stage, TandroDSP::ADSR::decayStage);
    for (size_t i = 1; i < kernel.polySynth->voices.size(); ++i)
        EXPECT_TRUE (kernel.polySynth->voices[i]->isSilent());
    EXPECT_GT (measure::peak (out, 11025, 11025 + 400), 0.3f);
}

TEST (Voices, FifteenthNoteStealsTheOldestVoice)
{
    ProcessorHarness h;
    h.loadSample (441000, [] (size_t) { return 0.05f; });

    std::vector<std::pair<size_t, juce::MidiMessage>> chord;
    for (int k = 0; k < 15; ++k)
        chord.push_back ({ (size_t) (k * 512), on (40 + k) });
    h.render (15 * 512 + 4096, chord);

    auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
    int sounding = 0;
    for (auto& v : kernel.polySynth->voices)
        sounding += v->isSilent() ? 0 : 1;
    EXPECT_LE (sounding, 14);
    // Headroom is kept: once eleven voices sound, each new note pushes the oldest out of the
    // held notes, so note 40 (the first) is gone while the newest is held.
    EXPECT_FALSE (kernel.notes.isKeyHeld (40));
    EXPECT_TRUE (kernel.notes.isKeyHeld (54));
}
