/*
 * Checks how a Parameter turns values into display text, and how value tables, choice lists and
 * sync rates map an index to text, clamping indices outside the list. It also checks how the
 * nearest table entry is found, and how a ParameterList rejects a bad id and reports values. Each
 * text case builds a fresh Parameter from one row of the table and compares getText with the
 * expected string. The list tests go through a small ParameterList subclass that declares no
 * special parameters.
 */
#include "processor/ParameterList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TextCase
{
    // A parameter kind such as Bool or Milliseconds, passed straight to the Parameter constructor.
    int kind;
    float minimum, maximum;
    // Flags for the constructor; only the hertz rate row sets one.
    std::initializer_list<int> flags;
    float value;
    const char* expected;
};

class TestList : public ParameterList
{
public:
    TestList() : ParameterList (4) {}
    std::vector<size_t> getSpecialParameters() override { return {}; }
};
} // namespace

TEST (ParameterText, NumberAndUnitWithoutSpace)
{
    // Rows pair neighbouring values to show where the text changes. Milliseconds below 1000 print
    // whole with ms, and 1000 or more print as seconds with one decimal. A rate of 8 prints as its
    // period, 1/8 s = 125ms, unless RateInHertz is set. Bool reads On from 0.5 up, and Float drops
    // the leading zero.
    const TextCase cases[] = {
        { Bool, 0, 1, {}, 0.4f, "Off" },
        { Bool, 0, 1, {}, 0.5f, "On" },
        { Bool, 0, 1, {}, 1.0f, "On" },
        { Milliseconds, 0, 4000, {}, 999.4f, "999ms" },
        { Milliseconds, 0, 4000, {}, 1000.0f, "1.0s" },
        { Milliseconds, 0, 4000, {}, 2500.0f, "2.5s" },
        { Rate, 0.25f, 20, {}, 8.0f, "125ms" },
        { Rate, 0.25f, 20, {}, 1.0f, "1.0s" },
        { Rate, 0.25f, 20, {}, 0.25f, "4.0s" },
        { Rate, 0.25f, 20, { RateInHertz }, 8.0f, "8.00Hz" },
        { Frequency, 1, 20000, {}, 5.0f, "5.0Hz" },
        { Frequency, 1, 20000, {}, 3500.0f, "3500Hz" },
        { Percent, 0, 100, {}, 50.0f, "50%" },
        { Decibels, -60, 12, {}, -3.0f, "-3dB" },
        { Seconds, 0, 10, {}, 2.3f, "2.3s" },
        { Degrees, 0, 360, {}, 90.0f, "90\xC2\xB0" },
        { Float, -0.95f, 0.95f, {}, 0.5f, ".50" },
        { Float, -0.95f, 0.95f, {}, -0.25f, "-.25" },
        { Float, -0.95f, 0.95f, {}, 0.0f, ".00" },
        { Semitones, -24, 24, {}, 7.0f, "7.0" },
    };

    for (const auto& c : cases)
    {
        // A default of 0.0 lies within every row's range; only the text conversion is under test.
        Parameter p (0, "P", c.minimum, c.maximum, 0.0f, c.kind, c.flags);
        EXPECT_EQ (p.getText (c.value), c.expected) << "kind " << c.kind << " value " << c.value;
    }
}

TEST (ParameterText, ValueTablesChoicesAndOutOfRangeIndicesClamp)
{
    ParameterRange table (0, 2, Int);
    table.values = { 0.5f, 1.0f, 2.0f };
    Parameter tabled (0, "T", table, 0);
    // With a value table, getText takes an index into values, so 0 shows 0.5 and the whole value
    // 2.0 shows no decimals.
    EXPECT_EQ (tabled.getText (0), "0.5");
    EXPECT_EQ (tabled.getText (2), "2");
    EXPECT_EQ (tabled.getText (7), "2") << "an index past the table is clamped, never thrown";

    ParameterRange choice (0, 1, Int);
    choice.choices = { "Absolute", "Relative" };
    Parameter chosen (1, "C", choice, 1);
    EXPECT_EQ (chosen.getText (1), "Relative");
    // Choices clamp at both ends: -3 gives the first entry and 40 the last.
    EXPECT_EQ (chosen.getText (-3), "Absolute");
    EXPECT_EQ (chosen.getText (40), "Relative");

    SyncRateParameter rates (2, "R", SyncRateRange ({ { 4, 1 }, { 1, 1 }, { 3, 16 }, { 0, 1 } }, 0, false), { 3, 16 });
    // The default {3, 16} is the third rate in the list, so the default value is its index, 2.
    EXPECT_EQ (rates.defaultValue, 2.0f);
    EXPECT_EQ (rates.getText (0), "4bars");
    EXPECT_EQ (rates.getText (1), "1bar");
    EXPECT_EQ (rates.getText (2), "3/16");
    EXPECT_EQ (rates.getText (3), "Off");
    EXPECT_EQ (rates.getText (99), "Off");
    EXPECT_EQ (rates.smoother->ramp, nullptr) << "mode 0 rates are never smoothed";
}

TEST (ParameterText, NearestValueIndexPrefersTheLowerIndexOnTies)
{
    ParameterRange table (0, 3, Int);
    table.values = { 1, 2, 4, 8 };
    Parameter p (0, "T", table, 0);
    // 3 lies 1 away from both 2 (index 1) and 4 (index 2), and the tie goes to index 1; 100 is
    // past the table, so the last index, 3, is nearest.
    EXPECT_EQ (p.nearestValueIndex (3, 0), 1);
    EXPECT_EQ (p.nearestValueIndex (100, 0), 3);
    EXPECT_EQ (p.nearestValueIndex (4, 2), 2);
}

TEST (ParameterListDeathTest, AnIdWithAColonStopsConstruction)
{
    // The colon in the id ends the process, which EXPECT_DEATH observes; the empty pattern accepts
    // any message.
    EXPECT_DEATH ({
        TestList list;
        list.addParameter (new Parameter (0, "Bad:Id", 0, 1, 0, Float));
    }, "");
}

TEST (ParameterList, UiEntriesReadZeroAndRampedEntriesReadTheirTarget)
{
    TestList list;
    list.addUIParameter (new ParameterUI (1, "Meter", 2));
    auto* p = new Parameter (0, "Gain", 0, 10, 0, Float);
    list.addParameter (p);

    // Index 1 holds a UI entry, which reads 0.
    EXPECT_EQ (list.getValue (1), 0.0f);
    p->smoother->ramp->setValue (7.0f, 1000, false);
    EXPECT_EQ (list.getValue (0), 7.0f) << "the target, not where the ramp has got to";
    // Only the Parameter is exposed to the host; the UI entry is not counted.
    EXPECT_EQ (list.hostParameters.size(), 1u);
}
