/*
 * Drives the real processor through its product editor the way a user and a host do, and checks
 * what reaches the engine and what the screen shows. Keyboard and wheel gestures are queued by the
 * editor and only reach the kernel when a later processBlock drains that queue, so the checks
 * render a block before reading kernel state. Host MIDI and parameter changes travel the other way
 * and show up after a render, a timerCallback tick or a message-loop pump, depending on the case.
 * Every test gets a fresh harness, and openEditor must run before any helper that touches the
 * editor.
 */
#include "engine/QuillmoorDSPKernel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedDisplayWidth.h"
#include "support/SignalMeasures.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/editor/QuillmoorEditor.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"
#include "ui/kit/SimpleButtonContainer.h"
#include "ui/views/CurveSequencerContainer.h"
#include "ui/views/FilterContainer.h"
#include "ui/views/PerformanceView.h"
#include "ui/views/SampleViewContainer.h"
#include "ui/views/SimpleCurveContainer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace ParameterIds;

namespace
{
using Bytes = std::array<int, 3>;

// The real processor, prepared as a host prepares it, with the product's editor open on it.
class ProductEditor : public ::testing::Test
{
protected:
    // The new editor is built before the assignment destroys any previous one, so two editors
    // briefly share the processor; the ordering tests call editor.reset() first so that only one
    // exists. Passing false makes a host that needs no recording warning, which the recording test
    // expects to leave the warning without a parent.
    void openEditor (bool hostNeedsWarning = true)
    {
        editor = std::make_unique<QuillmoorEditor> (processor(), hostNeedsWarning);
    }

    // The harness owns the processor, so this reference stays valid for the whole test, including
    // after the editor is reset.
    QuillmoorProcessor& processor() { return *harness.processor; }

    // Returns the parameter in its own units rather than 0..1, so it compares directly with values
    // given to harness.setParameter, e.g. 80 for SampleStart. The id must exist, because the
    // result of getParameter is dereferenced without a check.
    float value (const char* id) { return processor().valueTreeState->getParameter (id)->convertFrom0to1 (
                                       processor().valueTreeState->getParameter (id)->getValue()); }

    // What the editor has queued for the engine, taken as the audio thread takes it.
    std::vector<Bytes> takeQueuedMessages()
    {
        // Draining empties the queue, so whatever is taken here never reaches the next
        // processBlock. Each message is kept as three bytes so whole MIDI messages compare with
        // EXPECT_EQ.
        std::vector<Bytes> taken;
        processor().keyboardMidi.drain ([&taken] (const KeyboardMidiFifo::Message& m) {
            taken.push_back ({ m.bytes[0], m.bytes[1], m.bytes[2] });
        });
        return taken;
    }

    // Renders one cleared stereo block of 256 samples with the given MIDI and returns only the
    // left channel. This is the point where the editor's queued keyboard messages are delivered to
    // the engine.
    std::vector<float> renderBlock (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        processor().processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + 256 };
    }

    // Needs an open editor, since it goes through editor->performanceView.
    KeyboardKey& key (int note) { return editor->performanceView->getKeyboard().getKey (note); }

    // Both gestures use the same point two units inside the key. The release is a mouseUp event at
    // that point, so each press must be matched by a release on the same note.
    void press (int note) { key (note).mouseDown (uitest::mouseAt (key (note), { 2.0f, 2.0f })); }
    void release (int note) { key (note).mouseUp (uitest::mouseAt (key (note), { 2.0f, 2.0f }, false, false)); }

    // The static_cast assumes the processor's kernel is a QuillmoorDSPKernel and does no check.
    QuillmoorDSPKernel& kernel() { return static_cast<QuillmoorDSPKernel&> (*processor().kernel); }

    // Members are destroyed in reverse order, so the editor goes first, then the harness and its
    // processor, and the display and scale overrides last.
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay;
    ProcessorHarness harness;
    std::unique_ptr<QuillmoorEditor> editor;
};
} // namespace

TEST_F (ProductEditor, KeyboardBandLiesUnderThePagesAcrossTheWholeWidth)
{
    openEditor();
    // With a 1400 by 590 editor, the band height is (int) (590 * 50 / 360) = (int) 81.94 = 81 and
    // its top is (int) (590 - 81.94) = 508, which gives (0, 508, 1400, 81).
    const auto band = editor->performanceView->getBounds();
    // 50 of the 360 units of the height, at the bottom.
    EXPECT_EQ (band, juce::Rectangle<int> (0, (int) (590.0f - 590.0f * 50.0f / 360.0f), 1400, (int) (590.0f * 50.0f / 360.0f)));
    // Each page must end at or above the band's top so that no page overlaps the keyboard.
    for (auto* page : editor->design->pages)
        EXPECT_LE (page->getBottom(), band.getY());
    EXPECT_TRUE (editor->performanceView->isVisible());
}

