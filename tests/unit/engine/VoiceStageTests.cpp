// The voice's stages: drive, filter, pan and volume, rendered through the processor and measured.
#include "engine/DriveStage.h"
#include "engine/FilterStage.h"
#include "engine/VolumeAndPanStage.h"
#include "dsp/Gain.h"
#include "dsp/VectorOps.h"
#include "dsp/DSPMath.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr float kOutputGain = 0.501f;

juce::MidiMessage on (int note, int velocity = 127, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

// A harness whose notes hold full level once the 2 ms attack is over.
void holdAtFullLevel (ProcessorHarness& h)
{
    h.setParameter ("AmpSustain", 1.0f);
    h.setParameter ("AmpDecay", 2.0f);
}

// The level of a note held on a constant sample, well after its attack.
float heldLevel (ProcessorHarness& h)
{
    return h.render (8192, { { 0, on (60) } })[6000];
}
} // namespace

TEST (Drive, EachShapeCurvesThenSaturatesWithTanh)
{
    struct Case
    {
        int shape;
        float curved; // the curve at 0.5
    };
    const Case cases[] = {
        { 0, 0.5f },                                                 // hard clip: unchanged inside +-1
        { 1, 1.5f * (0.5f - 0.125f / 3.0f) },                        // soft clip
        { 2, (float) std::sin (0.25 * measure::kPi) },               // fold
        { 3, (float) (std::tanh (1.5) / std::tanh (3.0)) },          // tanh curve at the default strength 25 %
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::constant (0.5f));
        holdAtFullLevel (h);
        h.setParameter ("PreFilterState", 1.0f);
        h.setParameter ("PreFilterShape", (float) c.shape);
        EXPECT_NEAR (heldLevel (h), std::tanh (c.curved) * kOutputGain, 1e-4f) << "shape " << c.shape;
    }
}

TEST (Drive, HardClipGivesTanhOfOneTimesTheLevelAndBlendMixesTheDrySignal)
{
    const float wet = std::tanh (1.0f);
    struct Case
    {
        float state, driveDb, blend, expected;
    };
    const Case cases[] = {
        { 0.0f, 12.0f, 100.0f, 0.5f },          // off: unchanged
        { 1.0f, 12.0f, 100.0f, wet },           // 0.5 x 4 clipped to 1, then tanh
        { 1.0f, 12.0f, 0.0f, 0.5f },            // blend 0: dry
        { 1.0f, 12.0f, 50.0f, 0.5f + wet },     // the linear crossfade keeps both at full gain mid-way
        { 1.0f, 0.0f, 100.0f, std::tanh (0.5f) }, // no gain: the tanh still applies
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::constant (0.5f));
        holdAtFullLevel (h);
        h.setParameter ("PreFilterState", c.state);
        h.setParameter ("PreFilterShape", 0.0f);
        h.setParameter ("PreFilterDrive", c.driveDb);
        h.setParameter ("PreFilterBlend", c.blend);
        EXPECT_NEAR (heldLevel (h), c.expected * kOutputGain, 1e-4f)
            << "state " << c.state << " drive " << c.driveDb << " blend " << c.blend;
    }
}

