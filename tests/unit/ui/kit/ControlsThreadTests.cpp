/*
 * Puts every kit control under load at once, with values changing on another thread. Each control
 * gets the fixture's engine display cells, is attached to the shared tree and is sized. An engine
 * thread then writes host parameters through setHost and engine cells directly for 600 rounds
 * before settling on final values, while the main thread refreshes every control and dispatches
 * messages. After the join, the two slider-based controls are waited on through pumped messages,
 * one last refresh runs, and each view is compared with its final host value or cell.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/BitFlagsContainer.h"
#include "ui/kit/BitFlagsGroupContainer.h"
#include "ui/kit/DoubleSliderContainer.h"
#include "ui/kit/KnobContainer.h"
#include "ui/kit/LEDContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/OnOffGroupContainer.h"
#include "ui/kit/PeakMeterContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/XYControlContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using UiKitControlsThreads = UiKitControlFixture;
} // namespace

// Host automation and engine display values arrive on another thread while the editor's timer
// ticks every control; each control ends up showing the last value, and only refresh (and, for
// sliders, the attachment's own message) touches a widget.
TEST_F (UiKitControlsThreads, ControlsShowTheLastHostAndEngineValues)
{
    SliderContainer slider (parameterAt (ParameterIds::LoopCrossfade), "", {});
    KnobContainer knob (parameterAt (ParameterIds::Fine), "", {});
    // The knob's feedback cell gets 0.5 in every round and must be taken by the knob, leaving 0.
    knob.feedback = uiParameterAt (ParameterIds::SlideFeedback);
    DoubleSliderContainer band (parameterAt (ParameterIds::FilterCutoff), parameterAt (ParameterIds::VibratoSpeed), "");
    OnOffContainer poly (parameterAt (ParameterIds::PolyMode), "", {});
    // A local Int parameter from 0 to 7 that reuses MotionSeqLength's id and name, so the bits
    // container binds to that host parameter by id.
    Parameter flags (ParameterIds::MotionSeqLength, "MotionSeqLength", 0.0f, 7.0f, 1.0f, Int);
    // Three labels give three children, one for each of bits 0 to 2.
    BitFlagsGroupContainer bits (&flags, "", { "a", "b", "c" });
    OnOffGroupContainer group ({ parameterAt (ParameterIds::Retrigger), parameterAt (ParameterIds::Reverse) }, "", {});
    RadioContainer mode (parameterAt (ParameterIds::SamplerMode), "", { "N", "G", "C" });
    XYControlContainer<XYControlView> pad (parameterAt (ParameterIds::AmpSustain), parameterAt (ParameterIds::GrainSize), "");
    PeakMeterContainer meter (uiParameterAt (ParameterIds::Peak), "");
    // In stereo both peak cells are shown, as the two meter checks expect.
    meter.view->stereo = true;
    LEDContainer led (uiParameterAt (ParameterIds::ModWheelFeedback), "");
    led.view->decayMode = true;

    std::vector<UIContainer*> controls { &slider, &knob, &band, &poly, &bits, &group, &mode, &pad, &meter, &led };
    for (auto* c : controls)
    {
        // The cells are set before attach so the control has them from its first refresh.
        c->displayCells = engineCells();
        c->attach (tree);
        c->setBounds (0, 0, 120, 120);
    }

    // Two adjacent cells, left then right, for the stereo meter.
    auto* peak = displayCells (ParameterIds::Peak);
    // One-shot cells: the engine stores into them every round and the controls must take them.
    auto& flash = displayCells (ParameterIds::ModWheelFeedback)[0];
    auto& feedback = displayCells (ParameterIds::SlideFeedback)[0];
    std::atomic<bool> done { false };
    std::thread engine ([&] {
        for (int i = 0; i < 600; ++i)
        {
            // f cycles from 0.0 to 0.9 in steps of 0.1.
            const float f = (float) (i % 10) / 10.0f;
            setHost ("LoopCrossfade", 100.0f * f);
            setHost ("Fine", 50.0f * f);
            setHost ("FilterCutoff", 100.0f + 1000.0f * f);
            setHost ("VibratoSpeed", 1.0f + 10.0f * f);
            setHost ("PolyMode", (float) (i % 2));
            setHost ("MotionSeqLength", (float) (1 + i % 7));
            setHost ("Retrigger", (float) (i % 2));
            setHost ("Reverse", (float) ((i + 1) % 2));
            setHost ("SamplerMode", (float) (i % 3));
            setHost ("AmpSustain", f);
            setHost ("GrainSize", 10.0f + 100.0f * f);
            peak[0].store (100.0f * f);
            peak[1].store (50.0f * f);
            flash.store (1.0f);
            feedback.store (0.5f);
        }
        // The final values differ from the loop's last round (i = 599, f = 0.9, crossfade 90), so
        // a stale value would show in the checks.
        setHost ("LoopCrossfade", 42.0f);
        setHost ("Fine", -7.0f);
        setHost ("FilterCutoff", 1000.0f);
        setHost ("VibratoSpeed", 5.0f);
        setHost ("PolyMode", 0.0f);
        setHost ("MotionSeqLength", 5.0f);
        setHost ("Retrigger", 1.0f);
        setHost ("Reverse", 0.0f);
        setHost ("SamplerMode", 2.0f);
        setHost ("AmpSustain", 0.25f);
        setHost ("GrainSize", 100.0f);
        peak[0].store (80.0f);
        peak[1].store (60.0f);
        done = true;
    });

    while (! done)
    {
        for (auto* c : controls)
            c->refresh();
        // Passing true handles at most one pending message without waiting when none is queued, so
        // the loop keeps refreshing.
        juce::dispatchNextMessageOnSystemQueue (true);
    }
    engine.join();

    // The slider attachment hands a change from another thread over as a message of its own.
    EXPECT_TRUE (uitest::pumpMessagesUntil ([&] { return std::abs (slider.slider.getValue() - 42.0) < 1.0e-3; }));
    EXPECT_TRUE (uitest::pumpMessagesUntil ([&] { return std::abs (knob.slider.getValue() + 7.0) < 1.0e-3; }));
    // A last refresh after the messages, so every pending final value is applied before the
    // checks.
    for (auto* c : controls)
        c->refresh();

    EXPECT_NEAR (band.view->lowerPosition, DoubleSliderView::proportionOf (hostValue ("FilterCutoff"), *band.view->lowerInfo), 1.0e-6f);
    EXPECT_NEAR (band.view->upperPosition, DoubleSliderView::proportionOf (hostValue ("VibratoSpeed"), *band.view->upperInfo), 1.0e-6f);
    EXPECT_EQ (band.view->lowerLabel.getText(), juce::String (roundToIndex (hostValue ("FilterCutoff"))) + " Hz");
    // VibratoSpeed ends at 5, shown as "5 Hz".
    EXPECT_EQ (band.view->upperLabel.getText(), "5 Hz");
    EXPECT_FALSE (poly.button.getToggleState());
    // MotionSeqLength ends at 5, binary 101, so bits 0 and 2 are on and bit 1 is off.
    const bool bitStates[] = { true, false, true };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (dynamic_cast<BitFlagsContainer&> (*bits.children[i]).button.getToggleState(), bitStates[i]) << i;
    // Retrigger ends at 1 and Reverse at 0.
    EXPECT_TRUE (dynamic_cast<OnOffContainer&> (*group.children[0]).button.getToggleState());
    EXPECT_FALSE (dynamic_cast<OnOffContainer&> (*group.children[1]).button.getToggleState());
    // SamplerMode ends at 2, which selects the third button only.
    EXPECT_TRUE (mode.buttons[2]->getToggleState());
    EXPECT_FALSE (mode.buttons[0]->getToggleState());
    EXPECT_NEAR (pad.view->positionX, 0.25f, 1.0e-5f);
    // The Y position follows (value − 4) / 496; at GrainSize 100 that is 96 / 496 ≈ 0.194.
    EXPECT_NEAR (pad.view->positionY, (hostValue ("GrainSize") - 4.0f) / 496.0f, 1.0e-5f);
    // The meter shows the last stored peaks, 80 and 60, not a value from the loop.
    EXPECT_EQ (meter.view->shown[0], 80.0f);
    EXPECT_EQ (meter.view->shown[1], 60.0f);
    EXPECT_EQ (flash.load(), 0.0f) << "every flash was taken";
    EXPECT_EQ (feedback.load(), 0.0f) << "the knob took its one-shot value";
}