TEST_F (ProductEditor, OnScreenMiddleCPlaysTheInstrumentAndItsReleaseStopsIt)
{
    openEditor();
    renderBlock();

    press (60);
    // The press only queues a message. The key is not held until a processBlock drains the queue.
    EXPECT_FALSE (kernel().notes.isKeyHeld (60)) << "the editor never calls the engine itself";
    renderBlock();
    EXPECT_TRUE (kernel().notes.isKeyHeld (60)) << "the note-on reaches the engine in the next block";
    // The block after the one that delivered the note-on is measured, and its RMS over all 256
    // samples must be above 0.001.
    const auto sounding = renderBlock();
    EXPECT_GT (measure::rms (sounding, 0, sounding.size()), 0.001) << "a note sounds";

    release (60);
    renderBlock();
    EXPECT_FALSE (kernel().notes.isKeyHeld (60));

    // The exact messages, on channel 1.
    press (60);
    release (60);
    // This pair is never rendered, so both messages are still in the queue. 0x90 and 0x80 are
    // note-on and note-off on channel 1, 0x3c is note 60, and the velocities are 100 and 0.
    EXPECT_EQ (takeQueuedMessages(), (std::vector<Bytes> { { 0x90, 0x3c, 0x64 }, { 0x80, 0x3c, 0x00 } }));
}

TEST_F (ProductEditor, WheelsSendFourteenBitBendAndControllerOne)
{
    openEditor();
    auto& pitch = editor->performanceView->getPitchWheel().getSlider();
    auto& modulation = editor->performanceView->getModWheel().getSlider();

    struct Case
    {
        juce::Slider* slider;
        double position;
        Bytes expected;
    };
    // Slider positions run from 0 to 1. The pitch wheel sends 14 bits, low 7 bits first: 1.0 gives
    // 16383, so 7f 7f, and 0.5 gives 8192, so 00 40. The mod wheel sends controller 1 with 0.5 *
    // 127 = 63.5, which rounds to 64 = 0x40.
    const Case cases[] = {
        { &pitch, 1.0, { 0xe0, 0x7f, 0x7f } },   // top
        { &pitch, 0.0, { 0xe0, 0x00, 0x00 } },   // bottom
        { &pitch, 0.5, { 0xe0, 0x00, 0x40 } },   // centre: 8192
        { &modulation, 0.5, { 0xb0, 0x01, 0x40 } }, // 63.5 rounds away from zero
        { &modulation, 1.0, { 0xb0, 0x01, 0x7f } },
    };
    for (const auto& c : cases)
    {
        // With a synchronous notification the slider listener queues its message before setValue
        // returns. Draining after each case means only that case's message is compared.
        c.slider->setValue (c.position, juce::sendNotificationSync);
        EXPECT_EQ (takeQueuedMessages(), std::vector<Bytes> { c.expected }) << "position " << c.position;
    }

    // Released after a drag to the top, the pitch wheel springs back and says so once the
    // message loop runs.
    const juce::Point<float> top ((float) pitch.getWidth() / 2.0f, 0.0f);
    // A press and a release at the top edge make a drag to full bend. The return to centre happens
    // on the message loop, so the test pumps until the value is 0.5 and then pumps a little longer
    // so the last message has been queued. Only the last queued message is checked, because
    // earlier ones may come from the drag.
    pitch.mouseDown (uitest::mouseAt (pitch, top));
    pitch.mouseUp (uitest::mouseAt (pitch, top, false, false));
    uitest::pumpMessagesUntil ([&] { return pitch.getValue() == 0.5; });
    uitest::pumpMessagesFor (20);
    const auto sent = takeQueuedMessages();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.back(), (Bytes { 0xe0, 0x00, 0x40 }));

    modulation.setValue (0.5, juce::sendNotificationSync);
    renderBlock();
    // The kernel receives the controller value scaled to 0..1. Position 0.5 sends 64, so 64/127.
    EXPECT_FLOAT_EQ (kernel().modWheel, 64.0f / 127.0f);
}

// Host MIDI arrives in one block: note-on 64 at sample 0 and a bend of 12288 at sample 10.
TEST_F (ProductEditor, HostNotesLightTheKeysAndHostBendComesBackThroughTheWheel)
{
    openEditor();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12288), 10);
    renderBlock (midi);

    // The key lights straight after the render with no timer tick. The wheel, by contrast, moves
    // only after timerCallback and a pump.
    EXPECT_TRUE (key (64).isLit());
    editor->timerCallback();
    uitest::pumpMessagesFor (20);
    // 12288 of 16383 is about 0.75 on the wheel's 0..1 scale.
    EXPECT_NEAR (editor->performanceView->getPitchWheel().getSlider().getValue(), 12288.0 / 16383.0, 1e-6);
    // Moving the wheel to show the host's bend makes the wheel send the bend again. 12288 is
    // 0x3000, so the low byte is 0 and the high byte is 96.
    EXPECT_EQ (takeQueuedMessages(), (std::vector<Bytes> { { 0xe0, 12288 & 0x7f, 12288 >> 7 } }))
        << "the host's bend goes to the engine once more from the wheel";

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    renderBlock (off);
    EXPECT_FALSE (key (64).isLit());
}