TEST (Filter, EachTypePassesAndStopsWhereItShould)
{
    struct Case
    {
        int type;
        float cutoffHz;
        double sineHz;
        double expectedDb, toleranceDb; // expectedDb -200 means "below -60 dB"
    };
    const Case cases[] = {
        { 0, 200.0f, 5000.0, -200.0, 0.0 },  // lowpass removes a sine far above
        { 0, 20000.0f, 441.0, 0.0, 0.1 },    // and leaves one far below
        { 1, 5000.0f, 441.0, -200.0, 0.0 },  // highpass removes a sine far below
        { 1, 200.0f, 5000.0, 0.0, 0.1 },
        { 2, 441.0f, 441.0, 0.0, 0.3 },      // bandpass passes its centre
        { 2, 441.0f, 5000.0, -30.0, 8.0 },
        { 3, 441.0f, 441.0, -200.0, 0.0 },   // notch removes its centre
        { 3, 441.0f, 5000.0, 0.0, 0.2 },
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::sine (c.sineHz));
        holdAtFullLevel (h);
        h.setParameter ("FilterState", 1.0f);
        h.setParameter ("FilterType", (float) c.type);
        h.setParameter ("FilterCutoff", c.cutoffHz);
        h.render (2048);

        const auto out = h.render (44100, { { 0, on (60) } });
        const double gainDb = measure::decibels (measure::rms (out, 13230, 39690) / (kOutputGain / std::sqrt (2.0)));
        if (c.expectedDb == -200.0)
            EXPECT_LT (gainDb, -60.0) << "type " << c.type << " cutoff " << c.cutoffHz << " sine " << c.sineHz;
        else
            EXPECT_NEAR (gainDb, c.expectedDb, c.toleranceDb) << "type " << c.type << " cutoff " << c.cutoffHz << " sine " << c.sineHz;
    }
}

TEST (Filter, CutoffOffsetFollowsTheEnvelopeVelocityAndKeyboard)
{
    // The voice's cutoff buffer shows the cutoff with its offset in notes after each render.
    struct Case
    {
        float envelope, keyboard, velocityAmount;
        int note, velocity;
        float expectedOffset;
    };
    const float v64 = 64.0f / 127.0f;
    const Case cases[] = {
        { 50.0f, 0.0f, 100.0f, 60, 127, 50.0f * 0.97f },            // sustain 1, squared output 1
        { 50.0f, 0.0f, 100.0f, 60, 64, v64 * v64 * 50.0f * 0.97f }, // the velocity sets the peak
        { 50.0f, 0.0f, 0.0f, 60, 64, 50.0f * 0.97f },               // velocity amount 0: full peak
        { -100.0f, 0.0f, 100.0f, 60, 127, -97.0f },
        { 0.0f, 100.0f, 100.0f, 60, 127, 60.0f },                   // keyboard 100 %: the pitch in notes
        { 0.0f, 50.0f, 100.0f, 72, 127, 36.0f },
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::sine (441.0));
        h.setParameter ("FilterState", 1.0f);
        h.setParameter ("FilterSustain", 1.0f);
        h.setParameter ("FilterEnvelope", c.envelope);
        h.setParameter ("FilterKeyboard", c.keyboard);
        h.setParameter ("VelocityFilterLevel", c.velocityAmount);
        h.render (2048);
        h.render (8192, { { 0, on (c.note, c.velocity) } });

        auto& kernel = static_cast<QuillmoorDSPKernel&> (*h.processor->kernel);
        const float shown = kernel.parameterBuffers.getBuffer (0, ParameterIds::FilterCutoff)[0];
        EXPECT_NEAR (shown - hzToNote (3500.0f), c.expectedOffset, 1e-2f)
            << "envelope " << c.envelope << " keyboard " << c.keyboard << " velocity " << c.velocity;
    }
}

TEST (Pan, ModWheelOnPanSilencesOneChannelAtEachEnd)
{
    struct Case
    {
        int wheel;
        float amount, left, right;
    };
    const Case cases[] = {
        { 0, 100.0f, 1.0f, 0.0f },    // wheel down: pan -1
        { 127, 100.0f, 0.0f, 1.0f },  // wheel up: pan +1
        { 127, 50.0f, 0.5f, 1.0f },   // pan 0.5: the left side at half gain, not an equal-power law
        { 127, 0.0f, 1.0f, 1.0f },    // no amount: centred, both at full level
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::constant (0.5f));
        holdAtFullLevel (h);
        h.setParameter ("ModWheelDestination1", 2.0f); // "Pan"
        h.setParameter ("ModWheelAmount1", c.amount);
        const auto out = measure::renderStereo (h, 8192, { { 0, juce::MidiMessage::controllerEvent (1, 1, c.wheel) }, { 0, on (60) } });
        EXPECT_NEAR (out.left[6000], 0.5f * kOutputGain * c.left, 1e-4f) << "wheel " << c.wheel << " amount " << c.amount;
        EXPECT_NEAR (out.right[6000], 0.5f * kOutputGain * c.right, 1e-4f) << "wheel " << c.wheel << " amount " << c.amount;
    }
}

