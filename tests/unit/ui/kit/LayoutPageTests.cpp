/*
 * Checks how pages and sections lay out and colour their children. A page splits its width among
 * the items of one row by weight and stacks rows by the height share of each row's tallest item,
 * placing later rows under an anchor item. A section places containers in columns measured in row
 * units, shows or hides an upper-cased title, lists its parameter indices and colours its
 * containers. The probe subclasses count setAccentColour calls so the tests can check that each
 * widget is coloured once, and in the page tests the sections are owned by vectors of unique_ptr.
 */
#include "support/UiTestSupport.h"
#include "ui/kit/LEDContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"
#include "ui/kit/UIContainer.h"
#include "ui/kit/UIFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A container that records the colours it is given.
class ProbeContainer : public UIContainer
{
public:
    // No parameter is given and attach does nothing, so the probe needs no parameter tree.
    ProbeContainer() : UIContainer (nullptr, "probe") {}
    void attach (juce::AudioProcessorValueTreeState&) override {}
    // Forwards to the base so accentColour is still stored, then counts the call.
    void setAccentColour (juce::Colour c) override
    {
        UIContainer::setAccentColour (c);
        ++colourCalls;
    }
    int colourCalls = 0;
};

// The section's title widgets, counting their colours too.
class ProbeSwitch : public OnOffContainer
{
public:
    explicit ProbeSwitch (Parameter& p) : OnOffContainer (&p, "on", {}) {}
    void setAccentColour (juce::Colour c) override
    {
        OnOffContainer::setAccentColour (c);
        ++colourCalls;
    }
    int colourCalls = 0;
};

class ProbeLed : public LEDContainer
{
public:
    explicit ProbeLed (ParameterUI& p) : LEDContainer (&p, "led") {}
    void setAccentColour (juce::Colour c) override
    {
        LEDContainer::setAccentColour (c);
        ++colourCalls;
    }
    int colourCalls = 0;
};

// Returns a new section with no layout groups and -1 for the title switch and LED indices; the
// caller takes ownership, here by wrapping it in a unique_ptr.
Section* emptySection()
{
    return new Section ({}, "s", juce::Colours::red, -1, -1, true, false);
}

// Collects the bounds in section order, so a whole layout can be compared against one expected
// vector.
std::vector<juce::Rectangle<int>> boundsOf (const std::vector<std::unique_ptr<Section>>& sections)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (const auto& s : sections)
        bounds.push_back (s->getBounds());
    return bounds;
}

using R = juce::Rectangle<int>;
} // namespace

TEST (UiKitLayoutPage, OneRowSplitsTheWidthByWeight)
{
    std::vector<std::unique_ptr<Section>> sections;
    std::vector<PageItem> items;
    // Weights 2 + 9 + 2 = 13 share 1300 pixels at 100 per unit: widths 200, 900 and 200 at x 0,
    // 200 and 1100, and the single row takes the whole 500 height.
    for (float w : { 2.0f, 9.0f, 2.0f })
    {
        sections.emplace_back (emptySection());
        // The arguments, as the cases below use them, are the section, its weight, row 0, height
        // share 1 and anchor 0.
        items.emplace_back (sections.back().get(), w, 0, 1.0f, 0);
    }
    // The page is declared after the sections, so it is destroyed before them.
    Page page (items, "SAMPLE");
    page.setBounds (0, 0, 1300, 500);
    EXPECT_EQ (boundsOf (sections), (std::vector<R> { { 0, 0, 200, 500 }, { 200, 0, 900, 500 }, { 1100, 0, 200, 500 } }));
    // The page makes each section a visible child of itself.
    EXPECT_TRUE (sections[1]->isVisible());
    EXPECT_EQ (sections[1]->getParentComponent(), &page);
}