TEST_F (ProductEditor, BurstLargerThanTheQueueLeavesNoNoteHeld)
{
    openEditor();
    renderBlock();

    // Each press and release makes two messages: far more than the queue holds.
    const int pairs = (int) KeyboardMidiFifo::capacity * 2;
    // pairs is twice the queue capacity and each pair makes two messages, so four times the
    // capacity are produced. Notes cycle through 36..83 and every press is released right away.
    for (int i = 0; i < pairs; ++i)
    {
        press (36 + i % 48);
        release (36 + i % 48);
    }
    // A last press that must still be held at the end: order is kept.
    press (100);
    // What does not fit in the queue is held back inside the editor, in order, so note 100 comes
    // after every release.
    EXPECT_GT (editor->getHeldBackCount(), 0u) << "what does not fit waits in the editor";

    // Each round lets a render drain the queue and then lets the tick move held-back messages into
    // it. Twenty rounds are the limit, and the count must reach zero within them.
    for (int tick = 0; tick < 20 && editor->getHeldBackCount() > 0; ++tick)
    {
        renderBlock();
        editor->timerCallback();
    }
    EXPECT_EQ (editor->getHeldBackCount(), 0u);
    // One more render delivers whatever the final tick queued.
    renderBlock();

    // Only note 100 is held. If order were lost, a release overtaken by its press would leave some
    // other note held.
    EXPECT_EQ (kernel().notes.numHeldKeys(), 1);
    EXPECT_TRUE (kernel().notes.isKeyHeld (100));
    release (100);
    renderBlock();
    EXPECT_EQ (kernel().notes.numHeldKeys(), 0);
}

TEST_F (ProductEditor, TwoQuickPressesAreTwoMoments)
{
    openEditor();
    std::vector<int64_t> times;
    press (60);
    press (64);
    processor().keyboardMidi.drain ([&times] (const KeyboardMidiFifo::Message& m) { times.push_back (m.eventTime); });
    ASSERT_EQ (times.size(), 2u);
    // Presses made in the same instant must still carry strictly increasing event times, so the
    // engine sees two separate moments and not one.
    EXPECT_LT (times[0], times[1]);
}

TEST_F (ProductEditor, ClosingUnderAHeldKeyReleasesIt)
{
    openEditor();
    press (62);
    editor.reset();
    renderBlock();
    // The test expects destroying the editor while a key is down to queue a note-off, which the
    // next block then delivers.
    EXPECT_FALSE (kernel().notes.isKeyHeld (62));
}

namespace
{
// moved is the parameter id that is set and to is its new value. The next three fields are start,
// end and loop start before the move, and the last three are the values expected after it, all in
// the parameters' own units.
struct OrderCase
{
    const char* moved;
    float to;
    float start, end, loopStart;          // before
    float startAfter, endAfter, loopAfter;
};

// Moving start to 80, past end 60 and loop 70, pulls both to 80. Moving end to 10, below start 20,
// pulls start and loop down to 10. Loop at 5 pulls start to 5, and loop at 95 pushes end to 95.
// The last case starts with loop 70 beyond end 60 and expects it untouched, so only the moved
// value triggers reordering.
const OrderCase kOrderCases[] = {
    { "SampleStart", 80.0f, 10.0f, 60.0f, 70.0f, 80.0f, 80.0f, 80.0f },
    { "SampleEnd", 10.0f, 20.0f, 90.0f, 30.0f, 10.0f, 10.0f, 10.0f },
    { "LoopStart", 5.0f, 20.0f, 90.0f, 30.0f, 5.0f, 90.0f, 5.0f },
    { "LoopStart", 95.0f, 20.0f, 90.0f, 30.0f, 20.0f, 95.0f, 95.0f },
    { "SampleStart", 40.0f, 10.0f, 60.0f, 70.0f, 40.0f, 60.0f, 70.0f }, // already in order: nothing moves
};
} // namespace

