/*
 * Tests PerformanceView, a panel with a pitch wheel, a mod wheel and a 128-key keyboard, and the
 * two delegate paths it reports through: key presses and releases go to a KeyboardKeyDelegate and
 * wheel moves to a WheelViewDelegate, both captured by EditorRecorder. Notes and wheel moves that
 * the host reports through noteOn, noteOff and the wheel calls reach the components only when
 * refresh() runs. The tests check layout, key colours for each state, the pitch wheel's return to
 * centre through the message loop, and a processor that renders MIDI into the panel.
 */
#include "support/ProcessorHarness.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/views/PerformanceView.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace
{
// What the panel told the editor.
struct EditorRecorder : KeyboardKeyDelegate, WheelViewDelegate
{
    // Each call is appended in order, so tests compare the whole sequence of presses and releases.
    void keyPressed (int note) override { keys.emplace_back (true, note); }
    void keyReleased (int note) override { keys.emplace_back (false, note); }
    void wheelMoved (int wheel, float value) override { wheels.emplace_back (wheel, value); }

    std::vector<std::pair<bool, int>> keys;
    std::vector<std::pair<int, float>> wheels;
};

class PerformancePanel : public ::testing::Test
{
protected:
    // A 1000-pixel width makes the two-percent wheel widths come out as whole pixels.
    PerformancePanel() { panel.setBounds (0, 0, 1000, 100); }

    juce::Colour centreColour (KeyboardKey& key)
    {
        // Reads the centre pixel of an offscreen render, away from the rounded edges.
        return uitest::snapshotOf (key).getPixelAt (key.getWidth() / 2, key.getHeight() / 2);
    }

    EditorRecorder editor;
    // One recorder serves as both delegates; it is declared before the panel, so it is built
    // first.
    PerformanceView panel { &editor, &editor };
};
} // namespace

TEST_F (PerformancePanel, WheelsTakeTwoPercentOfTheWidthEachAndTheKeyboardTheRest)
{
    // Two percent of 1000 is 20 pixels per wheel, drawn 16 wide inside 2-pixel margins; the
    // keyboard fills x 42 to 998, and all three sit at y 4 with height 94.
    EXPECT_EQ (panel.getPitchWheel().getBounds(), juce::Rectangle<int> (2, 4, 16, 94));
    EXPECT_EQ (panel.getModWheel().getBounds(), juce::Rectangle<int> (22, 4, 16, 94));
    EXPECT_EQ (panel.getKeyboard().getBounds(), juce::Rectangle<int> (42, 4, 956, 94));
    EXPECT_EQ (panel.getPitchWheel().getSlider().getBounds(), panel.getPitchWheel().getLocalBounds());
    EXPECT_DOUBLE_EQ (panel.getPitchWheel().getSlider().getValue(), 0.5) << "the pitch wheel rests in the middle";
    EXPECT_DOUBLE_EQ (panel.getModWheel().getSlider().getValue(), 0.0);
    // Setting the resting values does not call the delegate.
    EXPECT_TRUE (editor.wheels.empty()) << "the resting positions are not reported";
}

TEST_F (PerformancePanel, KeyboardOf750PixelsHasTenPixelKeysWithBlackKeysInFront)
{
    auto& keyboard = panel.getKeyboard();
    keyboard.setBounds (0, 0, 750, 100);
    // 750 / 75 gives 10-pixel white keys; there is one child per MIDI note, 0 to 127.
    EXPECT_EQ (keyboard.getWhiteKeyCount(), 75);
    EXPECT_EQ (keyboard.getNumChildComponents(), 128);

    EXPECT_FALSE (keyboard.getKey (60).isBlack());
    EXPECT_TRUE (keyboard.getKey (61).isBlack());
    // Note 60 starts at x 350, 35 white keys in; black note 61 starts at 355 with 65 percent of
    // the height.
    EXPECT_EQ (keyboard.getKey (60).getBounds(), juce::Rectangle<int> (350, 0, 10, 100));
    EXPECT_EQ (keyboard.getKey (61).getBounds(), juce::Rectangle<int> (355, 0, 10, 65)) << "half a white key left of note 62";
    EXPECT_EQ (keyboard.getKey (62).getBounds(), juce::Rectangle<int> (360, 0, 10, 100));
    EXPECT_EQ (keyboard.getKey (0).getX(), 0);
    // The keys span exactly 0 to 750.
    EXPECT_EQ (keyboard.getKey (127).getRight(), 750) << "note 127 is the last white key";

    // Where a black key overlaps its neighbours it is the one under the pointer.
    EXPECT_EQ (keyboard.getComponentAt (357, 30), &keyboard.getKey (61));
    // At y 80, below the black key's 65-pixel bottom, the point falls through to white note 60.
    EXPECT_EQ (keyboard.getComponentAt (357, 80), &keyboard.getKey (60));
}