TEST (UiKitLayoutPage, LaterRowsStartAtTheirAnchorsBottomAndARowIsAsHighAsItsTallestItem)
{
    struct Case
    {
        const char* what;
        std::vector<PageItem> items; // sections filled in below
        std::vector<R> expected;
    };
    // Page 400 x 300.
    const std::vector<Case> cases {
        { "second row under its anchor",
          { { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 1, 1, 1 } },
          { { 0, 0, 200, 150 }, { 200, 0, 200, 150 }, { 200, 150, 200, 150 } } },
        { "third row at its anchor's bottom, not one row further down",
          { { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 1, 1, 1 }, { nullptr, 1, 2, 1, 2 } },
          { { 0, 0, 200, 100 }, { 200, 0, 200, 100 }, { 200, 100, 200, 100 }, { 200, 200, 200, 100 } } },
        { "the tallest item sets the row's share",
          { { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 0, 2, 0 }, { nullptr, 1, 1, 1, 0 } },
          { { 0, 0, 200, 100 }, { 200, 0, 200, 200 }, { 0, 100, 200, 100 } } },
        { "an anchor that names no earlier item starts the row under the rows above",
          { { nullptr, 1, 0, 1, 0 }, { nullptr, 1, 1, 1, 7 } },
          { { 0, 0, 400, 150 }, { 0, 150, 400, 150 } } },
    };
    // In the first case rows 0 and 1 each have share 1, so each row is 300 / 2 = 150 pixels high;
    // the third item, anchored to item 1, takes its x 200 and width 200 and starts at its bottom,
    // y 150. In the third case row 0's tallest share is 2 and row 1's is 1, so one unit is 300 / 3
    // = 100 pixels: the 2-share item is 200 high, and row 1 starts at y 100 under its anchor.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<std::unique_ptr<Section>> sections;
        // The cases are const, so each run copies the items and points them at freshly made
        // sections.
        auto items = c.items;
        for (auto& item : items)
        {
            sections.emplace_back (emptySection());
            item.section = sections.back().get();
        }
        Page page (items, "P");
        page.setBounds (0, 0, 400, 300);
        EXPECT_EQ (boundsOf (sections), c.expected);
    }
}

TEST (UiKitLayoutSection, CellsFillColumnsInRowUnitsOfTheTallestColumn)
{
    uitest::ScopedUIScaleMetrics metrics; // side margin 1: content inset 2 left and right, 1 top and bottom
    // Column 0: a cell of height 7, then 7 units of space and a cell of height 3 (17 units);
    // column 1: one cell of height 10. A cell of factor 2 in a third column reaches over a fourth.
    Section section ({ LayoutGroup ({ LayoutItem (1, {}, 7, 0, 1), LayoutItem (2, {}, 3, 7, 1) }, 1),
                       LayoutGroup ({ LayoutItem (3, { 4 }, 10, 0, 1) }, 1),
                       LayoutGroup ({ LayoutItem (5, {}, 5, 0, 2) }, 1),
                       LayoutGroup ({ LayoutItem (6, {}, 5, 5, 1) }, 1) },
                     "Sample", juce::Colours::red, -1, -1, true, true);
    ProbeContainer c1, c2, c3, c4, c5, c6;
    int index = 1;
    // Indices 1 to 6 follow the layout items; 4 is the alternate of item 3, so c4 is expected to
    // share c3's cell.
    for (auto* c : { &c1, &c2, &c3, &c4, &c5, &c6 })
        section.addContainer (index++, c);
    section.setBounds (0, 0, 404, 172); // content 400 x 170: unit width 100, unit height 10

    EXPECT_EQ (section.contentArea, R (2, 1, 400, 170));
    EXPECT_FLOAT_EQ (section.titleHeight, 0.0f);
    EXPECT_EQ (section.title, "Sample"); // a hidden title keeps its case
    // Four columns over 400 pixels and a tallest column of 17 units over 170 give 100 pixels per
    // column and 10 per unit; each cell is expected one pixel wider and taller than that, so a 1 x
    // 7 cell is 101 x 71.
    EXPECT_EQ (c1.getBounds(), R (2, 1, 101, 71));
    EXPECT_EQ (c2.getBounds(), R (2, 141, 101, 31)); // 7 + 7 = 14 units down
    EXPECT_EQ (c3.getBounds(), R (102, 1, 101, 101));
    EXPECT_EQ (c4.getBounds(), c3.getBounds()); // an alternate shares its cell
    // The factor-2 cell spans two columns, 201 wide from x 202, and is 5 units plus one pixel
    // high.
    EXPECT_EQ (c5.getBounds(), R (202, 1, 201, 51));
    EXPECT_EQ (c6.getBounds(), R (302, 51, 101, 51)); // pushed below the wide cell by its space
}