// The starting values are set with no editor open. The move is then made on this, the message
// thread, and must be ordered before setParameter returns, without a tick.
TEST_F (ProductEditor, SamplePositionsStayInOrderAtOnceFromTheMessageThread)
{
    for (const auto& c : kOrderCases)
    {
        editor.reset();
        harness.setParameter ("SampleStart", c.start);
        harness.setParameter ("SampleEnd", c.end);
        harness.setParameter ("LoopStart", c.loopStart);
        openEditor();

        harness.setParameter (c.moved, c.to);
        EXPECT_FLOAT_EQ (value ("SampleStart"), c.startAfter) << c.moved << " to " << c.to;
        EXPECT_FLOAT_EQ (value ("SampleEnd"), c.endAfter) << c.moved << " to " << c.to;
        EXPECT_FLOAT_EQ (value ("LoopStart"), c.loopAfter) << c.moved << " to " << c.to;
    }
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ProductEditorThreads = ProductEditor;

// Same cases, but the move is made from another thread, and the order only has to hold after the
// next tick.
TEST_F (ProductEditorThreads, SamplePositionsFromAnotherThreadAreOrderedAtTheNextTick)
{
    for (const auto& c : kOrderCases)
    {
        editor.reset();
        harness.setParameter ("SampleStart", c.start);
        harness.setParameter ("SampleEnd", c.end);
        harness.setParameter ("LoopStart", c.loopStart);
        openEditor();

        // The thread is joined before the tick, so the set has finished and the tick does not run
        // alongside it.
        std::thread automation ([&] { harness.setParameter (c.moved, c.to); });
        automation.join();
        editor->timerCallback();
        EXPECT_FLOAT_EQ (value ("SampleStart"), c.startAfter) << c.moved << " to " << c.to;
        EXPECT_FLOAT_EQ (value ("SampleEnd"), c.endAfter) << c.moved << " to " << c.to;
        EXPECT_FLOAT_EQ (value ("LoopStart"), c.loopAfter) << c.moved << " to " << c.to;
    }
}

// A ramp of 1000 frames whose frame i holds i/1000. Start 25 and end 75 keep frames 250..749: 500
// frames, first 0.25, last 0.749. Start and end then reset to 0 and 100, while loop start keeps
// 40.
TEST_F (ProductEditor, CropKeepsTheStretchBetweenStartAndEndAndResetsThem)
{
    const size_t frames = 1000;
    harness.loadSample (frames, [] (size_t i) { return (float) i / 1000.0f; });
    openEditor();
    harness.setParameter ("SampleStart", 25.0f);
    harness.setParameter ("SampleEnd", 75.0f);
    harness.setParameter ("LoopStart", 40.0f);

    auto* crop = dynamic_cast<SimpleButtonContainer*> (editor->containers.at (CropSample).get());
    ASSERT_NE (crop, nullptr);
    crop->button.triggerClick();
    // The crop finishes on the message loop, so messages are pumped before the stored sample is
    // read.
    uitest::pumpMessagesFor (20);

    uint64_t length = 0;
    float first = -1.0f, last = -1.0f;
    kernel().sampleStore.read ([&] (const SampleBuffer& s) {
        length = s.length;
        first = s.channels[0][0];
        last = s.channels[0][s.length - 1];
    });
    EXPECT_EQ (length, 500u);
    EXPECT_NEAR (first, 0.25f, 1e-4f);
    EXPECT_NEAR (last, 0.749f, 1e-4f);
    EXPECT_FLOAT_EQ (value ("SampleStart"), 0.0f);
    EXPECT_FLOAT_EQ (value ("SampleEnd"), 100.0f);
    EXPECT_FLOAT_EQ (value ("LoopStart"), 40.0f) << "the loop start keeps its percentage";

    // Nothing between start and end: the sample stays whole.
    harness.setParameter ("SampleStart", 50.0f);
    // With start equal to end the range is empty, so a click must change neither the 500-frame
    // sample nor the two positions.
    harness.setParameter ("SampleEnd", 50.0f);
    crop->button.triggerClick();
    uitest::pumpMessagesFor (20);
    kernel().sampleStore.read ([&] (const SampleBuffer& s) { length = s.length; });
    EXPECT_EQ (length, 500u);
    EXPECT_FLOAT_EQ (value ("SampleStart"), 50.0f);
    EXPECT_FLOAT_EQ (value ("SampleEnd"), 50.0f);
}

// The chooser is found among the top-level windows by its title and visibility. The test is
// skipped when no display is available.
TEST_F (ProductEditor, LoadOpensTheAudioFileChooser)
{
    if (! uitest::displayAvailable())
        GTEST_SKIP() << "the chooser is a window of its own";
    openEditor();
    const auto chooserShown = [] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i))
                if (window->getName() == "Open audio file..." && window->isVisible())
                    return true;
        return false;
    };
    EXPECT_FALSE (chooserShown());

    auto* load = dynamic_cast<SimpleButtonContainer*> (editor->containers.at (LoadSample).get());
    ASSERT_NE (load, nullptr);
    load->button.triggerClick();
    // The chooser opens asynchronously, so the test pumps for up to 3000 before failing.
    EXPECT_TRUE (uitest::pumpMessagesUntil (chooserShown, 3000));

    // Closing the editor takes the chooser with it; nothing was loaded.
    editor.reset();
    // After the editor is destroyed, a pump lets the chooser's window go away before the check.
    uitest::pumpMessagesFor (50);
    EXPECT_FALSE (chooserShown());
}

