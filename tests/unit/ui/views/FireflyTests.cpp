/*
 * Tests of the firefly view. They cover a MIDI note-name helper and a container that reads four
 * display values from cells the test owns: two wing folds and a left and a right frequency. Each
 * refresh reads the cells, lays out three wings by their folds and rewrites a label only when its
 * frequency changes. The tests write cells with set, refresh, then check label text, wing bounds
 * and pixels. A container whose entry has fewer than four display values takes no cell at all.
 */
#include "support/UiTestSupport.h"
#include "ui/views/FireflyViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (ViewsFirefly, MidiNoteNamesCarryTheirOctave)
{
    struct Case { int note; const char* name; };
    // The cases include notes below 0, which still give a letter and a negative octave.
    for (const auto& c : { Case { 60, "C4" }, Case { 69, "A4" }, Case { 0, "C-1" }, Case { 61, "C#4" }, Case { 11, "B-1" },
                           Case { -1500, "C-126" }, Case { -241, "B-21" }, Case { -250, "D-21" } })
        EXPECT_EQ (midiNoteName (c.note), juce::String (c.name)) << c.note;
}

namespace
{
// A firefly over a UI-only entry with four display values, read from cells of the test's own.
struct ViewsFireflyCells : ::testing::Test
{
    ViewsFireflyCells()
    {
        // The array decays to a pointer to its first cell, so the container's four display values
        // are read from cells[0] to cells[3].
        values.push_back (cells);
        flags.push_back (&modulated);
        firefly.attachDisplayCells (DisplayCellMap (values, flags));
        firefly.setBounds (0, 0, 400, 200);
    }

    void set (float fold0, float fold1, float left, float right)
    {
        // Cells 0 and 1 hold the two folds; cells 2 and 3 hold the left and right frequencies.
        cells[0] = fold0;
        cells[1] = fold1;
        cells[2] = left;
        cells[3] = right;
    }

    uitest::ScopedUIScaleMetrics metrics;
    std::atomic<float> cells[4] {};
    std::atomic<bool> modulated { false };
    std::vector<std::atomic<float>*> values;
    std::vector<std::atomic<bool>*> flags;
    // Four display values; with fewer, the container reads nothing, as the last test shows.
    ParameterUI display { 0, "Firefly", 4 };
    FireflyViewContainer firefly { &display, "" };
};
} // namespace

TEST_F (ViewsFireflyCells, LabelsShowNoteDeviationAndFrequency)
{
    struct Case { float hz; const char* text; };
    for (const auto& c : { Case { 100.0f, "G2\n+0.35\n100.0Hz" }, Case { 261.0f, "C4\n-0.04\n261.0Hz" },
                           Case { 440.0f, "A4\n0.00\n440.0Hz" }, Case { 0.0f, "C-126\n0.00\n0.0Hz" },
                           Case { std::numeric_limits<float>::quiet_NaN(), "C-126\n0.00\n0.0Hz" } })
        EXPECT_EQ (FireflyViewContainer::frequencyText (c.hz), juce::String (c.text)) << c.hz;

    firefly.refresh();
    // A label is rewritten only when its frequency changes, so a 0 present from the start leaves
    // it empty.
    EXPECT_EQ (firefly.leftLabel.getText(), "") << "a frequency of 0 from the start shows nothing";
    set (0.0f, 0.0f, 100.0f, 0.0f);
    firefly.refresh();
    EXPECT_EQ (firefly.leftLabel.getText(), "G2\n+0.35\n100.0Hz");
    EXPECT_EQ (firefly.rightLabel.getText(), "");
    set (0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity());
    firefly.refresh();
    // The left frequency falls from 100 to 0, which is a change, so the 0 text appears.
    EXPECT_EQ (firefly.leftLabel.getText(), "C-126\n0.00\n0.0Hz") << "falling to 0";
    // Infinity reads as 0, the same as before, so the right label is not rewritten.
    EXPECT_EQ (firefly.rightLabel.getText(), "") << "not finite reads as 0, still unchanged";
}