TEST (Pan, VolumeAndPanComeBackToUnityAndCentreOnceTheirRouteIsTurnedOff)
{
    // The wheel up drives Volume (1) or Pan (2) away from where it rests; with the amount at 0
    // for the rest of the note, both channels play at full level again.
    // Volume with a negative amount and pan with a positive one both silence the left channel.
    for (const auto& [destination, amount] : { std::pair { 1.0f, -100.0f }, std::pair { 2.0f, 100.0f } })
    {
        ProcessorHarness h;
        h.loadSample (88200, measure::constant (0.5f));
        holdAtFullLevel (h);
        h.setParameter ("ModWheelDestination1", destination);
        h.setParameter ("ModWheelAmount1", amount);
        const auto moved = measure::renderStereo (h, 8192, { { 0, juce::MidiMessage::controllerEvent (1, 1, 127) }, { 0, on (60) } });
        ASSERT_LT (moved.left[6000], 0.5f * kOutputGain * 0.9f) << "destination " << destination;

        h.setParameter ("ModWheelAmount1", 0.0f);
        const auto back = measure::renderStereo (h, 8192);
        EXPECT_NEAR (back.left[6000], 0.5f * kOutputGain, 1e-4f) << "destination " << destination;
        EXPECT_NEAR (back.right[6000], 0.5f * kOutputGain, 1e-4f) << "destination " << destination;
    }
}

namespace
{
// A filter stage fed a cutoff of one note value per sample.
struct FilterStageFixture
{
    FilterStageFixture()
    {
        stage.prepare (2, kRate);
        vec::zero (stage.cutoffOffset.data, kMaxBlockSamples);
    }

    void run (float* io, size_t n, size_t channel, float cutoffNote)
    {
        vec::set (cutoffNote, cutoff.data, n);
        vec::set (-3.0f, resonance.data, n);
        stage.process (io, n, channel, { cutoff.data, resonance.data });
    }

    FilterStage stage;
    FloatBuffer cutoff, resonance, signal;
};
} // namespace

TEST (FilterStage, SwitchingOnOrChangingTypeStartsFromSilence)
{
    for (int change = 0; change < 2; ++change)
    {
        FilterStageFixture f;
        // A click rings in the filter, then silence follows.
        vec::zero (f.signal.data, 512);
        f.signal[0] = 1.0f;
        f.run (f.signal.data, 512, 0, 60.0f);

        if (change == 0)
        {
            f.stage.setOn (false);
            f.stage.setOn (true);
        }
        else
        {
            f.stage.setType (0);
        }
        vec::zero (f.signal.data, 512);
        f.run (f.signal.data, 512, 0, 60.0f);
        EXPECT_EQ (vec::maxAbs (f.signal.data, 512), 0.0f) << (change == 0 ? "switched on" : "type set");
    }
}

TEST (FilterStage, CutoffIsHeldBetweenNote22AndTheTopOfTheRange)
{
    for (const auto& [note, expectedHz] : { std::pair { 200.0f, 0.485f * 44100.0f }, std::pair { -50.0f, noteToHz (22.0f) } })
    {
        FilterStageFixture f;
        // Long enough for the 100 Hz smoothing to settle.
        for (int block = 0; block < 20; ++block)
            f.run (f.signal.data, 256, 0, note);
        EXPECT_NEAR (f.stage.mainFilter.cachedFrequency, expectedHz, expectedHz * 1e-3f) << "note " << note;
    }
}

TEST (FilterStage, OnlyTheLastChannelWritesTheModulatedCutoffBack)
{
    FilterStageFixture f;
    vec::set (10.0f, f.stage.cutoffOffset.data, 64);
    f.run (f.signal.data, 64, 0, 60.0f);
    EXPECT_EQ (f.cutoff[0], 60.0f);
    vec::set (60.0f, f.cutoff.data, 64);
    f.stage.process (f.signal.data, 64, 1, { f.cutoff.data, f.resonance.data });
    EXPECT_EQ (f.cutoff[63], 70.0f);
}