// The warning sits in the RECORD section exactly over the recording-source control, with a
// background colour partly transparent by its alpha byte, and it starts hidden.
TEST_F (ProductEditor, RecordingWarningCoversTheSourceControlWhileTheInputIsRecorded)
{
    openEditor (true);
    auto& warning = *editor->recordingWarning;
    auto* source = editor->containers.at (RecordingSource).get();
    auto* section = dynamic_cast<Section*> (warning.getParentComponent());
    ASSERT_NE (section, nullptr);
    EXPECT_EQ (section->title, "RECORD");
    EXPECT_EQ (warning.getText(), "Recording input might not function in your DAW. Please check its documentation.");
    EXPECT_EQ (warning.getBounds(), source->getBounds());
    EXPECT_EQ (warning.findColour (juce::Label::backgroundColourId).getARGB(), 0xd92c2c2cu);
    EXPECT_FALSE (warning.isVisible());

    // Source 0 records the input. Setting the parameters alone does not show the warning; the next
    // tick does.
    harness.setParameter ("RecordingSource", 0.0f);
    harness.setParameter ("Record", 1.0f);
    EXPECT_FALSE (warning.isVisible()) << "shown by the tick";
    editor->timerCallback();
    EXPECT_TRUE (warning.isVisible());

    harness.setParameter ("Record", 0.0f);
    editor->timerCallback();
    EXPECT_FALSE (warning.isVisible());

    // Source 1 resamples the output, so the warning stays hidden while recording.
    harness.setParameter ("RecordingSource", 1.0f);
    harness.setParameter ("Record", 1.0f);
    editor->timerCallback();
    EXPECT_FALSE (warning.isVisible()) << "resampling the output needs no warning";
    harness.setParameter ("Record", 0.0f);

    editor.reset();
    // Built with hostNeedsWarning false, the editor never parents the warning, so it cannot be
    // seen whatever the source and record state.
    openEditor (false);
    harness.setParameter ("RecordingSource", 0.0f);
    harness.setParameter ("Record", 1.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->recordingWarning->getParentComponent(), nullptr) << "an exempt host never shows it";
    EXPECT_FALSE (editor->recordingWarning->isVisible());
    harness.setParameter ("Record", 0.0f);
}

TEST_F (ProductEditor, SampleViewShowsTheCurrentSampleAtOnceAndTheVoicesReadHeads)
{
    // A 12345-frame sine is loaded before the editor exists. The first tick must show its length,
    // with no further load needed.
    harness.loadSample (12345, [] (size_t i) { return std::sin ((float) i * 0.05f) * 0.5f; });
    openEditor();
    auto* view = editor->sampleViewContainer;
    ASSERT_NE (view, nullptr);
    editor->timerCallback();
    EXPECT_EQ (view->getSampleView().getSampleLength(), 12345u) << "no further load needed";
    EXPECT_NE (view->getSampleViewDelegate(), nullptr);

    auto& heads = view->getSampleView().getWindow().getReadHeadsView();
    EXPECT_TRUE (heads.getReadHeads().empty());
    // Two held notes and four rendered blocks give sounding voices. The next tick copies their
    // read heads into the view.
    press (60);
    press (67);
    for (int i = 0; i < 4; ++i)
        renderBlock();
    editor->timerCallback();
    EXPECT_FALSE (heads.getReadHeads().empty()) << "the sounding voices' read heads";

    // A new sample from the storage reaches the view at the next tick.
    harness.loadSample (777, [] (size_t) { return 0.1f; });
    editor->timerCallback();
    EXPECT_EQ (view->getSampleView().getSampleLength(), 777u);

    // A recording shows while it grows, and the finished recording as the new sample.
    harness.input = [] (int, size_t) { return 0.25f; };
    harness.setParameter ("RecordingSource", 0.0f);
    harness.setParameter ("Record", 1.0f);
    harness.render (256 * 8);
    // Each poll runs a tick first, so the view sees the store's current state.
    const auto shownLength = [&] {
        editor->timerCallback();
        return view->getSampleView().getSampleLength();
    };
    EXPECT_TRUE (uitest::pumpMessagesUntil ([&] { return shownLength() != 777u; })) << "the growing recording is shown";
    // At most the 2048 input samples rendered so far can have been recorded.
    EXPECT_LE (shownLength(), 256u * 8u);
    harness.setParameter ("Record", 0.0f);
    harness.render (256 * 2);
    uint64_t recorded = 0;
    // After recording stops, the test polls until the store holds a sample other than the
    // 777-frame one and the view shows exactly its length.
    EXPECT_TRUE (uitest::pumpMessagesUntil ([&] {
        kernel().sampleStore.read ([&] (const SampleBuffer& sample) { recorded = sample.length; });
        return recorded != 777u && shownLength() == recorded;
    })) << "the finished recording becomes the sample and the view shows it";
    EXPECT_GT (recorded, 0u);
}

