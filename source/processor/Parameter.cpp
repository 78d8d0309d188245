/*
 * Builds parameters from ranges and turns plain values into display text. Every index-like value
 * passes through roundToIndex and clampIndex, so out-of-range, huge or non-finite input lands on 0
 * or on the first or last entry. Each constructor creates the engine smoother last, from the final
 * kind, flags and value table, and SyncRateParameter rebuilds it after changing them. getText
 * tries choices first, then the text callback, then the value table, and only then the unit of the
 * kind.
 */
#include "Parameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

// Non-finite input gives 0, and clamping to ±2e9 keeps lround within int. Halves round away from
// zero: 2.5 gives 3 and -2.5 gives -3.
int roundToIndex (float v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    return (int) std::lround (std::clamp (v, -2.0e9f, 2.0e9f));
}

namespace
{
int orFlags (std::initializer_list<int> flags)
{
    int result = 0;
    for (auto f : flags)
        result |= f;
    return result;
}

// Fixed-point text in the C locale whatever locale the host has set.
std::string fixed (float v, int decimals)
{
    char text[64];
    auto [end, ec] = std::to_chars (text, text + sizeof (text), v, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::isnan (v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return std::string (text, end);
}

// Callers pass a non-empty size. With size 4, an index of 7 gives 3 and -2 gives 0.
size_t clampIndex (int i, size_t size)
{
    return (size_t) std::clamp (i, 0, (int) size - 1);
}
} // namespace

ParameterRange::ParameterRange (float min, float max, int k, std::initializer_list<int> f, float s)
    : minimum (min), maximum (max), kind (k), flags (orFlags (f)), scale (s)
{
}

// Reversing happens before the ratios are computed, so values[k] always matches rates[k]. A rate
// of 1/4 bar gives 0.25. The plain range is 0 to count - 1, one step per rate.
SyncRateRange::SyncRateRange (std::vector<SyncRate> r, int m, bool reverse)
    : ParameterRange (0.0f, (float) r.size() - 1.0f, ParameterKind::Int), rates (std::move (r)), mode (m)
{
    if (reverse)
        std::reverse (rates.begin(), rates.end());
    for (const auto& rate : rates)
        values.push_back ((float) rate.numerator / (float) rate.denominator);
}

ParameterBase::ParameterBase (int i, std::string name, int count) : index (i), id (std::move (name)), displayValueCount (count) {}

ParameterUI::ParameterUI (int i, std::string name, int count) : ParameterBase (i, std::move (name), count) {}

Parameter::Parameter (int i, std::string name, float min, float max, float def, int k, std::initializer_list<int> f, float s)
    : ParameterBase (i, std::move (name), 0), minimum (min), maximum (max), defaultValue (def), kind (k), flags (orFlags (f)), scale (s)
{
    // The smoother of an Int parameter rounds to integers.
    makeSmoother (kind == ParameterKind::Int);
}

Parameter::Parameter (int i, std::string name, const ParameterRange& range, float def, int count)
    : ParameterBase (i, std::move (name), count),
      minimum (range.minimum),
      maximum (range.maximum),
      defaultValue (def),
      kind (range.kind),
      flags (range.flags),
      scale (range.scale),
      values (range.values),
      choices (range.choices),
      destinations (range.destinations),
      toValue (range.toValue),
      fromValue (range.fromValue),
      textCallback (range.textCallback)
{
    // An Int parameter with a value table is not rounded by its smoother.
    makeSmoother (kind == ParameterKind::Int && values.empty());
}

Parameter::~Parameter() = default;

// Replaces any existing smoother. With NoSmoothing there is no ramp, and getValue then reads the
// held value.
void Parameter::makeSmoother (bool roundToInteger)
{
    smoother = std::make_unique<ParameterSmoother>();
    smoother->roundToInteger = roundToInteger;
    if (! hasFlag (NoSmoothing))
        smoother->ramp = std::make_unique<LinearRamp> (0.0f);
}

std::string Parameter::formatNumber (float v, int decimals) const
{
    // When both bounds lie inside (-1, 1), the decimals argument is ignored: two decimals and no
    // leading zero, so 0.25 shows as .25 and -0.5 as -.50.
    if (std::fabs (minimum) < 1.0f && std::fabs (maximum) < 1.0f)
    {
        auto text = fixed (v, 2);
        const auto zero = text.find ("0.");
        if (zero == 0 || (zero == 1 && text[0] == '-'))
            text.erase (zero, 1);
        return text;
    }
    return fixed (v, decimals);
}

std::string Parameter::getText (float v) const
{
    const int i = roundToIndex (v);

    // The index is clamped, so 9.7 on a three-entry list shows the last choice.
    if (! choices.empty())
        return choices[clampIndex (i, choices.size())];

    if (textCallback)
        return textCallback (i);

    if (! values.empty())
    {
        // The value is formatted with six decimals and its trailing zeros are then trimmed: 0.25
        // becomes 0.250000 and then 0.25, and 2 becomes 2.000000, then 2., then 2.
        auto text = formatNumber (values[clampIndex (i, values.size())], 6);
        if (text.find ('.') != std::string::npos)
        {
            text.erase (text.find_last_not_of ('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text;
    }

    switch (kind)
    {
        case ParameterKind::Int:
            return formatNumber (v, 0);
        case ParameterKind::Bool:
            // Only an index of exactly 1 reads On. 0.6 rounds to 1, while 2 shows Off.
            return i == 1 ? "On" : "Off";
        case ParameterKind::Percent:
            return formatNumber (v, 0) + "%";
        case ParameterKind::Seconds:
            return formatNumber (v, 1) + "s";
        case ParameterKind::Milliseconds:
            // 1500 shows as 1.5s and 250 as 250ms.
            return v < 1000.0f ? formatNumber (v, 0) + "ms" : formatNumber (v / 1000.0f, 1) + "s";
        case ParameterKind::Degrees:
            return formatNumber (v, 0) + "\xC2\xB0";
        case ParameterKind::Rate:
        {
            if (hasFlag (RateInHertz))
                return formatNumber (v, 2) + "Hz";
            // Without RateInHertz the value is shown as a period: 4 gives 250ms, and 0.5 gives
            // 2000 ms, shown as 2.0s.
            const float period = 1000.0f / v;
            return period < 1000.0f ? formatNumber (period, 0) + "ms" : formatNumber (period / 1000.0f, 1) + "s";
        }
        case ParameterKind::Frequency:
            // 440 shows as 440Hz and 5 as 5.0Hz.
            return formatNumber (v, std::fabs (v) >= 10.0f ? 0 : 1) + "Hz";
        case ParameterKind::Decibels:
            return formatNumber (v, 0) + "dB";
        case ParameterKind::Float:
        case ParameterKind::Semitones:
        case ParameterKind::Angle:
        default:
            return formatNumber (v, 1);
    }
}

float Parameter::nearestValueIndex (float x, float hint) const
{
    if (values.empty())
        return 0.0f;

    // The hint is tried first, so an unchanged value costs one comparison.
    const auto h = clampIndex (roundToIndex (hint), values.size());
    if (values[h] == x)
        return (float) h;

    size_t best = 0;
    float bestDistance = std::fabs (x - values[0]);
    // Scans upward while the distance keeps shrinking and stops at the first step where it does
    // not, which finds the nearest entry only in a monotonic table. With {0.25, 0.5, 1, 2} and
    // 0.9, the distances 0.65, 0.4, 0.1 and 1.1 stop the scan at index 2. On a tie the earlier
    // entry is kept.
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float d = std::fabs (x - values[i]);
        if (d == 0.0f)
            return (float) i;
        if (i > 0 && ! (d < bestDistance))
            break;
        best = i;
        bestDistance = d;
    }
    return (float) best;
}

// The base is built with a default of 0, and only an exact numerator and denominator match moves
// it, so 2/4 does not find 1/2.
SyncRateParameter::SyncRateParameter (int i, std::string name, const SyncRateRange& range, SyncRate defaultRate)
    : Parameter (i, std::move (name), range, 0.0f, 0), rates (range.rates)
{
    // Points at this object's own copy of the rates.
    syncRates = &rates;
    defaultValue = 0.0f;
    for (size_t k = 0; k < rates.size(); ++k)
    {
        if (rates[k].numerator == defaultRate.numerator && rates[k].denominator == defaultRate.denominator)
        {
            defaultValue = (float) k;
            break;
        }
    }

    // In mode 0 the value table is dropped and NoSmoothing is set before the smoother is rebuilt,
    // so the engine holds a rounded index with no ramp. Mode 1 keeps the ratio table and an
    // unrounded smoother, which ramps unless the range's flags include NoSmoothing.
    if (range.mode == 0)
    {
        flags |= NoSmoothing;
        values.clear();
        makeSmoother (true);
    }
    else
    {
        values = range.values;
        makeSmoother (false);
    }
}

const SyncRate& SyncRateParameter::rateAt (float v) const noexcept
{
    // The list must be non-empty. 5.4 reads entry 5, and anything past the end reads the last
    // entry.
    return rates[clampIndex (roundToIndex (v), rates.size())];
}

std::string SyncRateParameter::getText (float v) const
{
    const auto& r = rateAt (v);
    // 0/x reads Off, 1/1 reads 1bar, 4/1 reads 4bars, and 3/16 reads 3/16.
    if (r.numerator == 0)
        return "Off";
    if (r.denominator == 1)
        return r.numerator == 1 ? "1bar" : std::to_string (r.numerator) + "bars";
    return std::to_string (r.numerator) + "/" + std::to_string (r.denominator);
}