TEST_F (PerformancePanel, KeyColoursLitWinsOverHover)
{
    auto& keyboard = panel.getKeyboard();
    auto& white = keyboard.getKey (60);
    auto& black = keyboard.getKey (61);

    EXPECT_EQ (centreColour (white), juce::Colour (0xffeee2df));
    EXPECT_EQ (centreColour (black), juce::Colour (0xff000000));

    white.mouseEnter (uitest::mouseAt (white, { 2.0f, 2.0f }));
    black.mouseEnter (uitest::mouseAt (black, { 2.0f, 2.0f }));
    EXPECT_EQ (centreColour (white), juce::Colour (0xffaaa19f));
    EXPECT_EQ (centreColour (black), juce::Colour (0xff484848));

    // The second argument selects the secondary lit state.
    panel.noteOn (60, false);
    panel.noteOn (61, true);
    EXPECT_EQ (centreColour (white), juce::Colour (0xff00b8f8)) << "lit wins over hover";
    EXPECT_EQ (centreColour (black), juce::Colour (0xffffa600)) << "lit-secondary";
    panel.noteOn (61, false);
    // Once both lit states are on, the secondary colour shows.
    EXPECT_EQ (centreColour (black), juce::Colour (0xffffa600)) << "lit-secondary wins over lit";

    panel.noteOff (61, true);
    // Clearing the secondary state leaves plain lit, which shows again.
    EXPECT_EQ (centreColour (black), juce::Colour (0xff00b8f8));
    panel.noteOff (61, false);
    black.mouseExit (uitest::mouseAt (black, { 2.0f, 2.0f }));
    EXPECT_EQ (centreColour (black), juce::Colour (0xff000000));

    // The rounded key leaves a margin of 5 % of its width at the sides and at the bottom.
    white.setSize (40, 100);
    const auto image = uitest::snapshotOf (white);
    // Both the side margin and the bottom margin render fully transparent.
    EXPECT_EQ (image.getPixelAt (0, image.getHeight() / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() - 1).getAlpha(), 0);
}

TEST_F (PerformancePanel, PressAndReleaseOfAKeyReportItsNoteAndShareTheLitFlagWithTheHost)
{
    auto& key = panel.getKeyboard().getKey (64);
    // A press lights the key and reports the note on at once.
    key.mouseDown (uitest::mouseAt (key, { 3.0f, 3.0f }));
    EXPECT_TRUE (key.isLit());
    key.mouseUp (uitest::mouseAt (key, { 3.0f, 3.0f }, false, false));
    EXPECT_FALSE (key.isLit());
    EXPECT_EQ (editor.keys, (std::vector<std::pair<bool, int>> { { true, 64 }, { false, 64 } }));

    // A host note-off darkens a key the mouse still holds.
    key.mouseDown (uitest::mouseAt (key, { 3.0f, 3.0f }, true));
    // The host's note off darkens the key even while the mouse still holds it.
    panel.noteOff (64, false);
    EXPECT_FALSE (key.isLit());
    // The right-button press was still reported as a note on.
    EXPECT_EQ (editor.keys.back(), std::make_pair (true, 64)) << "any button plays the key";
}