// Every way the sample changes under an open editor (a loaded file, a restored state) may change
// its channel count and length by far; the next tick must neither draw nor zoom over the storage
// of the sample before, which its owner has freed.
TEST_F (ProductEditor, SampleChangesBetweenMonoAndStereoOfAnyLengthKeepTheSamplePageWorking)
{
    // A host state that holds a sample of the given shape, made by another instance.
    const auto stateWithSample = [] (size_t frames, int channels) {
        // A separate harness makes the state, so the state's sample does not come from the
        // processor under test.
        ProcessorHarness other;
        other.loadSample (frames, [] (size_t i) { return 0.5f * std::sin ((float) i * 0.01f); }, 44100.0, channels);
        juce::MemoryBlock state;
        other.processor->getStateInformation (state);
        return state;
    };
    // 0.05 s is 2205 frames and 20 s is 882000 frames at 44100 Hz.
    const auto shortFrames = (size_t) (0.05 * 44100.0);
    const auto longFrames = (size_t) (20.0 * 44100.0);
    const auto monoShortState = stateWithSample (shortFrames, 1);
    const auto stereoLongState = stateWithSample (longFrames, 2);

    openEditor();
    editor->setSize (1400, 590);
    auto* view = editor->sampleViewContainer;
    ASSERT_NE (view, nullptr);
    auto& window = view->getSampleView().getWindow();

    struct Change
    {
        const char* how;
        std::function<void()> apply;
        unsigned channels;
        uint64_t frames;
    };
    const auto sine = [] (size_t i) { return 0.5f * std::sin ((float) i * 0.01f); };
    // Consecutive changes alternate channel count and swing between 2205 and 882000 frames, from
    // loaded files and from restored states alike. Each run therefore meets a sample shaped unlike
    // the one before.
    const std::vector<Change> changes {
        { "stereo file, 20 s", [&] { harness.loadSample (longFrames, sine, 44100.0, 2); }, 2, longFrames },
        { "mono file, 0.05 s", [&] { harness.loadSample (shortFrames, sine, 44100.0, 1); }, 1, shortFrames },
        { "stereo state, 20 s", [&] { processor().setStateInformation (stereoLongState.getData(), (int) stereoLongState.getSize()); }, 2, longFrames },
        { "mono state, 0.05 s", [&] { processor().setStateInformation (monoShortState.getData(), (int) monoShortState.getSize()); }, 1, shortFrames },
        { "stereo file, 0.05 s", [&] { harness.loadSample (shortFrames, sine, 44100.0, 2); }, 2, shortFrames },
        { "mono file, 20 s", [&] { harness.loadSample (longFrames, sine, 44100.0, 1); }, 1, longFrames },
    };

    // The whole sequence runs twice, once forward and once reversed.
    for (const bool reversed : { false, true })
    {
        harness.setParameter ("Reverse", reversed ? 1.0f : 0.0f);
        for (const auto& change : changes)
        {
            SCOPED_TRACE (std::string (change.how) + (reversed ? ", reversed" : ""));
            change.apply();
            editor->timerCallback();

            ASSERT_EQ (view->getSampleView().getSampleLength(), change.frames);
            ASSERT_EQ (window.getChannelCount(), change.channels);
            // Waveforms for channels beyond the new count must hold no channel data and zero
            // length, so nothing still points into the freed sample.
            for (size_t c = change.channels; c < SampleWindow::maxChannelCount; ++c)
            {
                EXPECT_EQ (window.getWaveform (c).getChannel(), nullptr) << "channel " << c;
                EXPECT_EQ (window.getWaveform (c).getLength(), 0u) << "channel " << c;
            }

            // Zooming and reversing recompute every waveform, shown or not; then the page paints.
            view->getSampleView().visibleRangeChanged (0.25f, 0.5f, 0.3f);
            // Reversal is toggled and then restored to the loop's setting, so the run continues in
            // the direction it started with.
            view->getSampleView().setReverse (! reversed);
            view->getSampleView().setReverse (reversed);
            view->getSampleView().resetZoom();
            editor->timerCallback();
            // Painting the whole editor into a snapshot goes through the sample page's drawing
            // with the new sample.
            const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_TRUE (snapshot.isValid());

            // And the instrument still plays the new sample.
            harness.setParameter ("SampleStart", 0.0f);
            // A note starts at sample 0 and stops at 1536 of 2048. The RMS of the first 1536
            // samples must be above 1e-4, with start set to 0 so playback begins at the first
            // frame.
            const auto sound = harness.render (2048, { { 0, juce::MidiMessage::noteOn (1, 60, 1.0f) },
                                                      { 1536, juce::MidiMessage::noteOff (1, 60) } });
            EXPECT_GT (measure::rms (sound, 0, 1536), 1.0e-4);
        }
    }
}

