// The effect chain behind the voices, driven through the processor: host parameters, the tempo and
// the output gain.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr size_t kBurstLength = 4410;

QuillmoorDSPKernel& kernelOf (ProcessorHarness& h)
{
    return static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
}

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }

// A sample of one 100 ms tone under a Hann window, then silence.
void loadBurst (ProcessorHarness& h)
{
    h.loadSample (22050, [] (size_t i) {
        if (i >= kBurstLength)
            return 0.0f;
        const float window = 0.5f - 0.5f * std::cos (2.0f * kPi * (float) i / (float) (kBurstLength - 1));
        return window * std::sin (2.0f * kPi * 1000.0f * (float) i / 44100.0f);
    });
}

size_t firstAbove (const std::vector<float>& x, float level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs (x[i]) > level)
            return i;
    return x.size();
}

float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}
} // namespace

// DelaySyncTime index 7 is a quarter bar: 500 ms at 120 bpm, plus the reader's 65 samples. A host
// tempo of 0 counts as 120 bpm. The echo leaves the chain at the voices' level (mix 100, no
// feedback, open filters), both under the same output gain.
TEST (EffectChainInProcessor, SyncedDelayRepeatsTheVoicesAQuarterBarLaterAtTheHostTempo)
{
    const auto renderNote = [] (bool delayOn, double bpm) {
        ProcessorHarness h;
        loadBurst (h);
        kernelOf (h).transport.bpm = bpm;
        h.setParameter ("DelayState", delayOn ? 1.0f : 0.0f);
        h.setParameter ("DelaySyncMode", 1.0f);
        h.setParameter ("DelaySyncTime", 7.0f);
        h.setParameter ("DelayFeedback", 0.0f);
        h.setParameter ("DelayMix", 100.0f);
        h.setParameter ("DelayHighPass", 20.0f);
        h.setParameter ("DelayLowPass", 20000.0f);
        h.render (2048);
        return h.render (60000, { { 0, on (60) } });
    };

    const auto dry = renderNote (false, 120.0);
    const auto dryStart = firstAbove (dry, 0.01f);
    const float dryPeak = peak (dry, 0, dry.size());
    ASSERT_LT (dryStart, 1000u);

    for (const auto& [bpm, delay] : { std::pair { 120.0, 22115u }, std::pair { 0.0, 22115u }, std::pair { 80.0, 33075u + 65u } })
    {
        SCOPED_TRACE (testing::Message() << bpm << " bpm");
        const auto wet = renderNote (true, bpm);
        EXPECT_NEAR ((double) firstAbove (wet, 0.01f), (double) (dryStart + delay), 1.0);
        EXPECT_NEAR (peak (wet, 0, wet.size()), dryPeak, 0.02f * dryPeak);
    }
}

// Switched off, a section is cleared while it stays off, so switching it on again brings back none
// of the tail that was ringing.
TEST (EffectChainInProcessor, SectionsSwitchedOffAndOnBringBackNoTail)
{
    for (const char* state : { "DelayState", "ReverbState" })
    {
        SCOPED_TRACE (state);
        ProcessorHarness h;
        loadBurst (h);
        h.setParameter (state, 1.0f);
        h.setParameter ("DelayFeedback", 90.0f);
        h.setParameter ("DelayMix", 100.0f);
        h.setParameter ("DelayStereo", 0.0f);
        h.setParameter ("ReverbLength", 16.0f);
        h.setParameter ("ReverbMix", 100.0f);
        h.setParameter ("ReverbShimmerPitch", 12.0f);
        h.setParameter ("ReverbShimmerAmount", 100.0f);

        const auto played = h.render (44100, { { 0, on (60) } });
        EXPECT_GT (peak (played, 33075, 44100), 0.01f) << "a tail rings after the sample has ended";

        h.setParameter (state, 0.0f);
        h.render (512);
        h.setParameter (state, 1.0f);
        const auto after = h.render (44100);
        EXPECT_EQ (peak (after, 0, after.size()), 0.0f);
    }
}