TEST (FilterStage, EachChannelFiltersAsIfItRanAlone)
{
    // The channels share their cutoff, so the stage may smooth it once for both; whatever order the
    // channels come in, each must give what a stage of its own gives.
    struct Block
    {
        std::vector<size_t> channels; // in the order they run
        float cutoffNote;             // where the sub-block's cutoff sweep starts
    };
    // In step; one channel a sub-block behind the other on the same cutoff; then out of step on the
    // same cutoff, or on a new cutoff; the second channel first; one channel twice.
    const std::vector<Block> lockStep = { { { 0, 1 }, 40.0f }, { { 0, 1 }, 50.0f }, { { 0 }, 60.0f }, { { 1 }, 60.0f }, { { 0, 1 }, 70.0f } };
    const std::vector<Block> endings[] = {
        { { { 0 }, 80.0f }, { { 0, 1 }, 80.0f }, { { 1, 0 }, 90.0f }, { { 0, 0, 1 }, 100.0f } },
        { { { 0 }, 80.0f }, { { 1 }, 85.0f }, { { 0, 1 }, 90.0f }, { { 0, 1, 1 }, 100.0f } },
    };

    for (const auto& ending : endings)
    {
        FilterStage stereo;
        stereo.prepare (2, kRate);
        FilterStage alone[2];
        for (auto& stage : alone)
            stage.prepare (1, kRate);
        for (auto* stage : { &stereo, &alone[0], &alone[1] })
            vec::set (3.0f, stage->cutoffOffset.data, kMaxBlockSamples);

        FloatBuffer cutoff, resonance, signal, reference;
        constexpr size_t n = 200;
        vec::set (6.0f, resonance.data, n);
        size_t call = 0;
        auto blocks = lockStep;
        blocks.insert (blocks.end(), ending.begin(), ending.end());
        for (const auto& block : blocks)
        {
            for (const size_t channel : block.channels)
            {
                for (size_t i = 0; i < n; ++i)
                    signal[i] = (float) std::sin (0.2 * (double) (call * n + i) * (double) (channel + 1));
                vec::copy (signal.data, reference.data, n);
                ++call;

                // Each call gets the sweep fresh, since the last channel writes its sum back.
                vec::ramp (cutoff.data, n, block.cutoffNote, 0.05f);
                stereo.process (signal.data, n, channel, { cutoff.data, resonance.data });
                vec::ramp (cutoff.data, n, block.cutoffNote, 0.05f);
                alone[channel].process (reference.data, n, 0, { cutoff.data, resonance.data });

                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ (signal[i], reference[i]) << "call " << call << " channel " << channel << " sample " << i;
            }
        }
    }
}