// The three controller curve editors get the amount the engine bends with, as they draw it.
TEST_F (ProductEditor, CurveEditorsReadTheCurveAmountTheEngineUses)
{
    // Curve amounts run from -0.95 to 0.95. The cell holds (amount + 0.95) / 1.9, so the default 0
    // gives 0.5, 0.5 gives about 0.763, -0.95 gives 0 and 0.25 gives about 0.632.
    openEditor();
    struct Case
    {
        int index;
        const char* id;
        float amount;
    };
    for (const auto& c : { Case { ModWheelCurve, "ModWheelCurve", 0.5f }, Case { PressureCurve, "PressureCurve", -0.95f },
                           Case { SlideCurve, "SlideCurve", 0.25f } })
    {
        SCOPED_TRACE (c.id);
        auto* curve = dynamic_cast<SimpleCurveContainer*> (editor->containers.at (c.index).get());
        ASSERT_NE (curve, nullptr);
        ASSERT_NE (curve->view->modulatedCell, nullptr) << "the editor has a cell to read";
        renderBlock();
        EXPECT_NEAR (curve->view->modulatedCell->load(), 0.5f, 1.0e-5f) << "the straight default, before any change";

        harness.setParameter (c.id, c.amount);
        // The render moves the new amount into the cell, and the tick gives it to the drawing,
        // which must turn it back into the same amount.
        renderBlock();
        editor->timerCallback();
        EXPECT_NEAR (curve->view->modulatedCell->load(), (c.amount + 0.95f) / 1.9f, 1.0e-5f);
        EXPECT_NEAR (curve->view->modulatedAmount, c.amount, 1.0e-5f) << "the curve drawn is the one the engine uses";
    }
}

TEST_F (ProductEditor, MotionSequencerGetsLengthRandomnessAndThePlayedStep)
{
    // Length 5 and the sequencer state are set before the editor opens, so the first tick must
    // pick them up.
    harness.setParameter ("MotionSeqLength", 5.0f);
    harness.setParameter ("MotionSeqState", 1.0f);
    openEditor();
    auto* sequencer = editor->sequencerContainer;
    ASSERT_NE (sequencer, nullptr);
    editor->timerCallback();
    EXPECT_EQ (sequencer->stepCount, 5);
    EXPECT_EQ (sequencer->grid->stepCount, 5);
    EXPECT_TRUE (sequencer->steps[4]->isVisible());
    EXPECT_FALSE (sequencer->steps[5]->isVisible());
    // The last step in use draws its line towards step 0, not towards the hidden step 5.
    EXPECT_FLOAT_EQ (sequencer->steps[4]->nextValue, sequencer->steps[0]->value.load()) << "the last step in use links to the first";

    harness.setParameter ("MotionSeqRandomness", 50.0f);
    harness.setParameter ("MotionSeqGridSnap", 1.0f);
    editor->timerCallback();
    for (auto& step : sequencer->steps)
        EXPECT_FLOAT_EQ (step->randomness, 0.5f);
    EXPECT_TRUE (sequencer->grid->snap);

    // The played step flashes once each time it changes.
    auto* current = kernel().displayValues[(size_t) MotionSeqCurrentStep];
    ASSERT_NE (current, nullptr);
    // The test writes step 3 straight into the kernel's display value, as the engine would, and
    // the next tick starts a flash of length 12.
    current[0].store (3.0f);
    editor->timerCallback();
    EXPECT_TRUE (sequencer->steps[3]->flashing);
    EXPECT_FLOAT_EQ (sequencer->steps[3]->flashLength, 12.0f);
    // Twenty ticks without a change to the current step must end the flash and never start it
    // again.
    for (int tick = 0; tick < 20; ++tick)
        editor->timerCallback();
    EXPECT_FALSE (sequencer->steps[3]->flashing) << "a step that stays is flashed only once";
}

TEST_F (ProductEditor, EveryControlDescriptionHasItsContainer)
{
    openEditor();
    int described = 0;
    for (const auto& [index, description] : editor->design->createControlDescriptions())
    {
        // Descriptions with a negative uiType have no control and are skipped. Each of the
        // remaining 127 must have exactly one container.
        if (description.uiType < 0)
            continue;
        ++described;
        EXPECT_EQ (editor->containers.count (index), 1u) << index << " (code " << description.uiType << ")";
    }
    EXPECT_EQ (described, 127);
}