TEST_F (ViewsFireflyCells, WingsSpreadAndFoldWithinTheirQuarters)
{
    // q = 100: spread, each wing a quarter beside the centre; folded, at the centre. Folds beyond
    // 0..1 are clamped.
    struct Case { float fold0, fold1; juce::Rectangle<int> wing0, wing1, wing2; };
    // Worked for a width of 400: q = 100, so spread wings sit one quarter beside the centre at
    // 200. A fold of 0.5 halves wing 0 so it starts at 150; folds of 2 and -1 clamp to 1 and 0.
    const Case cases[] {
        { 0.0f, 0.0f, { 100, 0, 99, 200 }, { 200, 0, 100, 200 }, { 100, 0, 99, 200 } },
        { 0.5f, 2.0f, { 150, 0, 49, 200 }, { 200, 0, 50, 200 }, { 199, 0, 1, 200 } },
        { -1.0f, 1.0f, { 100, 0, 99, 200 }, { 200, 0, 100, 200 }, { 199, 0, 1, 200 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fold1);
        set (c.fold0, c.fold1, 0.0f, 0.0f);
        firefly.refresh();
        EXPECT_EQ (firefly.wings[0]->getBounds(), c.wing0);
        EXPECT_EQ (firefly.wings[1]->getBounds(), c.wing1);
        EXPECT_EQ (firefly.wings[2]->getBounds(), c.wing2);
        EXPECT_GE (firefly.wings[2]->fold, 0.0f);
        EXPECT_LE (firefly.wings[2]->fold, 1.0f);
    }
    EXPECT_EQ (FireflyWing::colourAt (true, 0.0f), juce::Colour (0xff00b8f8));
    EXPECT_EQ (FireflyWing::colourAt (false, 1.0f), juce::Colour (0xffaeaeae)) << "about 0.685 of the colour, folded";

    // The spread upper wing fills at its broadest point, in full colour.
    set (0.0f, 0.0f, 0.0f, 0.0f);
    firefly.refresh();
    const auto image = uitest::snapshotOf (*firefly.wings[1]);
    EXPECT_EQ (image.getPixelAt (60, 60).getARGB(), 0xff00b8f8u);
}

TEST_F (ViewsFireflyCells, WithoutFourDisplayValuesNothingIsReadAndLabelsFollowTheParentsHeight)
{
    ParameterUI fewValues (0, "Firefly", 2);
    FireflyViewContainer bare (&fewValues, "");
    bare.attachDisplayCells (DisplayCellMap (values, flags));
    set (1.0f, 1.0f, 100.0f, 200.0f);
    bare.setBounds (0, 0, 400, 200);
    bare.refresh();
    // With two display values no cell is taken, so the folds and frequencies written above have no
    // effect.
    EXPECT_EQ (bare.displayCell, nullptr);
    EXPECT_EQ (bare.leftLabel.getText(), "");
    EXPECT_EQ (bare.wings[1]->getBounds(), juce::Rectangle<int> (200, 0, 100, 200)) << "spread";

    // Alone: k = 0.18 of its own height; inside a parent, of the parent's.
    EXPECT_EQ (bare.leftLabel.getBounds(), juce::Rectangle<int> (0, 164, 100, 36));
    EXPECT_EQ (bare.rightLabel.getBounds(), juce::Rectangle<int> (300, 164, 100, 36));
    juce::Component section;
    section.setSize (400, 500);
    section.addAndMakeVisible (bare);
    bare.setBounds (0, 0, 400, 300);
    // Worked: inside the section, 0.18 of its 500 is 90, so the label runs from 210 to the bottom
    // at 300.
    EXPECT_EQ (bare.leftLabel.getBounds(), juce::Rectangle<int> (0, 210, 100, 90));
    section.removeChildComponent (&bare);
}
