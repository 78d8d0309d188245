#pragma once

#include "dsp/LinearRamp.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct ModulationDestinationCatalog;

// Converts count values in place, given the parameter's plain range.
using ValueMapping = std::function<void (float minimum, float maximum, float* values, size_t count)>;
// The text of an integer plain value.
using TextCallback = std::function<std::string (int index)>;

// Both the numeric kind of a parameter and its unit.
enum ParameterKind : int
{
    Float = 0,
    Int = 1,
    Bool = 2,
    Percent = 3,
    Seconds = 4,
    Milliseconds = 5,
    Degrees = 6,
    Rate = 7,
    Frequency = 8,
    Semitones = 9,
    Decibels = 10,
    Angle = 11,
};

enum ParameterFlags : int
{
    NoSmoothing = 0x2,
    LinearFrequencySmoothing = 0x4,
    RateInHertz = 0x10,
    StoreAsText = 0x20,
    RawDisplayValue = 0x80,
    AlwaysModulated = 0x100,
};

// A tempo rate: numerator / denominator bars.
struct SyncRate
{
    int numerator;
    int denominator;
};

// The descriptor from which a Parameter is built.
struct ParameterRange
{
    ParameterRange (float minimum, float maximum, int kind, std::initializer_list<int> flags = {}, float scale = 1.0f);

    float minimum;
    float maximum;
    int kind;
    int flags = 0;
    float scale = 1.0f;
    std::vector<float> values;
    std::vector<std::string> choices;
    ModulationDestinationCatalog* destinations = nullptr;
    ValueMapping toValue;
    ValueMapping fromValue;
    TextCallback textCallback;
};

struct SyncRateRange : ParameterRange
{
    // mode 0: the engine gets the rate's index; mode 1: the engine gets the rate as a ratio, ramped.
    SyncRateRange (std::vector<SyncRate> rates, int mode, bool reverse);

    std::vector<SyncRate> rates;
    int mode;
};

class ParameterBase
{
public:
    ParameterBase (int index, std::string id, int displayValueCount);
    virtual ~ParameterBase() = default;

    const int index;
    const std::string id;
    const int displayValueCount;
};

// A UI-only entry: never a host parameter, never stored, never smoothed.
class ParameterUI : public ParameterBase
{
public:
    ParameterUI (int index, std::string id, int displayValueCount);
};

// The engine-side value of a parameter: a ramp for smoothed parameters, a held value otherwise.
struct ParameterSmoother
{
    std::unique_ptr<LinearRamp> ramp;
    std::atomic<float> value { 0.0f };
    bool roundToInteger = false;
};

class Parameter : public ParameterBase
{
public:
    Parameter (int index, std::string id, float minimum, float maximum, float defaultValue, int kind,
               std::initializer_list<int> flags = {}, float scale = 1.0f);
    Parameter (int index, std::string id, const ParameterRange& range, float defaultValue, int displayValueCount = 0);
    ~Parameter() override;

    // The text of a plain value: choice, callback, table entry or number with its unit.
    virtual std::string getText (float plainValue) const;

    // Index of the value-table entry nearest to an engine value; assumes a monotonic table.
    float nearestValueIndex (float engineValue, float hint) const;

    bool hasFlag (int flag) const noexcept { return (flags & flag) != 0; }
    bool isSyncRate() const noexcept { return syncRates != nullptr; }

    float minimum;
    float maximum;
    float defaultValue;
    int kind;
    int flags;
    float scale = 1.0f;
    std::vector<float> values;
    std::vector<std::string> choices;
    std::atomic<float> valueIndex { 0.0f };
    ModulationDestinationCatalog* destinations = nullptr;
    ValueMapping toValue;
    ValueMapping fromValue;
    TextCallback textCallback;
    std::unique_ptr<ParameterSmoother> smoother;

    // Set by SyncRateParameter; the rate list its plain values index.
    const std::vector<SyncRate>* syncRates = nullptr;

protected:
    void makeSmoother (bool roundToInteger);
    std::string formatNumber (float v, int decimals) const;
};

class SyncRateParameter : public Parameter
{
public:
    SyncRateParameter (int index, std::string id, const SyncRateRange& range, SyncRate defaultRate);

    std::string getText (float plainValue) const override;

    // The rate at a plain value, with the index clamped to the list.
    const SyncRate& rateAt (float plainValue) const noexcept;

    const std::vector<SyncRate> rates;
};

// Rounds halves away from zero, as every index computation of the parameters does.
int roundToIndex (float v) noexcept;