TEST (UiKitLayoutSection, ShownTitleIsUpperCasedInTheSectionColourAndCellsStartBelowIt)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    const juce::Colour colour (0xffe0a030);
    Section section ({ LayoutGroup ({ LayoutItem (1, {}, 1, 0, 1) }, 1) }, "Filter env", colour, -1, -1, false, false);
    ProbeContainer cell;
    section.addContainer (1, &cell);
    section.setBounds (0, 0, 300, 400);

    EXPECT_EQ (section.titleLabel.getText(), "FILTER ENV");
    EXPECT_TRUE (section.titleLabel.isVisible());
    EXPECT_EQ (section.titleLabel.findColour (juce::Label::textColourId), colour);
    EXPECT_NEAR (section.titleHeight, 1.1f * 1.5f * getUIFont().getHeight(), 1e-3f);
    EXPECT_EQ (section.titleLabel.getY(), section.contentArea.getY());
    // Cells begin exactly at the title's bottom and, within a pixel of rounding, end at the
    // content's bottom.
    EXPECT_EQ (cell.getY(), section.titleLabel.getBottom());
    EXPECT_NEAR (cell.getBottom(), section.contentArea.getBottom(), 1);
}

TEST (UiKitLayoutSection, ParameterIndicesListSwitchLedThenCellsWithTheirAlternates)
{
    Section section ({ LayoutGroup ({ LayoutItem (1, { 7, 8 }, 1, 0, 1), LayoutItem (2, {}, 1, 0, 1) }, 1),
                       LayoutGroup ({ LayoutItem (3, {}, 1, 0, 1) }, 1) },
                     "s", juce::Colours::red, 5, 6, false, true);
    // The order is the title switch index 5, the LED index 6, then each item in group order
    // followed by its alternates: 1, 7, 8, then 2, then 3.
    EXPECT_EQ (section.getParameterIndices(), (std::vector<int> { 5, 6, 1, 7, 8, 2, 3 }));

    Section plain ({ LayoutGroup ({ LayoutItem (4, {}, 1, 0, 1) }, 1) }, "s", juce::Colours::red, -1, -1, false, true);
    // Indices of -1 are left out, so a section without title widgets lists only its cells.
    EXPECT_EQ (plain.getParameterIndices(), (std::vector<int> { 4 }));
}

