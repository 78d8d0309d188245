/*
 * Runs a table of builder codes against a parameter tree. Each case names a code, the tree index
 * of the main parameter, the indices of the extras and a check. A null check means the builder
 * must throw std::out_of_range. Each case gets a fresh tree and builder. A container that builds
 * is checked, then attached, laid out, refreshed and drawn.
 */
#include "support/UiTestSupport.h"
#include "support/ViewsParameterTree.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/CompressorViewContainer.h"
#include "ui/views/DoubleFilterContainer.h"
#include "ui/views/MultibandCompressorContainer.h"
#include "ui/views/TableWaveshaperViewContainer.h"
#include "ui/views/WaveshaperViewContainer.h"
#include "ui/views/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
using viewstest::ParameterTree;

// A UI-only entry with six display values followed by eight parameters of every filter role.
std::vector<ParameterTree::Entry> builderEntries()
{
    // Inserting at the front puts the filter entries at indices 1 to 8, which the case table
    // relies on.
    auto entries = viewstest::doubleFilterEntries();
    entries.insert (entries.begin(), { "Meter", 0, 0, 0, Float, 6 });
    return entries;
}

// main and extras are indices into the tree built from builderEntries.
struct Case
{
    unsigned code;
    size_t main;
    std::vector<size_t> extras;
    // Null when the builder must throw.
    std::function<void (UIContainer&, ParameterTree&)> check;
};
} // namespace

TEST (ViewsBuilderFurtherCodes, EachCodeMakesItsContainerOrThrowsWithoutItsExtras)
{
    // Cases with the same code differ only in their extras: a short list either builds a reduced
    // container or throws.
    const std::vector<Case> cases {
        { 12, 1, { 2, 3, 4, 5, 6, 7, 8 },
          [] (UIContainer& c, ParameterTree& p) {
              // Seven extras (2 to 8): the last four, 5 to 8, fill the second group in order as
              // frequency, resonance, gain and switch.
              auto& filter = dynamic_cast<DoubleFilterContainer&> (c);
              const auto& second = filter.view->groups[1].parameters;
              EXPECT_EQ (second.frequency, p.parameter (5));
              EXPECT_EQ (second.resonance, p.parameter (6));
              EXPECT_EQ (second.gain, p.parameter (7));
              EXPECT_EQ (second.filterSwitch, p.parameter (8));
              EXPECT_EQ (c.parameter, p.at (1));
          } },
        { 12, 1, {},
          [] (UIContainer& c, ParameterTree&) {
              // With no extras, code 12 still builds, and the second group is left without
              // parameters.
              EXPECT_EQ (dynamic_cast<DoubleFilterContainer&> (c).view->groups[1].parameters.frequency, nullptr);
          } },
        { 29, 0, { 1, 2 },
          [] (UIContainer& c, ParameterTree& p) {
              // Code 29 takes the UI entry at 0 as its main parameter and the two extras as first
              // and second parameter. With one extra or none, it throws.
              auto& compressor = dynamic_cast<CompressorViewContainer&> (c);
              EXPECT_EQ (compressor.firstParameter, p.parameter (1));
              EXPECT_EQ (compressor.secondParameter, p.parameter (2));
              EXPECT_TRUE (compressor.needsRefresh);
              EXPECT_EQ (c.parameter, p.at (0));
          } },
        { 29, 0, { 1 }, nullptr },
        { 29, 0, {}, nullptr },
        { 30, 0, { 1, 2, 3, 4, 5, 6 },
          [] (UIContainer& c, ParameterTree&) {
              // Six extras give three bands; with none the band list is empty.
              auto& bands = dynamic_cast<MultibandCompressorContainer&> (c).bands;
              ASSERT_EQ (bands.size(), 3u);
              EXPECT_EQ (bands[2]->name, "HIGH");
          } },
        { 30, 0, {}, [] (UIContainer& c, ParameterTree&) { EXPECT_TRUE (dynamic_cast<MultibandCompressorContainer&> (c).bands.empty()); } },
        { 21, 1, {},
          [] (UIContainer& c, ParameterTree& p) {
              // Code 21 builds without extras, with no vertical parameter and no refresh needed.
              auto& shaper = dynamic_cast<WaveshaperViewContainer&> (c);
              EXPECT_EQ (shaper.window.verticalParameter, nullptr);
              EXPECT_EQ (c.parameter, p.at (1));
              EXPECT_FALSE (c.needsRefresh);
          } },
        { 21, 1, { 2, 3 },
          [] (UIContainer& c, ParameterTree& p) {
              // Two extras give the vertical, then the horizontal parameter; one extra alone
              // throws.
              auto& shaper = dynamic_cast<WaveshaperViewContainer&> (c);
              EXPECT_EQ (shaper.window.verticalParameter, p.parameter (2));
              EXPECT_EQ (shaper.window.horizontalParameter, p.parameter (3));
          } },
        { 21, 1, { 2 }, nullptr },
        { 26, 1, { 2 },
          [] (UIContainer& c, ParameterTree& p) {
              // Code 26 needs exactly the one extra; without it, it throws.
              auto& wavetable = dynamic_cast<WavetableViewContainer&> (c);
              EXPECT_EQ (wavetable.extraParameter, p.parameter (2));
              EXPECT_TRUE (c.needsRefresh);
          } },
        { 26, 1, {}, nullptr },
        { 27, 1, { 2, 4 },
          [] (UIContainer& c, ParameterTree& p) {
              // The first extra becomes the extra parameter and the second the symmetry switch;
              // one extra alone throws.
              auto& table = dynamic_cast<TableWaveshaperViewContainer&> (c);
              EXPECT_EQ (table.extraParameter, p.parameter (2));
              EXPECT_EQ (table.symmetrySwitch.parameter, p.at (4));
          } },
        { 27, 1, { 2 }, nullptr },
    };

    // The scale metrics stay in place for every case in the loop.
    uitest::ScopedUIScaleMetrics metrics;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "code " << c.code << " with " << c.extras.size() << " extras");
        // A fresh tree per case, so that no case sees values or listeners left by an earlier one.
        ParameterTree parameters (builderEntries());
        std::vector<ParameterBase*> extras;
        for (size_t i : c.extras)
            extras.push_back (parameters.at (i));
        ViewContainerBuilder builder;
        if (c.check == nullptr)
        {
            // The inner catch checks the message and rethrows, so EXPECT_THROW still sees
            // std::out_of_range.
            EXPECT_THROW (
                {
                    try
                    {
                        std::unique_ptr<UIContainer> made (builder.createContainer (parameters.at (c.main), "title", c.code, extras, {}, {}));
                    }
                    catch (const std::out_of_range& e)
                    {
                        EXPECT_STREQ (e.what(), "invalid vector subscript");
                        throw;
                    }
                },
                std::out_of_range);
            continue;
        }
        std::unique_ptr<UIContainer> made (builder.createContainer (parameters.at (c.main), "title", c.code, extras, {}, {}));
        ASSERT_NE (made, nullptr);
        // The title is passed as "title" and comes back upper-cased.
        EXPECT_EQ (made->name, "TITLE");
        c.check (*made, parameters);
        // Bound, laid out, refreshed and drawn as the editor would.
        made->attach (parameters.tree);
        made->setBounds (0, 0, 240, 160);
        made->refresh();
        // The image is discarded; the call only makes the container paint.
        uitest::snapshotOf (*made);
    }
}