TEST_F (PerformancePanel, PitchWheelSpringsBackAfterADragAndTheModWheelStays)
{
    auto& pitch = panel.getPitchWheel().getSlider();
    const float h = (float) pitch.getHeight();
    // A drag to the top edge reports values near 1 while it happens.
    uitest::pressDragRelease (pitch, { { 8.0f, h / 2.0f }, { 8.0f, h / 4.0f }, { 8.0f, 0.0f } });
    ASSERT_FALSE (editor.wheels.empty());
    EXPECT_EQ (editor.wheels.back().first, 0);
    EXPECT_GT (editor.wheels.back().second, 0.9f) << "the drag is reported as it happens";

    // The return to centre is reported only once the message loop runs, hence the pumping.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([this] { return editor.wheels.back().second == 0.5f; }));
    EXPECT_EQ (editor.wheels.back(), std::make_pair (0, 0.5f)) << "the release reports the centre once the loop runs";
    EXPECT_DOUBLE_EQ (pitch.getValue(), 0.5);

    auto& mod = panel.getModWheel().getSlider();
    // A drag to a quarter of the way from the top sets about 0.75.
    uitest::pressDragRelease (mod, { { 8.0f, h / 2.0f }, { 8.0f, h / 4.0f } });
    // Pumps the loop to show the mod wheel does not spring back.
    uitest::pumpMessagesFor (50);
    EXPECT_EQ (editor.wheels.back().first, 1);
    EXPECT_NEAR (editor.wheels.back().second, 0.75f, 0.05f);
    EXPECT_NEAR (mod.getValue(), 0.75, 0.05) << "the modulation wheel keeps its place";
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using PerformancePanelThreads = PerformancePanel;

TEST_F (PerformancePanelThreads, ReportsFromAnotherThreadShowOnlyAtTheTick)
{
    auto& key = panel.getKeyboard().getKey (60);
    // Counts repaints of note 60, which the thread below lights.
    uitest::RepaintCounter repaints (key);

    std::thread audio ([this] {
        // Notes outside 0 to 127 are ignored, not applied to a key.
        panel.noteOn (-1, false);
        panel.noteOn (128, false);
        panel.noteOff (1000, true);
        panel.noteOn (60, false);
        // 8192 of 0..16383 is just above the centre.
        panel.pitchWheelMoved (8192.0f / 16383.0f);
        panel.modWheelMoved (0.25f);
    });
    audio.join();

    // The thread's reports caused no repaint and left the pitch wheel at rest.
    EXPECT_EQ (repaints.take(), 0) << "nothing is drawn from the audio thread";
    EXPECT_DOUBLE_EQ (panel.getPitchWheel().getSlider().getValue(), 0.5);

    panel.refresh();
    // The refresh applies the stored note and wheel reports, with one repaint for the key.
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_TRUE (key.isLit());
    EXPECT_EQ ((float) panel.getPitchWheel().getSlider().getValue(), 8192.0f / 16383.0f);
    EXPECT_DOUBLE_EQ (panel.getModWheel().getSlider().getValue(), 0.25);

    panel.refresh();
    // A second refresh finds nothing new to apply.
    EXPECT_EQ (repaints.take(), 0) << "each report is applied once";

    // The host's wheel moves come back to the editor like a user's.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([this] { return editor.wheels.size() >= 2; }));
    // Applying host wheel moves goes through the sliders, which report them back to the delegate.
    EXPECT_EQ (editor.wheels[0], std::make_pair (0, 8192.0f / 16383.0f));
    EXPECT_EQ (editor.wheels[1], std::make_pair (1, 0.25f));
}

TEST_F (PerformancePanelThreads, ProcessorReportsHostNotesAndWheelsOfChannelOne)
{
    ProcessorHarness host;
    // The processor reports to the panel only while set; it is cleared after the render, so it no
    // longer points at the panel.
    host.processor->noteDisplay.set (&panel);

    std::thread audio ([&host] {
        // Note 60 stays on, note 64 is turned off at sample 300, pitch 8192 goes out on channel 1,
        // and controller 1 goes out on channel 2.
        host.render (512, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                            { 10, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
                            { 100, juce::MidiMessage::pitchWheel (1, 8192) },
                            { 100, juce::MidiMessage::controllerEvent (2, 1, 127) },
                            { 300, juce::MidiMessage::noteOff (1, 64) } });
    });
    audio.join();
    host.processor->noteDisplay.set (nullptr);

    panel.refresh();
    EXPECT_TRUE (panel.getKeyboard().getKey (60).isLit());
    EXPECT_FALSE (panel.getKeyboard().getKey (64).isLit());
    EXPECT_FALSE (panel.getKeyboard().getKey (60).isLitSecondary());
    EXPECT_EQ ((float) panel.getPitchWheel().getSlider().getValue(), 8192.0f / 16383.0f) << "just above the centre";
    // The panel is expected to show only channel one, so the controller on channel 2 leaves the
    // mod wheel at 0.
    EXPECT_DOUBLE_EQ (panel.getModWheel().getSlider().getValue(), 0.0) << "controller 1 of channel 2 is not shown";
}