TEST (UiKitLayoutSection, ColouringHidesAlternatesSkipsMissingCellsAndColoursTitleWidgetsOnce)
{
    const juce::Colour colour (0xff40c080);
    // Indices 5 and 6 match the section's switch and LED indices, so adding containers under them
    // fills titleSwitch and titleLed.
    Parameter power (5, "FilterOn", 0, 1, 1, Bool);
    ParameterUI activity (6, "FilterActivity", 1);
    // Item 9 and its alternate 10 get no container, so colouring is expected to skip that cell.
    Section section ({ LayoutGroup ({ LayoutItem (1, { 2 }, 1, 0, 1), LayoutItem (9, { 10 }, 1, 0, 1) }, 1),
                       LayoutGroup ({ LayoutItem (3, {}, 1, 0, 1) }, 1) },
                     "s", colour, 5, 6, false, true);
    ProbeContainer main, alternate, other;
    ProbeSwitch titleSwitch (power);
    ProbeLed titleLed (activity);
    section.addContainer (1, &main);
    section.addContainer (2, &alternate);
    section.addContainer (3, &other);
    section.addContainer (5, &titleSwitch);
    section.addContainer (6, &titleLed);
    // Alternates stay visible until applyColourAndVisibility hides them.
    EXPECT_TRUE (alternate.isVisible());
    EXPECT_EQ (section.titleSwitch, &titleSwitch);
    EXPECT_EQ (section.titleLed, &titleLed);

    section.applyColourAndVisibility();

    EXPECT_FALSE (alternate.isVisible());
    EXPECT_TRUE (main.isVisible());
    for (auto* c : { &main, &alternate, &other })
    {
        EXPECT_EQ (c->accentColour, colour);
        // The alternate is coloured even though it is hidden, and no widget is coloured twice.
        EXPECT_EQ (c->colourCalls, 1);
    }
    EXPECT_EQ (titleSwitch.accentColour, colour);
    EXPECT_EQ (titleSwitch.colourCalls, 1);
    EXPECT_EQ (titleLed.colourCalls, 1);

    // The title widgets lose their own title rows; the switch shows a power symbol, the LED flashes.
    EXPECT_FALSE (titleSwitch.showLabel);
    EXPECT_FALSE (titleLed.titleLabel.isVisible());
    EXPECT_FLOAT_EQ (titleLed.getLabelHeight(), 0.0f);
    EXPECT_TRUE (titleSwitch.lookAndFeel.powerIcon);
    EXPECT_TRUE (titleSwitch.lookAndFeel.drawIcon);
    EXPECT_TRUE (titleSwitch.lookAndFeel.onText.isEmpty());
    EXPECT_TRUE (titleSwitch.lookAndFeel.offText.isEmpty());
    EXPECT_TRUE (titleLed.view->decayMode);

    section.setBounds (0, 0, 300, 200);
    const int row = (int) section.titleHeight;
    // The switch is a square one title row high at the left of the content's top, and the LED is
    // the same square flush with the right edge, at 300 minus the title height.
    EXPECT_EQ (titleSwitch.getBounds(), R (0, section.contentArea.getY(), row, row));
    EXPECT_EQ (titleLed.getBounds(), R ((int) (300.0f - section.titleHeight), section.contentArea.getY(), row, row));

    // A section without cells still colours its title widgets, once.
    Section bare ({}, "s", colour, 5, 6, false, true);
    ProbeSwitch bareSwitch (power);
    ProbeLed bareLed (activity);
    bare.addContainer (5, &bareSwitch);
    bare.addContainer (6, &bareLed);
    bare.applyColourAndVisibility();
    EXPECT_EQ (bareSwitch.colourCalls, 1);
    EXPECT_EQ (bareLed.colourCalls, 1);
}

TEST (UiKitLayoutSection, BackgroundIsAWashOfTheColourInsideAOnePixelBorder)
{
    Section section ({}, "s", juce::Colour (0xffff0000), -1, -1, true, true);
    section.setBounds (0, 0, 100, 100);
    auto image = uitest::snapshotOf (section);
    // Row 0, row 99 and column 99 stay empty as the border; the wash fades from an alpha of about
    // 54 at row 1 to about 3 at row 97.
    EXPECT_EQ (image.getPixelAt (50, 0).getAlpha(), 0);
    EXPECT_NEAR (image.getPixelAt (50, 1).getAlpha(), 54, 2);
    EXPECT_NEAR (image.getPixelAt (50, 97).getAlpha(), 3, 2);
    EXPECT_EQ (image.getPixelAt (50, 99).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (99, 50).getAlpha(), 0);

    // Three pixels high: one row of wash.
    section.setBounds (0, 0, 100, 3);
    image = uitest::snapshotOf (section);
    EXPECT_GT (image.getPixelAt (50, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 2).getAlpha(), 0);

    section.drawBackground = false;
    section.setBounds (0, 0, 100, 100);
    image = uitest::snapshotOf (section);
    EXPECT_EQ (image.getPixelAt (50, 1).getAlpha(), 0);
}
