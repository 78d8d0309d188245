/*
 * Runs kit controls in real desktop windows and clicks them through the native peer. The tests
 * check that a right click offers the control editor every parameter of a control once and changes
 * no value, and that a left click on a radio button sets its parameter once. The fixture skips
 * without a display. show gives a container a window and lets it appear, and rightClick installs a
 * ControlEditorRecorder for a single click and returns what it recorded. Each test removes its
 * windows before ending.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/DoubleSliderContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/XYControlContainer.h"

#include <gtest/gtest.h>

namespace
{
// Controls in a real window, clicked through the native peer as the mouse arrives: a press
// reaches the child widget and, through the container's forwarder, the container.
class UiKitControlsWindow : public UiKitControlFixture
{
protected:
    void SetUp() override
    {
        if (! uitest::displayAvailable())
            GTEST_SKIP() << "needs a display";
    }

    // Shows the container in a window of its own for the duration of the test.
    void show (UIContainer& container)
    {
        container.setBounds (0, 0, 240, 200);
        container.addToDesktop (0);
        container.setVisible (true);
        uitest::pumpMessagesFor (150);
    }

    // A right click at a point of a child; returns what the container offered the control editor.
    std::vector<std::vector<ControlEditorItem>> rightClick (UIContainer& container, juce::Component& child, juce::Point<float> at)
    {
        ControlEditorRecorder delegate;
        container.delegate = &delegate;
        // Adding the child's top-left turns a point relative to the child into container
        // coordinates for the peer.
        uitest::clickThroughPeer (container, child.getBoundsInParent().toFloat().getTopLeft() + at, true);
        uitest::pumpMessagesFor (30);
        // Cleared before the local recorder goes out of scope, so the container keeps no pointer
        // to it.
        container.delegate = nullptr;
        return delegate.calls;
    }
};
} // namespace

TEST_F (UiKitControlsWindow, RightClicksOnTwoParameterControlsOfferBothOnceAndMoveNothing)
{
    XYControlContainer<XYControlView> pad (parameterAt (ParameterIds::LoopCrossfade), parameterAt (ParameterIds::Fine), "Pad");
    pad.displayCells = engineCells();
    pad.attach (tree);
    DoubleSliderContainer band (parameterAt (ParameterIds::FilterCutoff), parameterAt (ParameterIds::VibratoSpeed), "Band");
    band.displayCells = engineCells();
    band.attach (tree);
    // Taken before any click, so the checks at the end can show that right presses moved neither
    // control.
    const float values[] = { hostValue ("LoopCrossfade"), hostValue ("Fine"), hostValue ("FilterCutoff"), hostValue ("VibratoSpeed") };

    show (pad);
    // One request listing both parameters, in the order the constructor took them.
    auto calls = rightClick (pad, *pad.view, { 150.0f, 20.0f });
    ASSERT_EQ (calls.size(), 1u);
    ASSERT_EQ (calls[0].size(), 2u);
    EXPECT_EQ (calls[0][0].name, "LOOP CROSSFADE");
    EXPECT_EQ (calls[0][1].name, "FINE");
    // Each window is removed before the next is shown.
    pad.removeFromDesktop();

    show (band);
    calls = rightClick (band, *band.view, { 200.0f, 10.0f });
    ASSERT_EQ (calls.size(), 1u);
    ASSERT_EQ (calls[0].size(), 2u);
    EXPECT_EQ (calls[0][0].name, "FILTER CUTOFF");
    EXPECT_EQ (calls[0][1].name, "VIBRATO SPEED");
    band.removeFromDesktop();

    EXPECT_EQ (hostValue ("LoopCrossfade"), values[0]);
    EXPECT_EQ (hostValue ("Fine"), values[1]);
    EXPECT_EQ (hostValue ("FilterCutoff"), values[2]);
    EXPECT_EQ (hostValue ("VibratoSpeed"), values[3]);
}

TEST_F (UiKitControlsWindow, ARightClickOnASliderOpensTheEditorAndLeavesTheValue)
{
    SliderContainer slider (parameterAt (ParameterIds::LoopCrossfade), "Crossfade", {});
    slider.displayCells = engineCells();
    slider.attach (tree);
    show (slider);
    const float before = hostValue ("LoopCrossfade");
    const auto calls = rightClick (slider, slider.slider, { 10.0f, 20.0f });
    ASSERT_EQ (calls.size(), 1u);
    // The title "Crossfade" replaces the id-based name.
    EXPECT_EQ (calls[0][0].name, "CROSSFADE");
    EXPECT_EQ (hostValue ("LoopCrossfade"), before);
    slider.removeFromDesktop();
}

TEST_F (UiKitControlsWindow, AMouseClickOnARadioButtonSetsTheParameterOnce)
{
    RadioContainer radio (parameterAt (ParameterIds::SamplerMode), "Mode", { "N", "G", "C" });
    radio.displayCells = engineCells();
    radio.attach (tree);
    // Refreshed before showing, so the buttons match the current mode before the click.
    radio.refresh();
    show (radio);
    int changes = 0;
    // Counts every tree notification for SamplerMode, so the test can tell one set from several.
    struct Counter : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Counter (int& n) : count (n) {}
        void parameterChanged (const juce::String&, float) override { ++count; }
        int& count;
    } counter (changes);
    tree.addParameterListener ("SamplerMode", &counter);

    auto& third = *radio.buttons[2];
    // A left click at the centre of the third button, whose index is the mode value 2.
    uitest::clickThroughPeer (radio, third.getBoundsInParent().toFloat().getCentre(), false);
    uitest::pumpMessagesFor (30);
    EXPECT_EQ (hostValue ("SamplerMode"), 2.0f);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (third.getToggleState());

    // Removed before the counter goes out of scope, so the tree keeps no pointer to it.
    tree.removeParameterListener ("SamplerMode", &counter);
    radio.removeFromDesktop();
}
