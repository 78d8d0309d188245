/*
 * Checks the kit's size metrics and its UI font. With no editor height set, every size is 1, the
 * half stroke is 0.5 and the double margin is 2. With a reference and a current editor height set
 * through the scoped helper, the font, stroke and margin follow the current height down to their
 * floors. The tests also check that the helper puts the shared current height back, that the UI
 * font is one shared typeface whose copies keep their own heights, and that makeDisplayName turns
 * ids into upper-case captions.
 */
#include "support/UiTestSupport.h"
#include "ui/kit/UIContainer.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"

#include <gtest/gtest.h>

namespace
{
struct MetricsCase
{
    const char* what;
    // Only the current height enters the expected values below; every case uses the same reference
    // of 590.
    float referenceHeight;
    float currentHeight;
    float fontHeight;
    // Expected stroke, or its floor of 1 once the scaled value drops below 1.
    float strokeWidth;
    // Expected double margin, or its floor of 2 in the tiny case.
    float doubleMargin;
};

// Every size of the kit at an editor's reference height 590 (header 35, page selector 25 and
// keyboard 50 units of 590 / 360), at full size and shrunk until the floors hold.
const MetricsCase metricsCases[] = {
    { "reference 590 at scale 1", 590.0f, 590.0f, 250.0f / 360.0f * 20.0f * 590.0f / 360.0f,
      250.0f / 360.0f * 1.5f * 590.0f / 360.0f, 2.0f * 250.0f / 360.0f * 2.2f * 590.0f / 360.0f },
    { "half height halves the font, floors the stroke", 590.0f, 295.0f, 250.0f / 360.0f * 20.0f * 295.0f / 360.0f, 1.0f,
      2.0f * 250.0f / 360.0f * 2.2f * 295.0f / 360.0f },
    { "tiny editor: stroke 1, double margin 2", 590.0f, 100.0f, 250.0f / 360.0f * 20.0f * 100.0f / 360.0f, 1.0f, 2.0f },
};
} // namespace

TEST (UiKitMetrics, BeforeAnyEditorEverySizeIsOne)
{
    // The default-constructed helper gives the state before any editor has set a height.
    uitest::ScopedUIScaleMetrics metrics;
    EXPECT_FLOAT_EQ (getUIFont().getHeight(), 1.0f);
    EXPECT_FLOAT_EQ (UIScaleMetrics::strokeWidth(), 1.0f);
    EXPECT_FLOAT_EQ (UIScaleMetrics::halfStrokeWidth(), 0.5f);
    EXPECT_FLOAT_EQ (UIScaleMetrics::doubleMargin(), 2.0f);
}

TEST (UiKitMetrics, SizesFollowTheEditorHeightWithFloors)
{
    // Half height: the stroke 250/360 × 1.5 × 295/360 ≈ 0.85 falls under 1 and is expected at the
    // floor, while the font 250/360 × 20 × 295/360 ≈ 11.38 has no floor.
    for (const auto& c : metricsCases)
    {
        SCOPED_TRACE (c.what);
        uitest::ScopedUIScaleMetrics metrics (c.referenceHeight, c.currentHeight);
        EXPECT_NEAR (getUIFont().getHeight(), c.fontHeight, 1.0e-3f);
        EXPECT_NEAR (UIScaleMetrics::strokeWidth(), c.strokeWidth, 1.0e-4f);
        EXPECT_NEAR (UIScaleMetrics::halfStrokeWidth(), 0.5f * c.strokeWidth, 1.0e-4f);
        EXPECT_NEAR (UIScaleMetrics::doubleMargin(), c.doubleMargin, 1.0e-4f);
    }
    // Absolute numbers for the first case, independent of the table's formulas: 250/360 × 20 ×
    // 590/360 ≈ 22.76, the 1.5 factor gives ≈ 1.71 and 2 × 2.2 gives ≈ 5.01.
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    EXPECT_NEAR (getUIFont().getHeight(), 22.76f, 0.01f);
    EXPECT_NEAR (UIScaleMetrics::strokeWidth(), 1.71f, 0.01f);
    EXPECT_NEAR (UIScaleMetrics::doubleMargin(), 5.01f, 0.01f);
}

TEST (UiKitMetrics, MetricsAreRestoredAfterATest)
{
    // currentHeight is a public static shared by every test, so the scope must restore whatever
    // value it found.
    const float before = UIScaleMetrics::currentHeight;
    {
        uitest::ScopedUIScaleMetrics metrics (590.0f, 420.0f);
        EXPECT_EQ (UIScaleMetrics::currentHeight, 420.0f);
    }
    EXPECT_EQ (UIScaleMetrics::currentHeight, before);
}

TEST (UiKitFont, TheUITypefaceIsTheEmbeddedOswaldLight)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    auto font = getUIFont();
    EXPECT_EQ (font.getTypefaceName(), "Oswald");
    EXPECT_EQ (font.getTypefaceStyle(), "Light");
    // A font asked for at another height still points at the same typeface object.
    EXPECT_EQ (font.getTypefacePtr(), getUIFontWithHeight (9.0f).getTypefacePtr()) << "parsed once, shared by every copy";

    // A copy's height is its own; the fixed-height font ignores the editor's size.
    auto other = getUIFont();
    other.setHeight (50.0f);
    EXPECT_NEAR (getUIFont().getHeight(), 22.76f, 0.01f);
    // Writes the shared static directly; the scoped helper from this test restores it at the end.
    UIScaleMetrics::currentHeight = 295.0f;
    EXPECT_FLOAT_EQ (getUIFontWithHeight (12.0f).getHeight(), 12.0f);

    // The glyphs are Oswald's, not a fallback: a narrow condensed face.
    EXPECT_LT (getUIFontWithHeight (100.0f).getStringWidthFloat ("MMMMMMMMMM"), 700.0f);
    EXPECT_GT (getUIFontWithHeight (100.0f).getStringWidthFloat ("MMMMMMMMMM"), 300.0f);
}

TEST (UiKitDisplayName, IdsBecomeUpperCaseCaptions)
{
    const std::pair<const char*, const char*> cases[] = {
        { "FilterCutoff", "FILTER CUTOFF" },
        { "", "" },
        { "ABC", "A B C" },
        { "Lfo1Amount2", "LFO1 AMOUNT2" },
        { "x", "X" },
    };
    // Each capital starts a new word ("ABC" gives "A B C"), while digits stay with the letters
    // before them ("Lfo1Amount2" gives "LFO1 AMOUNT2").
    for (const auto& [id, caption] : cases)
        EXPECT_EQ (makeDisplayName (id), caption) << id;
}
