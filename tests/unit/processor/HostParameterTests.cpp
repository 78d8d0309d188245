/*
 * Builds a processor and checks the parameters it gives the host against the kernel's
 * host-parameter list. Each list entry must become one ranged JUCE parameter, in the same
 * position, taking its ID, name, type and range from the entry. Further tests check the normalised
 * defaults and the display texts at chosen values. The last test checks that a host change reaches
 * the kernel, either as a ramp target or as a value that applies at once. hostParameter looks a
 * parameter up by ID through the value tree state and throws on a missing ID, so a test names the
 * ID instead of dereferencing null.
 */
#include "dsp/DSPMath.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
namespace P = ParameterIds;

juce::RangedAudioParameter& hostParameter (QuillmoorProcessor& processor, const char* id)
{
    auto* parameter = processor.valueTreeState->getParameter (id);
    // GoogleTest reports an exception thrown inside a test body as a failure of that test and
    // shows this message.
    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no host parameter ") + id);
    return *parameter;
}
} // namespace

TEST (HostParameters, OnePerHostEntryNamedByItsIdWithTheTypeOfItsKind)
{
    QuillmoorProcessor processor;
    const auto& entries = processor.kernel->getParameterList()->hostParameters;
    const auto& parameters = processor.getParameters();
    // 150 is the 160 rows of the parameter table less its 10 UI-only rows, so both counts must
    // change together when a host row is added.
    ASSERT_EQ (parameters.size(), 150) << "the format layer adds the bypass, the processor none";
    ASSERT_EQ (entries.size(), 150u);

    for (int i = 0; i < parameters.size(); ++i)
    {
        // Entries and host parameters are paired by position, so the processor must register its
        // parameters in hostParameters order.
        const auto* entry = entries[(size_t) i];
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (entry->id);
        EXPECT_EQ (parameter->getParameterID(), juce::String (entry->id));
        EXPECT_EQ (parameter->getName (100), juce::String (entry->id));
        EXPECT_EQ (parameter->getVersionHint(), 1);

        const auto& range = parameter->getNormalisableRange();
        // Int limits are compared through an int cast of the entry's float limits. The step count
        // includes both ends, so Octave at -2..2 gives 5 steps.
        if (entry->kind == Int)
        {
            EXPECT_NE (dynamic_cast<const juce::AudioParameterInt*> (parameter), nullptr);
            EXPECT_EQ (range.start, (float) (int) entry->minimum);
            EXPECT_EQ (range.end, (float) (int) entry->maximum);
            EXPECT_TRUE (parameter->isDiscrete()) << "hosts see the steps";
            EXPECT_EQ (parameter->getNumSteps(), (int) entry->maximum - (int) entry->minimum + 1);
        }
        else if (entry->kind == Bool)
        {
            EXPECT_NE (dynamic_cast<const juce::AudioParameterBool*> (parameter), nullptr);
            // A Bool's normalised default is 1 for any non-zero table default, e.g. 1 for PolyMode
            // and 0 for ArpeggiatorState.
            EXPECT_EQ (parameter->getDefaultValue(), entry->defaultValue != 0.0f ? 1.0f : 0.0f);
        }
        else
        {
            EXPECT_NE (dynamic_cast<const juce::AudioParameterFloat*> (parameter), nullptr);
            EXPECT_EQ (range.start, entry->minimum);
            EXPECT_EQ (range.end, entry->maximum);
        }
    }
    // These are the first and last of the host order, not of the table, whose last row
    // ReverbShimmerAmount comes before ReverbShimmerDelayTime in host order.
    EXPECT_EQ (processor.getParameters().getFirst()->getName (100), "Volume");
    EXPECT_EQ (processor.getParameters().getLast()->getName (100), "ReverbShimmerDelayTime");
    EXPECT_EQ (processor.valueTreeState->getParameter ("Peak"), nullptr) << "UI-only entries are never host parameters";
    EXPECT_EQ (processor.valueTreeState->getParameter ("MotionSeqCurrentStep"), nullptr);
}

