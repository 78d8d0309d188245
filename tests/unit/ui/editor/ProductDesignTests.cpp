/*
 * Checks that QuillmoorDesign describes the product's layout as intended, and that QuillmoorEditor
 * lays out and colours its controls from that design. The first four tests read a bare design: its
 * pages and section shares, the cells in each column, the control descriptions keyed by parameter
 * index, and that every described index sits in exactly one cell. The last two build a processor
 * and an editor under scoped UI scale metrics and a ScopedDisplayWidth, so pixel bounds stay
 * fixed. They then check container bounds, visibility and colours. sectionsOf and findSection are
 * the only ways the tests reach sections.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/ScopedDisplayWidth.h"
#include "support/UiTestSupport.h"
#include "ui/editor/QuillmoorDesign.h"
#include "ui/editor/QuillmoorEditor.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ParameterIds;

namespace
{
// Returns the section pointer of every item in page.items, in the same order, so a position in the
// result matches a position in the page's item list.
std::vector<Section*> sectionsOf (const Page& page)
{
    std::vector<Section*> sections;
    for (const auto& item : page.items)
        sections.push_back (item.section);
    return sections;
}

// Calls createPages on every lookup and returns the section at the given position on the first
// page with that name. It returns nullptr when no page has the name, and at() throws
// std::out_of_range when the position is past the page's items. The first test expects createPages
// to return the same pages on each call, so repeated lookups see one set of sections.
Section* findSection (QuillmoorDesign& design, const std::string& pageName, size_t position)
{
    for (auto* page : design.createPages())
        if (page->name == pageName)
            return page->items.at (position).section;
    return nullptr;
}
} // namespace

TEST (ProductDesign, SixPagesOfTitledColouredSectionsWithTheirShares)
{
    // One expected section: its title, its share of the page width, its colour as an ARGB literal,
    // whether its title row is hidden, and the exact width of each of its columns.
    struct SectionRow
    {
        std::string title;
        float share;
        juce::uint32 colour;
        bool titleHidden;
        std::vector<float> columnWidths;
    };
    struct PageRow
    {
        std::string name;
        std::vector<SectionRow> sections;
    };
    // Expected pages in display order, each with its sections in order. Shares are relative per
    // page: on SAMPLE, 2 + 9 + 2 = 13 units, which the placement test later spreads over 1300
    // pixels.
    const std::vector<PageRow> expected {
        { "GENERAL",
          { { "VOLUME", 1.0f, 0xff54bd61, false, { 1 } },
            { "VOICES", 2.0f, 0xffffa600, false, { 1, 1 } },
            { "MOD. WHEEL", 1.5f, 0xffffcc00, false, { 1, 1 } },
            { "SLIDE", 1.5f, 0xffff6759, false, { 1, 1 } },
            { "PRESSURE", 1.5f, 0xff977be4, false, { 1, 1 } },
            { "ARPEGGIATOR", 3.0f, 0xff00b8f8, false, { 1, 1, 1 } } } },
        { "SAMPLE",
          { { "RECORD", 2.0f, 0xffd3d3d3, true, { 1 } },
            { "SAMPLE", 9.0f, 0xff00b8f8, true, { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
            { "MODE", 2.0f, 0xffffa600, true, { 1, 1 } } } },
        { "FILTER/ADSR",
          { { "DRIVE", 2.0f, 0xffff6759, false, { 1, 1 } },
            { "FILTER", 4.0f, 0xff00b8f8, false, { 1, 3 } },
            { "ADSR", 3.5f, 0xffffa600, false, { 1 } } } },
        { "MODULATION",
          { { "LFO 1", 10.0f, 0xff54bd61, false, { 1, 3, 3, 3 } },
            { "LFO 2", 10.0f, 0xff00b8f8, false, { 1, 3, 3, 3 } },
            { "ASSIGNABLE EG", 12.0f, 0xffffa600, false, { 1, 1, 1, 1 } } } },
        { "MOTION",
          { { "", 2.0f, 0xff2ac3f9, false, { 1, 1 } },
            { "MOTION SEQUENCER", 6.0f, 0xff00b8f8, false, { 1 } },
            { "", 2.0f, 0xff0099ce, false, { 1, 1 } } } },
        { "FXs", { { "DELAY", 1.0f, 0xffffcc00, false, { 1, 1, 1 } }, { "REVERB", 1.0f, 0xff00b8f8, false, { 1, 1, 1, 1 } } } },
    };

    QuillmoorDesign design;
    const auto pages = design.createPages();
    // Compares the two returned vectors element by element, so the pages must be the same objects,
    // not just equal copies.
    EXPECT_EQ (design.createPages(), pages) << "the same pages on every call";
    // ASSERT rather than EXPECT, because the loop below indexes expected[p] and would read past
    // its end if the counts differed.
    ASSERT_EQ (pages.size(), expected.size());
    for (size_t p = 0; p < pages.size(); ++p)
    {
        SCOPED_TRACE (expected[p].name);
        EXPECT_EQ (pages[p]->name, expected[p].name);
        ASSERT_EQ (pages[p]->items.size(), expected[p].sections.size());
        for (size_t s = 0; s < pages[p]->items.size(); ++s)
        {
            const auto& item = pages[p]->items[s];
            const auto& row = expected[p].sections[s];
            SCOPED_TRACE (row.title);
            EXPECT_EQ (item.section->title, row.title);
            // A hidden title keeps its name in title but leaves the label text empty, as the three
            // SAMPLE sections expect.
            EXPECT_EQ (item.section->titleLabel.getText().toStdString(), row.titleHidden ? "" : row.title);
            // Every item takes one row at anchor 0 with unit height, so width alone decides how a
            // page splits.
            EXPECT_FLOAT_EQ (item.width, row.share);
            EXPECT_EQ (item.anchorIndex, 0);
            EXPECT_EQ (item.row, 0);
            EXPECT_FLOAT_EQ (item.height, 1.0f);
            EXPECT_EQ (item.section->colour, juce::Colour (row.colour));
            EXPECT_EQ (item.section->hideTitle, row.titleHidden);
            EXPECT_TRUE (item.section->drawBackground);
            // Both indices are expected at -1 for every section on every page.
            EXPECT_EQ (item.section->switchIndex, -1);
            EXPECT_EQ (item.section->ledIndex, -1);
            std::vector<float> widths;
            // -1 marks that no column has been summed yet, so the first column sets the reference
            // total and each later column must match it. MOD. WHEEL: column 0 is 1 + 1 + 1 = 3,
            // and column 1 is (1 height + 1 space) + 1 = 3.
            float units = -1.0f;
            for (const auto& column : item.section->columns)
            {
                widths.push_back (column.width);
                float sum = 0.0f;
                for (const auto& cell : column.items)
                    sum += cell.height + cell.spaceAbove;
                // Every column of a section reaches its bottom.
                if (units >= 0.0f)
                {
                    EXPECT_FLOAT_EQ (sum, units);
                }
                units = sum;
            }
            // Widths are compared as floats for exact equality, so the expected table holds
            // whole-number values only.
            EXPECT_EQ (widths, row.columnWidths);
        }
    }

    // Rule counts are pinned. Comparing two getEnableRules calls requires that repeated calls
    // yield equal rule lists.
    EXPECT_EQ (design.getEnableRules().size(), 14u);
    EXPECT_EQ (design.getSwitchRules().size(), 6u);
    EXPECT_EQ (design.getEnableRules(), design.getEnableRules());
    // Base editor size in pixels and the allowed scale range.
    EXPECT_EQ (design.width, 1400);
    EXPECT_EQ (design.height, 590);
    EXPECT_FLOAT_EQ (design.minScale, 0.5f);
    EXPECT_FLOAT_EQ (design.maxScale, 1.2f);
    EXPECT_TRUE (design.usesPresetPacks());
    ASSERT_NE (design.getMakerLogo(), nullptr);
    ASSERT_NE (design.getProductLogo(), nullptr);
    // Both logos must parse as XML elements whose root tag is svg.
    EXPECT_TRUE (design.getMakerLogo()->hasTagName ("svg"));
    EXPECT_TRUE (design.getProductLogo()->hasTagName ("svg"));
    // Vector comparison, so order matters: the list ends with Orchestral and Choir after Sequence,
    // not in alphabetical order.
    EXPECT_EQ (design.getPresetCategories(), (std::vector<juce::String> { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Keys",
                                                                          "Lead", "Mpe", "Pads", "Sequence", "Orchestral", "Choir" }));
}

TEST (ProductDesign, TheCellsOfEverySection)
{
    // Each cell as {index, height, spaceAbove, widthFactor, alternate or -1}, column by column.
    struct Cell
    {
        // Only index is required, and aggregate initialisation fills the rest in declaration
        // order. { Peak, 2 } means height 2. { ArpeggiatorFreeRate, 1, 0, 1, ArpeggiatorSyncRate }
        // keeps the defaults but names an alternate.
        int index;
        float height = 1.0f, space = 0.0f, widthFactor = 1.0f;
        int alternate = -1;
    };
    using Columns = std::vector<std::vector<Cell>>;
    // Keyed by page name and section position rather than title, because two MOTION sections have
    // empty titles. Column totals must agree, for example in SAMPLE section 1: column 0 is 7 + 1.5
    // + 1.5 = 10, and every other column is 3 height + 7 space = 10.
    const std::vector<std::pair<std::pair<std::string, size_t>, Columns>> expected {
        { { "GENERAL", 0 }, { { { Peak, 2 }, { Volume } } } },
        { { "GENERAL", 1 }, { { { PolyMode }, { VibratoSpeed }, { PitchBend } }, { { Retrigger }, { VibratoAmount }, { Glide } } } },
        { { "GENERAL", 2 },
          { { { ModWheelCurve, 1, 0, 2 }, { ModWheelDestination1 }, { ModWheelDestination2 } }, { { ModWheelAmount1, 1, 1 }, { ModWheelAmount2 } } } },
        { { "GENERAL", 3 }, { { { SlideCurve, 1, 0, 2 }, { SlideDestination1 }, { SlideDestination2 } }, { { SlideAmount1, 1, 1 }, { SlideAmount2 } } } },
        { { "GENERAL", 4 },
          { { { PressureCurve, 1, 0, 2 }, { PressureDestination1 }, { PressureDestination2 } }, { { PressureAmount1, 1, 1 }, { PressureAmount2 } } } },
        { { "GENERAL", 5 },
          { { { ArpeggiatorState }, { ArpeggiatorSyncMode }, { ArpeggiatorFreeRate, 1, 0, 1, ArpeggiatorSyncRate } },
            { { ArpeggiatorPlayMode, 3 } },
            { { ArpeggiatorOctaveRange }, { ArpeggiatorGate }, { ArpeggiatorRepeat } } } },
        { { "SAMPLE", 0 }, { { { Record, 7 }, { RecordingSource, 3 } } } },
        { { "SAMPLE", 1 },
          { { { Sample, 7, 0, 9 }, { LoadSample, 1.5f }, { CropSample, 1.5f } },
            { { Reverse, 3, 7 } }, { { SampleGain, 3, 7 } }, { { Octave, 3, 7 } }, { { Tune, 3, 7 } }, { { Fine, 3, 7 } },
            { { SampleStart, 3, 7 } }, { { SampleEnd, 3, 7 } }, { { LoopStart, 3, 7 } } } },
        { { "SAMPLE", 2 },
          { { { SamplerMode, 1, 0, 2 }, { LoopMode, 3, 0, 1, CloudWindow }, { GranularSpeed, 3, 0, 1, CloudRate }, { CloudPosition, 3 } },
            { { LoopCrossfade, 3, 1, 1, GrainSize }, { InnerTurbulence, 3 }, { VolumeSpread, 3 } } } },
        { { "FILTER/ADSR", 0 }, { { { PreFilterState }, { PreFilterDrive, 2 } }, { { PreFilterShape }, { PreFilterStrength }, { PreFilterBlend } } } },
        { { "FILTER/ADSR", 1 }, { { { FilterState }, { FilterKeyboard }, { FilterEnvelope } }, { { FilterCutoff, 2.4f }, { FilterType, 0.6f } } } },
        { { "FILTER/ADSR", 2 }, { { { AmpAttack }, { FilterAttack } } } },
        { { "MODULATION", 0 },
          { { { Lfo1Meter, 3 } },
            { { Lfo1Waveform, 2 }, { Lfo1SyncOffset } },
            { { Lfo1SyncMode }, { Lfo1Destination1 }, { Lfo1Destination2 } },
            { { Lfo1FreeRate, 1, 0, 1, Lfo1SyncRate }, { Lfo1Amount1 }, { Lfo1Amount2 } } } },
        { { "MODULATION", 1 },
          { { { Lfo2Meter, 3 } },
            { { Lfo2Waveform, 2 }, { Lfo2SyncOffset } },
            { { Lfo2SyncMode }, { Lfo2Destination1 }, { Lfo2Destination2 } },
            { { Lfo2FreeRate, 1, 0, 1, Lfo2SyncRate }, { Lfo2Amount1 }, { Lfo2Amount2 } } } },
        { { "MODULATION", 2 },
          { { { EnvelopeAttack, 2, 0, 4 }, { EnvelopeDestination1 } },
            { { EnvelopeAmount1, 1, 2 } },
            { { EnvelopeDestination2, 1, 2 } },
            { { EnvelopeAmount2, 1, 2 } } } },
        { { "MOTION", 0 },
          { { { MotionSeqState }, { MotionSeqMode }, { MotionSeqTrigForSteps, 1, 0, 1, MotionSeqStepsPerBeat } },
            { { MotionSeqArpReset }, { MotionSeqDispatch }, { MotionSeqGridSnap } } } },
        { { "MOTION", 1 }, { { { MotionSeqStep01 } } } },
        { { "MOTION", 2 },
          { { { MotionSeqLength }, { MotionSeqDestination1 }, { MotionSeqDestination2 } },
            { { MotionSeqRandomness }, { MotionSeqAmount1 }, { MotionSeqAmount2 } } } },
        { { "FXs", 0 },
          { { { DelayState }, { DelayPingPong }, { DelayStereo } },
            { { DelaySyncMode }, { DelayLowPass }, { DelayHighPass } },
            { { DelayFreeTime, 1, 0, 1, DelaySyncTime }, { DelayFeedback }, { DelayMix } } } },
        { { "FXs", 1 },
          { { { ReverbState }, { ReverbLowCut }, { ReverbPreDelay } },
            { { ReverbRoomSize }, { ReverbModulationRate }, { ReverbModulationAmount } },
            { { ReverbShimmerPitch }, { ReverbShimmerDelayTime }, { ReverbShimmerAmount } },
            { { ReverbLength }, { ReverbColor }, { ReverbMix } } } },
    };

    QuillmoorDesign design;
    for (const auto& [where, columns] : expected)
    {
        // findSection gives nullptr for an unknown page name. The ASSERT ends the test there
        // instead of dereferencing it.
        auto* section = findSection (design, where.first, where.second);
        ASSERT_NE (section, nullptr);
        SCOPED_TRACE (where.first + " " + std::to_string (where.second));
        ASSERT_EQ (section->columns.size(), columns.size());
        for (size_t c = 0; c < columns.size(); ++c)
        {
            // Cell counts are asserted per column before indexing, so a short column stops the
            // test instead of reading out of range.
            ASSERT_EQ (section->columns[c].items.size(), columns[c].size()) << "column " << c;
            for (size_t k = 0; k < columns[c].size(); ++k)
            {
                const auto& cell = section->columns[c].items[k];
                const auto& want = columns[c][k];
                SCOPED_TRACE (want.index);
                EXPECT_EQ (cell.parameterIndex, want.index);
                EXPECT_FLOAT_EQ (cell.height, want.height);
                EXPECT_FLOAT_EQ (cell.spaceAbove, want.space);
                EXPECT_FLOAT_EQ (cell.widthFactor, want.widthFactor);
                // A single alternate becomes a one-element vector and -1 becomes an empty one, so
                // no cell may carry two alternates.
                EXPECT_EQ (cell.alternateIndices, want.alternate < 0 ? std::vector<int> {} : std::vector<int> { want.alternate });
            }
        }
    }
}

TEST (ProductDesign, OneHundredAndTwentySevenDescriptionsWithTheirLabelsCodesExtrasOptionsAndConnectors)
{
    struct Row
    {
        // A parameter index with its expected label and uiType code. The label may be empty, as
        // for Sample and SamplerMode.
        int index;
        std::string label;
        int code;
    };
    const std::vector<Row> rows {
        { Volume, "VOLUME", 2 }, { Peak, "PEAK", 14 }, { PitchBend, "PITCH BEND", 2 },
        { Glide, "GLIDE", 2 }, { SampleGain, "GAIN", 2 }, { PolyMode, "POLY", 4 },
        { Retrigger, "RETRIGGER", 4 }, { VibratoSpeed, "VIBRATO", 2 }, { VibratoAmount, "AMOUNT", 2 },
        { ArpeggiatorState, "STATE", 4 }, { ArpeggiatorSyncMode, "MODE", 13 }, { ArpeggiatorSyncRate, "RATE", 2 },
        { ArpeggiatorFreeRate, "RATE", 2 }, { ArpeggiatorPlayMode, "MODE", 13 }, { ArpeggiatorOctaveRange, "OCTAVE", 2 },
        { ArpeggiatorGate, "GATE", 2 }, { ArpeggiatorRepeat, "REPEAT", 2 }, { RecordingSource, "Source", 13 },
        { Record, "Record", 4 }, { Octave, "OCTAVE", 2 }, { Fine, "FINE", 2 },
        { Tune, "TUNE", 2 }, { ModWheelDestination1, "DESTINATION", 16 }, { ModWheelAmount1, "AMOUNT", 2 },
        { ModWheelDestination2, "DESTINATION", 16 }, { ModWheelAmount2, "AMOUNT", 2 }, { PressureDestination1, "DESTINATION", 16 },
        { PressureAmount1, "AMOUNT", 2 }, { PressureDestination2, "DESTINATION", 16 }, { PressureAmount2, "AMOUNT", 2 },
        { SlideDestination1, "DESTINATION", 16 }, { SlideAmount1, "AMOUNT", 2 }, { SlideDestination2, "DESTINATION", 16 },
        { SlideAmount2, "AMOUNT", 2 }, { ModWheelCurve, "CURVE", 28 }, { PressureCurve, "CURVE", 28 },
        { SlideCurve, "CURVE", 28 }, { LoadSample, "LOAD", 7 }, { CropSample, "CROP", 7 },
        { Sample, "", 31 }, { SamplerMode, "", 13 }, { Reverse, "REVERSE", 4 },
        { SampleStart, "START", 2 }, { SampleEnd, "END", 2 }, { LoopMode, "LOOP MODE", 13 },
        { LoopStart, "LOOP START", 2 }, { LoopCrossfade, "CROSSFADE", 2 }, { GranularSpeed, "SPEED", 2 },
        { GrainSize, "GRAIN", 2 }, { InnerTurbulence, "TURBULENCE", 2 }, { VolumeSpread, "SPREAD", 2 },
        { CloudPosition, "POSITION", 2 }, { CloudWindow, "WINDOW", 2 }, { CloudRate, "RATE", 2 },
        { AmpAttack, "AMPLITUDE", 24 }, { PreFilterState, "STATE", 4 }, { PreFilterShape, "SHAPE", 16 },
        { PreFilterDrive, "DRIVE", 0 }, { PreFilterStrength, "STRENGTH", 2 }, { PreFilterBlend, "BLEND", 2 },
        { FilterState, "STATE", 4 }, { FilterType, "TYPE", 13 }, { FilterCutoff, "FILTER", 11 },
        { FilterEnvelope, "ENVELOPE", 2 }, { FilterKeyboard, "KEYBOARD", 2 }, { FilterAttack, "FILTER", 24 },
        { Lfo1SyncMode, "MODE", 13 }, { Lfo1SyncRate, "RATE", 2 }, { Lfo1SyncOffset, "OFFSET", 2 },
        { Lfo1FreeRate, "RATE", 2 }, { Lfo1Waveform, "SHAPE", 13 }, { Lfo1Meter, "METER", 14 },
        { Lfo1Destination1, "DESTINATION", 16 }, { Lfo1Amount1, "AMOUNT", 2 }, { Lfo1Destination2, "DESTINATION", 16 },
        { Lfo1Amount2, "AMOUNT", 2 }, { Lfo2SyncMode, "MODE", 13 }, { Lfo2SyncRate, "RATE", 2 },
        { Lfo2SyncOffset, "OFFSET", 2 }, { Lfo2FreeRate, "RATE", 2 }, { Lfo2Waveform, "SHAPE", 13 },
        { Lfo2Meter, "METER", 14 }, { Lfo2Destination1, "DESTINATION", 16 }, { Lfo2Amount1, "AMOUNT", 2 },
        { Lfo2Destination2, "DESTINATION", 16 }, { Lfo2Amount2, "AMOUNT", 2 }, { EnvelopeAttack, "EG", 24 },
        { EnvelopeDestination1, "DESTINATION", 16 }, { EnvelopeAmount1, "AMOUNT", 2 }, { EnvelopeDestination2, "DESTINATION", 16 },
        { EnvelopeAmount2, "AMOUNT", 2 }, { MotionSeqState, "STATE", 4 }, { MotionSeqMode, "MODE", 13 },
        { MotionSeqLength, "LENGTH", 2 }, { MotionSeqArpReset, "ARP RESET", 4 }, { MotionSeqDispatch, "DISPATCH", 13 },
        { MotionSeqGridSnap, "SNAP", 4 }, { MotionSeqStepsPerBeat, "STEPS", 2 }, { MotionSeqTrigForSteps, "STEPS", 2 },
        { MotionSeqRandomness, "RANDOMNESS", 2 }, { MotionSeqStep01, "Sequencer", 20 }, { MotionSeqDestination1, "DESTINATION 1", 16 },
        { MotionSeqAmount1, "AMOUNT 1", 2 }, { MotionSeqDestination2, "DESTINATION 2", 16 }, { MotionSeqAmount2, "AMOUNT 2", 2 },
        { DelayState, "STATE", 4 }, { DelayPingPong, "PING PONG", 4 }, { DelaySyncMode, "MODE", 13 },
        { DelayLowPass, "LOW PASS", 2 }, { DelayHighPass, "HIGH PASS", 2 }, { DelayStereo, "STEREO", 2 },
        { DelayFreeTime, "TIME", 2 }, { DelaySyncTime, "TIME", 2 }, { DelayFeedback, "FEEDBACK", 2 },
        { DelayMix, "MIX", 2 }, { ReverbState, "STATE", 4 }, { ReverbPreDelay, "PRE DELAY", 2 },
        { ReverbLowCut, "LOW CUT", 2 }, { ReverbLength, "LENGTH", 2 }, { ReverbColor, "COLOR", 2 },
        { ReverbMix, "MIX", 2 }, { ReverbRoomSize, "ROOM SIZE", 2 }, { ReverbModulationRate, "MOD. RATE", 2 },
        { ReverbModulationAmount, "MOD. AMOUNT", 2 }, { ReverbShimmerPitch, "SHIMMER PITCH", 2 }, { ReverbShimmerDelayTime, "SHIMMER DELAY TIME", 2 },
        { ReverbShimmerAmount, "SHIMMER AMOUNT", 2 },
    };

    QuillmoorDesign design;
    const auto d = design.createControlDescriptions();
    // The first check guards the table itself. Together with every row being found and the map
    // holding 127 entries, it means the descriptions hold no index outside the table, given that
    // the rows' indices are distinct.
    ASSERT_EQ (rows.size(), 127u);
    EXPECT_EQ (d.size(), 127u);
    for (const auto& row : rows)
    {
        const auto found = d.find (row.index);
        ASSERT_NE (found, d.end()) << row.index;
        EXPECT_EQ (found->second.label, row.label) << row.index;
        EXPECT_EQ (found->second.uiType, row.code) << row.index;
        // Descriptions come back with no option colours and opaque black. The last test expects
        // design.controls to carry the section colour once an editor exists.
        EXPECT_TRUE (found->second.optionColours.empty()) << row.index;
        EXPECT_EQ (found->second.colour, juce::Colour (0xff000000)) << row.index;
    }

    // Histogram of uiType codes across all descriptions. The expected counts sum to 1 + 71 + 13 +
    // 2 + 1 + 13 + 3 + 15 + 1 + 3 + 3 + 1 = 127.
    std::map<int, int> perCode;
    for (const auto& [index, description] : d)
        ++perCode[description.uiType];
    EXPECT_EQ (perCode, (std::map<int, int> { { 0, 1 }, { 2, 71 }, { 4, 13 }, { 7, 2 }, { 11, 1 }, { 13, 13 }, { 14, 3 }, { 16, 15 },
                                              { 20, 1 }, { 24, 3 }, { 28, 3 }, { 31, 1 } }));

    // Scans indices 0 to 159. The undescribed ones must be the 17 named indices plus the 16 from
    // MotionSeqStep02 through MotionSeqCurrentStep, which gives the 33 asserted below.
    std::set<int> undescribed;
    for (int i = 0; i < 160; ++i)
        if (d.count (i) == 0)
            undescribed.insert (i);
    std::set<int> expectedUndescribed { Velocity, VelocityFilterLevel, SlideMode, ModWheelFeedback, PressureFeedback, SlideFeedback,
                                        AmpDecay, AmpSustain, AmpRelease, FilterResonance, FilterDecay, FilterSustain, FilterRelease,
                                        EnvelopeDecay, EnvelopeSustain, EnvelopeRelease, EnvelopeVelocity };
    for (int step = MotionSeqStep02; step <= MotionSeqCurrentStep; ++step)
        expectedUndescribed.insert (step);
    EXPECT_EQ (undescribed, expectedUndescribed);
    EXPECT_EQ (undescribed.size(), 33u);

    // Steps 02 to 16 ride on step 01, so MotionSeqCurrentStep is left out: it is neither described
    // nor an extra.
    std::vector<int> laterSteps;
    for (int step = MotionSeqStep02; step <= MotionSeqStep16; ++step)
        laterSteps.push_back (step);
    // Descriptions absent from this map must have empty extras. Every undescribed index except
    // MotionSeqCurrentStep appears here as an extra of some described control. The Sample extras
    // are themselves described and placed controls.
    const std::map<int, std::vector<int>> extras {
        { Sample, { Reverse, SampleGain, SampleStart, SampleEnd, LoopStart, SamplerMode, LoopMode, LoopCrossfade } },
        { AmpAttack, { AmpDecay, AmpSustain, AmpRelease, Velocity } },
        { FilterAttack, { FilterDecay, FilterSustain, FilterRelease, VelocityFilterLevel } },
        { EnvelopeAttack, { EnvelopeDecay, EnvelopeSustain, EnvelopeRelease, EnvelopeVelocity } },
        { ModWheelCurve, { ModWheelFeedback } },
        { PressureCurve, { PressureFeedback } },
        { SlideCurve, { SlideFeedback, SlideMode } },
        { FilterCutoff, { FilterResonance } },
        { MotionSeqStep01, laterSteps },
    };
    for (const auto& [index, description] : d)
    {
        const auto want = extras.find (index);
        EXPECT_EQ (description.extraParameterIndices, want != extras.end() ? want->second : std::vector<int> {}) << index;
    }

    // Option names are compared in order, and every description not listed must have none. For
    // ArpeggiatorSyncMode, option 0 is Free.
    const std::map<int, std::vector<std::string>> options {
        { ArpeggiatorSyncMode, { "Free", "Sync", "Beat" } },
        { ArpeggiatorPlayMode, { "Normal", "Up", "Down", "Up & Down", "Random" } },
        { RecordingSource, { "INPUT", "RESAMPLE" } },
        { SamplerMode, { "Normal", "Granular", "Cloud" } },
        { LoopMode, { "forward", "forward/forward", "forward/backward" } },
        { PreFilterShape, { "Hard", "Soft", "Fold", "Tan H" } },
        { FilterType, { "lowpass", "hipass", "bandpass", "notch" } },
        { Lfo1SyncMode, { "Free", "Beat", "Trig" } },
        { Lfo1Waveform, { "sin", "tri", "saw", "isaw", "sqr", "rand" } },
        { Lfo2SyncMode, { "Free", "Beat", "Trig" } },
        { Lfo2Waveform, { "sin", "tri", "saw", "isaw", "sqr", "rand" } },
        { MotionSeqMode, { "Trig", "Beat" } },
        { MotionSeqDispatch, { "Global", "Notes" } },
        { DelaySyncMode, { "Free", "Sync" } },
    };
    for (const auto& [index, description] : d)
    {
        const auto want = options.find (index);
        EXPECT_EQ (description.optionNames, want != options.end() ? want->second : std::vector<std::string> {}) << index;
    }

    // Each destination list joins the amount knob after it; the vibrato pair is joined the same way.
    std::set<std::pair<int, int>> joined { { VibratoSpeed, VibratoAmount } };
    // The pairs are built as destination + 1, so each listed destination's amount must be the next
    // parameter index.
    for (int destination : { ModWheelDestination1, ModWheelDestination2, PressureDestination1, PressureDestination2, SlideDestination1,
                             SlideDestination2, Lfo1Destination1, Lfo1Destination2, Lfo2Destination1, Lfo2Destination2,
                             EnvelopeDestination1, EnvelopeDestination2, MotionSeqDestination1, MotionSeqDestination2 })
        joined.insert ({ destination, destination + 1 });
    // 14 destinations plus the vibrato pair. A smaller set would mean a destination was listed
    // twice.
    EXPECT_EQ (joined.size(), 15u);
    for (const auto& [index, description] : d)
    {
        // connectors is { left, right }: right when this index starts a joined pair, left when it
        // ends one. ModWheelDestination1 expects { false, true } and ModWheelAmount1 expects {
        // true, false }; an unjoined control expects { false, false }.
        const bool right = joined.count ({ index, index + 1 }) > 0;
        const bool left = joined.count ({ index - 1, index }) > 0;
        EXPECT_EQ (description.connectors, (std::vector<bool> { left, right })) << index;
    }
}

TEST (ProductDesign, EveryDescribedIndexIsPlacedExactlyOnceAndNothingElseIs)
{
    QuillmoorDesign design;
    const auto d = design.createControlDescriptions();
    // Counts how often each index is returned by any section on any page. A count above 1 would
    // mean the index sits in two places.
    std::map<int, int> placements;
    for (auto* page : design.createPages())
        for (auto* section : sectionsOf (*page))
            for (int index : section->getParameterIndices())
                ++placements[index];

    std::set<int> placed;
    for (const auto& [index, count] : placements)
    {
        EXPECT_EQ (count, 1) << index;
        placed.insert (index);
    }
    std::set<int> described;
    for (const auto& [index, description] : d)
        described.insert (index);
    // Alternates such as ArpeggiatorSyncRate have no cell of their own but are described.
    // getParameterIndices must therefore report them for the placed and described sets to match,
    // while extras such as later steps must not appear.
    EXPECT_EQ (placed, described);
    // MotionSeqCurrentStep is undescribed and must stay out of every section.
    EXPECT_EQ (placements.count (MotionSeqCurrentStep), 0u);
}

TEST (ProductDesign, SamplePageAndVoicesSectionPlacement)
{
    // Scale metrics and display width are pinned for the whole test, so the pixel bounds below do
    // not depend on the machine.
    uitest::ScopedUIScaleMetrics metrics;
    ScopedDisplayWidth noDisplay;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);
    // The editor owns this design, and its pages hold the sections whose bounds are checked here.
    auto& design = *editor.design;

    // Pages share their width by the sections' shares.
    auto* samplePage = design.pages.at (1);
    // 1300 pixels over 2 + 9 + 2 = 13 units is 100 pixels per unit, giving widths 200, 900 and 200
    // at x 0, 200 and 1100.
    samplePage->setBounds (0, 0, 1300, 300);
    const auto sections = sectionsOf (*samplePage);
    EXPECT_EQ (sections[0]->getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    EXPECT_EQ (sections[1]->getBounds(), juce::Rectangle<int> (200, 0, 900, 300));
    EXPECT_EQ (sections[2]->getBounds(), juce::Rectangle<int> (1100, 0, 200, 300));

    // A content rectangle at (4, 2) of 192 x 106 under a title row 26.4 high.
    uitest::ScopedUIScaleMetrics sectionMetrics;
    // These values are set after the pages were built. Bounds are recomputed on the next
    // setBounds, so only sections resized from here on use them.
    UIScaleMetrics::margin = 2.0f;
    UIScaleMetrics::fontUnit = 16.0f;
    auto* voices = design.pages.at (0)->items.at (1).section;
    voices->setBounds (0, 0, 200, 110);
    // On a 200 x 110 section, the content is inset 4 on the left and right and 2 on the top and
    // bottom.
    ASSERT_EQ (voices->contentArea, juce::Rectangle<int> (4, 2, 192, 106));
    ASSERT_NEAR (voices->titleHeight, 26.4f, 1e-4f);
    // Content starts at y 2, and 2 + 26.4 = 28.4 shows as 28. The first of two columns starts at x
    // 4 and the second at 4 + 96 = 100. The rows that follow land at 54 and 81.
    EXPECT_EQ (editor.containers.at (PolyMode)->getBounds(), juce::Rectangle<int> (4, 28, 97, 27));
    EXPECT_EQ (editor.containers.at (VibratoSpeed)->getBounds(), juce::Rectangle<int> (4, 54, 97, 27));
    EXPECT_EQ (editor.containers.at (PitchBend)->getBounds(), juce::Rectangle<int> (4, 81, 97, 27));
    EXPECT_EQ (editor.containers.at (Retrigger)->getBounds(), juce::Rectangle<int> (100, 28, 97, 27));
    // Containers are reparented into the section that holds their cell.
    EXPECT_EQ (editor.containers.at (PolyMode)->getParentComponent(), voices);

    // The first amount of a controller starts one unit down, level with the first destination.
    auto* modWheel = design.pages.at (0)->items.at (2).section;
    // ModWheelAmount1 has one unit of space above it, which matches the curve cell heading column
    // 0. That puts it level with ModWheelDestination1, in the column to its right.
    modWheel->setBounds (0, 0, 150, 110);
    EXPECT_EQ (editor.containers.at (ModWheelAmount1)->getY(), editor.containers.at (ModWheelDestination1)->getY());
    EXPECT_GT (editor.containers.at (ModWheelAmount1)->getX(), editor.containers.at (ModWheelDestination1)->getX());

    // Untitled sections of the MOTION page keep their title row; those of the SAMPLE page have none.
    auto* motion = design.pages.at (4);
    // The untitled MOTION sections have hideTitle false, so they keep a title row as tall as the
    // titled sequencer section's.
    motion->setBounds (0, 0, 1000, 300);
    const auto motionSections = sectionsOf (*motion);
    EXPECT_GT (motionSections[0]->titleHeight, 0.0f);
    EXPECT_FLOAT_EQ (motionSections[0]->titleHeight, motionSections[1]->titleHeight);
    // MotionSeqState's top is the content top plus the title height, truncated by the int cast.
    EXPECT_EQ (editor.containers.at (MotionSeqState)->getY(),
               (int) ((float) motionSections[0]->contentArea.getY() + motionSections[1]->titleHeight));
    // Lays the SAMPLE sections out again under the margin and font unit set above. Their hidden
    // titles give zero title height and an invisible label, so Record starts right at the content
    // top.
    samplePage->resized();
    EXPECT_FLOAT_EQ (sections[0]->titleHeight, 0.0f);
    EXPECT_FALSE (sections[0]->titleLabel.isVisible());
    EXPECT_EQ (editor.containers.at (Record)->getY(), sections[0]->contentArea.getY());

    // Alternates share their cell; the switch rule shows one of them.
    auto* arpeggiator = design.pages.at (0)->items.at (5).section;
    // ArpeggiatorFreeRate and its alternate ArpeggiatorSyncRate share one cell. Exactly one of the
    // two may be visible at a time.
    arpeggiator->setBounds (0, 0, 300, 110);
    auto& freeRate = *editor.containers.at (ArpeggiatorFreeRate);
    auto& syncRate = *editor.containers.at (ArpeggiatorSyncRate);
    EXPECT_EQ (freeRate.getBounds(), syncRate.getBounds());
    EXPECT_NE (freeRate.isVisible(), syncRate.isVisible());
    // Sync rate shows when the raw sync mode value is at least 1, that is, any option past Free.
    EXPECT_EQ (syncRate.isVisible(), processor.valueTreeState->getRawParameterValue ("ArpeggiatorSyncMode")->load() >= 1.0f);
}

TEST (ProductDesign, TheEditorMakesAContainerForEveryCodeItKnowsAndColoursItsSection)
{
    ScopedDisplayWidth noDisplay;
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    QuillmoorEditor editor (processor);
    auto& design = *editor.design;

    // Codes whose views are not part of this build make no container, so their cells stay empty.
    const std::set<int> viewCodes { 11, 20, 24, 28, 31 };
    std::set<int> expected;
    // The descriptions come from the editor's own design instance, so they match the controls it
    // laid out.
    for (const auto& [index, description] : design.createControlDescriptions())
        if (viewCodes.count (description.uiType) == 0)
            expected.insert (index);
    std::set<int> made;
    for (const auto& [index, container] : editor.containers)
        made.insert (index);
    for (int index : expected)
        EXPECT_EQ (made.count (index), 1u) << index;
    for (int index : made)
        EXPECT_TRUE (expected.count (index) == 1 || viewCodes.count (design.controls[index].uiType) == 1) << index;

    for (auto* page : design.pages)
        for (auto* section : sectionsOf (*page))
            for (int index : section->getParameterIndices())
            {
                const auto found = editor.containers.find (index);
                // Indices without a container have empty cells, so there is nothing to check for
                // them.
                if (found == editor.containers.end())
                    continue;
                EXPECT_EQ (found->second->getParentComponent(), section) << index;
                // The product editor gives the sample positions their cursors' colours; an envelope
                // passes the colour to its sliders and keeps its own.
                const bool ownColour = index == ParameterIds::SampleStart || index == ParameterIds::SampleEnd
                                       || index == ParameterIds::LoopStart || design.controls[index].uiType == 24;
                if (! ownColour)
                {
                    EXPECT_EQ (found->second->accentColour, section->colour) << index;
                }
                // Every placed index with a container must carry its section's colour in
                // design.controls, unlike the opaque black that createControlDescriptions returns.
                EXPECT_EQ (design.controls[index].colour, section->colour) << index;
            }
}
