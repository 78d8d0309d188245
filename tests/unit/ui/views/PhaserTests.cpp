/*
 * Checks the phaser view's frequency axis and drag gesture against a host whose one frequency
 * parameter spans 1 Hz to 200 kHz. The fixture attaches the view to that host's tree and gives it
 * a 254 px width. Results are read back through hz(), while synthetic mouse events drive drags,
 * undo, a right button, zero width and an unknown parameter id.
 */
#include "support/ViewsParameterTree.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/views/PhaserViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A host with one frequency parameter wide enough for a full 127-semitone drag (no product
// parameter spans that much).
struct FrequencyHost : viewstest::TreeOnlyProcessor
{
    // The range is linear and the default is 100 Hz, the value every case starts from and must
    // return to.
    FrequencyHost()
        : state (*this, &undo, "Parameters",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("PhaserFrequency", 1), "PhaserFrequency",
                                                                juce::NormalisableRange<float> (1.0f, 200000.0f), 100.0f) })
    {
    }

    // Maps the tree's normalised value back through the parameter's own range, so it reports what
    // the host holds rather than what the view draws.
    float hz() { return state.getParameter ("PhaserFrequency")->convertFrom0to1 (state.getParameter ("PhaserFrequency")->getValue()); }

    // Declared before state, so it is constructed first and the address passed to state's
    // constructor already points at a live object.
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state;
};

class ViewsPhaser : public ::testing::Test
{
protected:
    ViewsPhaser()
    {
        // Attaching ties the view to the host's PhaserFrequency entry; the width set next is the
        // span the 127 semitones are spread over.
        phaser.attach (host.state);
        phaser.setBounds (0, 0, 254, 120);
    }

    uitest::ScopedUIScaleMetrics metrics;
    FrequencyHost host;
    Parameter depth { 0, "PhaserDepth", 0.0f, 1.0f, 0.0f, Float };
    Parameter frequency { 1, "PhaserFrequency", 1.0f, 200000.0f, 100.0f, Frequency };
    PhaserViewContainer phaser { &depth, &frequency, "Phaser" };
};
} // namespace

TEST (ViewsPhaserAxis, FrequenciesLieOnANoteScaleClampedToTheView)
{
    struct Case { float hz, x; };
    // Each tenfold step moves about 0.319 of the width; 10 Hz and 30 kHz fall off the scale and
    // clamp to 0 and 1.
    for (const auto& c : { Case { 100.0f, 0.24280f }, Case { 1000.0f, 0.56170f }, Case { 10000.0f, 0.88061f },
                           Case { 10.0f, 0.0f }, Case { 30000.0f, 1.0f } })
        EXPECT_NEAR (PhaserViewContainer::xOf (c.hz, 1000.0f), c.x * 1000.0f, 0.1f) << c.hz;
}

TEST_F (ViewsPhaser, ADragMovesTheFrequencyIn127SemitonesAcrossTheWidthAndBackRestoresIt)
{
    const float w = (float) phaser.getWidth();
    struct Case { const char* what; float toX; float semitones; };
    for (const auto& c : { Case { "full width", w, 127.0f }, Case { "half width", w / 2.0f, 63.5f },
                           Case { "leftwards", -w / 4.0f, -31.75f } })
    {
        SCOPED_TRACE (c.what);
        // Each case presses at x = 0 and drags back there before release, so the value follows the
        // offset from the press point: the full width gives 100 * 2^(127/12), about 153 kHz.
        phaser.mouseDown (uitest::mouseAt (phaser, { 0.0f, 60.0f }));
        phaser.mouseDrag (uitest::mouseAt (phaser, { c.toX, 60.0f }));
        EXPECT_NEAR (host.hz() / (100.0f * std::pow (2.0f, c.semitones / 12.0f)), 1.0f, 1.0e-3f);
        phaser.mouseDrag (uitest::mouseAt (phaser, { 0.0f, 60.0f }));
        EXPECT_NEAR (host.hz(), 100.0f, 0.05f);
        phaser.mouseUp (uitest::mouseAt (phaser, { 0.0f, 60.0f }));
    }

    // One undo step per drag.
    phaser.mouseDown (uitest::mouseAt (phaser, { 0.0f, 60.0f }));
    phaser.mouseDrag (uitest::mouseAt (phaser, { w, 60.0f }));
    host.state.copyState(); // the tree hands its values to the undo manager on its timer
    // One undo restores 100 Hz, so the whole drag was recorded as a single transaction.
    host.state.undoManager->undo();
    EXPECT_NEAR (host.hz(), 100.0f, 0.05f);
}

TEST_F (ViewsPhaser, RightDragsZeroWidthAndAMissingFrequencyChangeNothing)
{
    uitest::pressDragRelease (phaser, { { 0.0f, 60.0f }, { 200.0f, 60.0f } }, true);
    EXPECT_NEAR (host.hz(), 100.0f, 0.05f) << "right button";

    // With no width there is no span to map the drag onto, and the value must stay put.
    phaser.setBounds (0, 0, 0, 120);
    uitest::pressDragRelease (phaser, { { 0.0f, 60.0f }, { 200.0f, 60.0f } });
    EXPECT_NEAR (host.hz(), 100.0f, 0.05f) << "no width";

    Parameter unknown (2, "NoSuchFrequency", 1.0f, 20000.0f, 100.0f, Frequency);
    PhaserViewContainer orphan (&depth, &unknown, "");
    orphan.attach (host.state);
    orphan.setBounds (0, 0, 254, 120);
    uitest::pressDragRelease (orphan, { { 0.0f, 60.0f }, { 200.0f, 60.0f } });
    // The id is absent from the host tree, so attach finds no host parameter to write.
    EXPECT_EQ (orphan.frequencyHostParameter, nullptr);
    EXPECT_NEAR (host.hz(), 100.0f, 0.05f) << "no host parameter";

    // It draws its frame headless: the thick white edge at the left.
    phaser.setBounds (0, 0, 254, 120);
    const auto image = uitest::snapshotOf (phaser);
    EXPECT_EQ (image.getPixelAt (1, 60).getARGB(), 0xffffffffu);
}