TEST (DriveStage, ShapesEachChannelAsGainWaveshaperTanhAndBlendInTurnDo)
{
    // The stage runs the four steps in one pass and turns a modulated drive into gains once for
    // all channels; every sample must still be what the separate blocks give, to the bit, for any
    // curve and any mix of constant, modulated and absent parameters, including a second channel
    // whose drive differs from the first's.
    constexpr size_t n = 300;
    FloatBuffer driveMoving, driveOther, driveStill, strength, blendMoving, blendStill;
    for (size_t i = 0; i < n; ++i)
    {
        driveMoving[i] = 20.0f * (float) std::sin (0.01 * (double) i) + 6.0f;
        driveOther[i] = driveMoving[i] + 0.5f;
        strength[i] = 1.4f * (float) i / (float) n - 0.2f;
        blendMoving[i] = 130.0f * (float) i / (float) n - 15.0f;
    }
    vec::set (12.0f, driveStill.data, n);
    vec::set (70.0f, blendStill.data, n);

    const float* drives[] = { nullptr, driveStill.data, driveMoving.data };
    const float* strengths[] = { nullptr, strength.data };
    const float* blends[] = { nullptr, blendStill.data, blendMoving.data };

    for (int shape = 0; shape < 4; ++shape)
        for (const float* drive : drives)
            for (const float* amount : strengths)
                for (const float* blend : blends)
                {
                    DriveStage stage;
                    stage.prepare (2, kRate);
                    stage.setShape (shape);
                    stage.on = true;

                    Waveshaper shaper;
                    shaper.prepare (1, kRate);
                    shaper.type = stage.curveType();
                    Gain gain;
                    TandroDSP::DryWet mixer;
                    mixer.powerCurve = false;

                    FloatBuffer signal, shaped, reference;
                    for (size_t call = 0; call < 3; ++call)
                    {
                        // Channel 0, channel 1 on the same drive, then channel 1 on another.
                        const size_t channel = call == 0 ? 0 : 1;
                        const float* callDrive = call == 2 && drive == driveMoving.data ? driveOther.data : drive;
                        for (size_t i = 0; i < n; ++i)
                            signal[i] = 1.5f * (float) std::sin (0.05 * (double) (i * (call + 1)));

                        vec::copy (signal.data, shaped.data, n);
                        GainParameters g;
                        g.gain.setBuffer (callDrive);
                        gain.process (shaped.data, (unsigned) n, g);
                        WaveshaperParameters s;
                        s.amount.value = 0.25f;
                        s.amount.setBuffer (amount);
                        shaper.process (shaped.data, n, 0, s);
                        vec::tanh (shaped.data, shaped.data, n);
                        vec::copy (signal.data, reference.data, n);
                        if (blend != nullptr)
                            mixer.process (reference.data, shaped.data, reference.data, n, blend);
                        else
                            vec::copy (shaped.data, reference.data, n);

                        stage.process (signal.data, n, channel, { callDrive, amount, blend });
                        for (size_t i = 0; i < n; ++i)
                            ASSERT_EQ (signal[i], reference[i]) << "shape " << shape << " call " << call << " sample " << i;
                    }
                }
}

TEST (VolumeAndPanStage, AddStereoAddsWhatEnvelopeThenProcessGiveEachChannel)
{
    // Centred and moving pans, with a volume left at 1 or moving, and signals beyond full level.
    for (const auto& [panned, levelled] : { std::pair (false, false), std::pair (false, true), std::pair (true, false),
                                            std::pair (true, true) })
    {
        constexpr size_t n = 67;
        VolumeAndPanStage stage;
        stage.clear (n);
        FloatBuffer left, right, envelope, sumLeft, sumRight;
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = std::sin ((float) i * 0.37f) * 1.7f;
            right[i] = std::cos ((float) i * 0.23f) * 0.9f;
            envelope[i] = (float) i / (float) n;
            sumLeft[i] = 0.1f * (float) i;
            sumRight[i] = -0.05f * (float) i;
            if (levelled)
                stage.volume[i] = 0.5f + 0.013f * (float) i;
            if (panned)
                stage.panStage.pan[i] = -1.2f + 0.037f * (float) i;
        }
        if (levelled)
            stage.noteWrite (stage.volume.data);
        if (panned)
            stage.noteWrite (stage.panStage.pan.data);

        std::vector<float> expected[2];
        const float* channels[2] = { left.data, right.data };
        const float* sums[2] = { sumLeft.data, sumRight.data };
        for (size_t c = 0; c < 2; ++c)
        {
            std::vector<float> io (channels[c], channels[c] + n);
            vec::mul (io.data(), envelope.data, io.data(), n);
            stage.process (io.data(), n, c);
            expected[c].resize (n);
            vec::add (sums[c], io.data(), expected[c].data(), n);
        }

        stage.addStereo (left.data, right.data, envelope.data, sumLeft.data, sumRight.data, n);
        for (size_t i = 0; i < n; ++i)
        {
            EXPECT_EQ (sumLeft[i], expected[0][i]) << "panned " << panned << " levelled " << levelled << " frame " << i;
            EXPECT_EQ (sumRight[i], expected[1][i]) << "panned " << panned << " levelled " << levelled << " frame " << i;
        }
    }
}