TEST_F (ProductEditor, ControlsTakeTheirProductSettings)
{
    harness.setParameter ("FilterType", 3.0f);
    openEditor();
    auto* filter = dynamic_cast<FilterContainer*> (editor->containers.at (FilterCutoff).get());
    ASSERT_NE (filter, nullptr);
    // The filter type set before opening is drawn at once.
    EXPECT_EQ (filter->view->getFilterType(), 3) << "an editor opened on a notch filter draws one";
    EXPECT_FALSE (filter->marginBottom);
    EXPECT_FALSE (filter->showLabel);

    harness.setParameter ("FilterType", 1.0f);
    // A later change to the filter type reaches the view without a tick.
    EXPECT_EQ (filter->view->getFilterType(), 1);

    EXPECT_EQ (editor->containers.at (SampleStart)->accentColour.getARGB(), 0xffff6759u);
    EXPECT_EQ (editor->containers.at (SampleEnd)->accentColour.getARGB(), 0xffffcc00u);
    EXPECT_EQ (editor->containers.at (LoopStart)->accentColour.getARGB(), 0xffffa600u);
    EXPECT_TRUE (editor->containers.at (AmpAttack)->showLabel);
    EXPECT_FALSE (editor->containers.at (MotionSeqStep01)->showLabel);
    // The sequencer grid has 25 lines, and step 7 fills from 0.5.
    EXPECT_EQ (editor->sequencerContainer->grid->gridLines.size(), 25u);
    EXPECT_FLOAT_EQ (editor->sequencerContainer->steps[7]->fillBase, 0.5f);
}

// Opens and closes the editor while another thread renders with notes, automation and a running
// recording, as a host does; the sanitizers watch.
TEST (ProductEditorLifetimeThreads, OpenAndCloseWhileAnotherThreadRendersNotesAutomationAndARecording)
{
    // No fixture is used: this processor is prepared at 44100 Hz with 256-sample blocks and
    // outlives every editor made here.
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay;
    QuillmoorProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    auto* record = processor.valueTreeState->getParameter ("Record");
    std::vector<juce::RangedAudioParameter*> automated;
    // The same parameters the editor watches for ordering, filter, sequencer and curves are
    // automated from the audio thread on every block.
    for (const char* id : { "SampleStart", "SampleEnd", "LoopStart", "FilterType", "MotionSeqLength", "MotionSeqRandomness",
                            "FilterCutoff", "MotionSeqGridSnap" })
        automated.push_back (processor.valueTreeState->getParameter (id));
    processor.valueTreeState->getParameter ("RecordingSource")->setValueNotifyingHost (0.0f);
    processor.valueTreeState->getParameter ("MotionSeqState")->setValueNotifyingHost (1.0f);

    std::atomic<bool> running { true };
    // The audio thread turns recording on, then loops until running is cleared, and turns
    // recording off before it exits.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        float phase = 0.0f;
        int block = 0;
        record->setValueNotifyingHost (1.0f);
        while (running.load())
        {
            juce::MidiBuffer midi;
            // A note-on every eight blocks on 36 + block % 12, and a note-off four blocks later.
            // (block - 4) % 12 names the same note, so every note the thread plays is also
            // released.
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 12, (juce::uint8) 100), 0);
            if (block % 8 == 4)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block - 4) % 12), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (phase * 16383.0f)), 5);
            for (auto* p : automated)
                p->setValueNotifyingHost (phase);
            // The phase rises by 0.13 and drops back to 0 once it is above 0.9: 0, 0.13 ... 0.91,
            // 0. Bend and every automated parameter follow it.
            phase = phase > 0.9f ? 0.0f : phase + 0.13f;
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++block;
        }
        record->setValueNotifyingHost (0.0f);
    });

    // Ten editors are opened and closed in turn. Each presses key 60 + i and runs three ticks with
    // pumps.
    for (int i = 0; i < 10; ++i)
    {
        auto editor = std::make_unique<QuillmoorEditor> (processor, true);
        auto& key = editor->performanceView->getKeyboard().getKey (60 + i);
        key.mouseDown (uitest::mouseAt (key, { 1.0f, 1.0f }));
        for (int tick = 0; tick < 3; ++tick)
        {
            editor->timerCallback();
            uitest::pumpMessagesFor (5);
        }
        // Only even rounds release their key. Odd rounds leave keys 61, 63, 65, 67 and 69 down
        // when the editor is destroyed.
        if (i % 2 == 0)
            key.mouseUp (uitest::mouseAt (key, { 1.0f, 1.0f }, false, false));
        editor.reset();
        uitest::pumpMessagesFor (5);
    }
    // The flag stops the loop, and the join waits for recording to be turned off before the final
    // checks.
    running.store (false);
    audio.join();
    uitest::pumpMessagesFor (50);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    // Four silent blocks deliver any note-offs the closing editors queued.
    for (int i = 0; i < 4; ++i)
        processor.processBlock (buffer, none);
    // None of keys 60..69 may still be held, including those left down on odd rounds.
    for (int n = 60; n < 70; ++n)
        EXPECT_FALSE (static_cast<QuillmoorDSPKernel&> (*processor.kernel).notes.isKeyHeld (n))
            << "keys held when an editor closed were released";
}