TEST (HostParameters, NormalisedDefaultsLieOnThousandthsOfTheCurve)
{
    QuillmoorProcessor processor;
    struct Case
    {
        const char* id;
        float normalisedDefault, plainBack, tolerance;
        const char* text;
    };
    // Curved defaults sit at the exact inverse mapping rounded to three decimals. For
    // FilterCutoff, log(3500/20)/log(1000) = 0.74768 is stored as 0.748, which maps back to 3507.8
    // Hz. Volume's sqrt(60/72) = 0.91287 becomes 0.913, which gives 0.017 dB. Linear ones stay
    // exact: ReverbModulationRate is (2.5 - 0.5) / 12 = 1/6.
    const Case cases[] = {
        { "FilterCutoff", 0.748f, 3507.8f, 0.1f, "3508Hz" },
        { "Volume", 0.913f, 0.017f, 0.001f, "0dB" },
        { "AmpDecay", 0.183f, 100.04f, 0.01f, "100ms" },
        { "SampleGain", 0.5f, 0.0f, 0.0f, "0dB" },
        { "ReverbPreDelay", 0.0f, 10.0f, 0.0f, "10ms" },
        { "ArpeggiatorRepeat", 0.0f, 1.0f, 0.0f, "1" },
        { "ModWheelDestination1", 5.0f / 61.0f, 5.0f, 0.0f, "VibratoAmount" },
        { "MotionSeqStepsPerBeat", 0.5f, 2.0f, 0.0f, "16th" },
        { "ArpeggiatorSyncRate", 0.2f, 3.0f, 0.0f, "1/16" },
        { "SlideMode", 1.0f, 1.0f, 0.0f, "Relative" },
        { "ReverbModulationRate", 1.0f / 6.0f, 2.5f, 1e-5f, "400ms" },
    };

    for (const auto& c : cases)
    {
        auto& p = hostParameter (processor, c.id);
        // Table defaults outside the range clamp. ReverbPreDelay's 8 is below its minimum 10, so
        // it becomes 0 and reads 10ms, and ArpeggiatorRepeat's 0 becomes 1 in the same way. Int
        // rows land on exact fractions: ArpeggiatorSyncRate default 3 of 0..15 gives 0.2 and text
        // 1/16.
        EXPECT_NEAR (p.getDefaultValue(), c.normalisedDefault, 1e-6f) << c.id;
        // The round trip gets a per-case tolerance because the three-decimal rounding moves curved
        // values. AmpDecay's 0.183 gives 2 + 15998 * 0.183³ = 100.04 ms rather than 100.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), c.plainBack, c.tolerance) << c.id;
        EXPECT_EQ (p.getText (p.getDefaultValue(), 100), c.text) << c.id;
    }
}

TEST (HostParameters, TextsAtChosenValues)
{
    QuillmoorProcessor processor;
    struct Case
    {
        const char* id;
        float plain;
        const char* text;
    };
    // Rate texts show the period, so VibratoSpeed 0.25 reads 4.0s. Times from 1000 ms up switch to
    // seconds with one decimal (DelayFreeTime 2000 gives 2.0s), and curve values drop the leading
    // zero (-.95).
    const Case cases[] = {
        { "SlideMode", 0, "Absolute" },
        { "Lfo1SyncRate", 0, "4bars" },
        { "Lfo1SyncRate", 14, "1/32" },
        { "ArpeggiatorSyncRate", 13, "1bar" },
        { "DelaySyncTime", 12, "1bar" },
        { "Lfo2Destination2", 52, "Lfo1Amount2" },
        { "EnvelopeDestination1", 55, "Lfo2Amount2" },
        { "Record", 1, "On" },
        { "PolyMode", 0, "Off" },
        { "GrainSize", 252, "252ms" },
        { "DelayFreeTime", 2000, "2.0s" },
        { "ReverbLength", 16, "16.0s" },
        { "ModWheelCurve", -0.95f, "-.95" },
        { "Fine", -50, "-50%" },
        { "Tune", -12, "-12" },
        { "ReverbLowCut", 20, "20Hz" },
        { "VibratoSpeed", 0.25f, "4.0s" },
    };

    for (const auto& c : cases)
    {
        auto& p = hostParameter (processor, c.id);
        // getText takes a normalised value, so each plain value goes through convertTo0to1 first.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.plain), 100), c.text) << c.id << " at " << c.plain;
    }
}

TEST (HostParameters, ChangesReachTheKernelRampedOrAtOnce)
{
    QuillmoorProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    auto& kernel = *processor.kernel;
    auto& list = *kernel.getParameterList();

    // On FilterCutoff's frequency curve, 0.5 is the geometric mean sqrt(20 * 20000) = 632.46 Hz.
    // The kernel reports that value at once, while the smoother's ramp target is the same value in
    // hzToNote units.
    hostParameter (processor, "FilterCutoff").setValueNotifyingHost (0.5f);
    EXPECT_NEAR (kernel.getParameterValue (P::FilterCutoff), 632.46f, 0.01f);
    auto* cutoffRamp = list.getParameter (P::FilterCutoff)->smoother->ramp.get();
    EXPECT_NEAR (cutoffRamp->getTarget(), hzToNote (632.46f), 1e-3f);

    // SampleStart has no ramp, so 0.25 of its 0..100 range is 25 straight away.
    hostParameter (processor, "SampleStart").setValueNotifyingHost (0.25f);
    EXPECT_EQ (list.getValue (P::SampleStart), 25.0f) << "an unsmoothed value applies at once";

    // Normalised 1.0 is index 4 of 0..4. The kernel reports the index, while the ramp aims at the
    // table value 8 from {2, 3, 4, 6, 8}.
    hostParameter (processor, "MotionSeqStepsPerBeat").setValueNotifyingHost (1.0f);
    EXPECT_EQ (kernel.getParameterValue (P::MotionSeqStepsPerBeat), 4.0f);
    EXPECT_EQ (list.getParameter (P::MotionSeqStepsPerBeat)->smoother->ramp->getTarget(), 8.0f) << "the table entry is ramped";

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // 20 ms at 44100 Hz is 882 samples, so a remaining count from 1 to 881 shows the ramp has
    // begun and has not finished within the 256-sample block.
    EXPECT_GT (cutoffRamp->getRemaining(), 0u) << "the cutoff ramps over 20 ms from the next render";
    EXPECT_LE (cutoffRamp->getRemaining(), 881u);
}
