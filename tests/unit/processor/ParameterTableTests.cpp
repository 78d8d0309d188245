/*
 * Checks the kernel's parameter list against a full copy of the parameter table. For each of the
 * 160 index constants it compares id, kind, range, default, scale, flags, mapping, text source,
 * display value count and buffering. Further tests cover the host order of the 150 host entries,
 * the buffered, special and random-exclusion index lists, and the texts that need the rate and
 * destination tables. They also check the four value mappings, both with worked numbers and over
 * whole blocks, and the per-source modulation destination catalogues. kTable and the tables after
 * it hold the expected values, and small helpers turn a row's Map, Txt and Buf columns into checks
 * on a live Parameter. A change to a parameter must be made in both places, or
 * EveryEntryMatchesTheTable fails on that row.
 */
#include "processor/BufferedParameters.h"
#include "processor/ModulationDestinations.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorParameterList.h"
#include "processor/ValueMappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace P = ParameterIds;

// A kind value outside the real kinds. It marks rows that exist only for the UI: they have an
// index and an entry but no Parameter, and their value reads 0.
constexpr int UiOnly = -1;
// Selects which pair of ValueMappings functions a row's toValue and fromValue must hold. None
// means both must be empty.
enum class Map { None, Square, Cube, Frequency, BipolarCube };
// Selects the text check expectTexts runs: Destinations0 to Destinations4 name catalogue sources 0
// to 4, and RatesA to RatesC the three rate tables below.
enum class Txt { None, Destinations0, Destinations1, Destinations2, Destinations3, Destinations4, RatesA, RatesB, RatesC, SlideMode, StepsPerBeat };
// Says whether the index appears in kBufferedParameters and, if it does, whether perVoice is true
// (Voice) or false (Shared).
enum class Buf { None, Voice, Shared };

// One row per parameter index, in index order. Row i must hold index i, so rows may not be
// reordered, skipped or inserted out of place.
struct Row
{
    int index;
    const char* id;
    // A parameter kind constant, or UiOnly.
    int kind;
    // These are the values the entry stores. A default may lie outside the range, such as
    // ReverbPreDelay's 8 against a minimum of 10, and the host parameter then clamps it.
    float minimum, maximum, defaultValue, scale;
    // Compared whole with the entry's flags; only the NoSmoothing bit is read here, and it decides
    // whether the smoother has a ramp.
    int flags;
    Map mapping;
    Txt text;
    // Expected displayValueCount of the entry; UI-only rows carry one too, e.g. 2 for Peak.
    int displayValues;
    Buf buffer;
};

// The parameter table as the product defines it, one row per index.
//  index                       id                        kind          min       max    default scale  flags mapping           text                disp buffer
const Row kTable[] = {
    { P::Volume,                 "Volume",                 Decibels,     -60,      12,    0,     1,      0,    Map::Square,      Txt::None,          0, Buf::None },
    { P::Peak,                   "Peak",                   UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          2, Buf::None },
    { P::PitchBend,              "PitchBend",              Int,          1,        12,    2,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Glide,                  "Glide",                  Milliseconds, 0,        4000,  0,     1,      0,    Map::Cube,        Txt::None,          0, Buf::None },
    { P::SampleGain,             "SampleGain",             Decibels,     -24,      24,    0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::PolyMode,               "PolyMode",               Bool,         0,        1,     1,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Retrigger,              "Retrigger",              Bool,         0,        1,     1,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::VibratoSpeed,           "VibratoSpeed",           Rate,         0.25f,    20,    8,     1,      0,    Map::Square,      Txt::None,          1, Buf::Voice },
    { P::VibratoAmount,          "VibratoAmount",          Percent,      0,        100,   0,     0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::ArpeggiatorState,       "ArpeggiatorState",       Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorSyncMode,    "ArpeggiatorSyncMode",    Int,          0,        2,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorSyncRate,    "ArpeggiatorSyncRate",    Int,          0,        15,    3,     1,      0,    Map::None,        Txt::RatesA,        0, Buf::None },
    { P::ArpeggiatorFreeRate,    "ArpeggiatorFreeRate",    Milliseconds, 20,       4000,  250,   1,      0,    Map::Cube,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorPlayMode,    "ArpeggiatorPlayMode",    Int,          0,        4,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorOctaveRange, "ArpeggiatorOctaveRange", Int,          0,        5,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorGate,        "ArpeggiatorGate",        Percent,      0,        100,   50,    1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ArpeggiatorRepeat,      "ArpeggiatorRepeat",      Int,          1,        8,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::RecordingSource,        "RecordingSource",        Int,          0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Record,                 "Record",                 Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Octave,                 "Octave",                 Int,          -2,       2,     0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Fine,                   "Fine",                   Percent,      -50,      50,    0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Tune,                   "Tune",                   Int,          -12,      12,    0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Velocity,               "Velocity",               Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::VelocityFilterLevel,    "VelocityFilterLevel",    Percent,      0,        100,   100,   1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ModWheelDestination1,   "ModWheelDestination1",   Int,          0,        61,    5,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::ModWheelAmount1,        "ModWheelAmount1",        Percent,      -100,     100,   100,   1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::ModWheelDestination2,   "ModWheelDestination2",   Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::ModWheelAmount2,        "ModWheelAmount2",        Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::PressureDestination1,   "PressureDestination1",   Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::PressureAmount1,        "PressureAmount1",        Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::PressureDestination2,   "PressureDestination2",   Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::PressureAmount2,        "PressureAmount2",        Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::SlideDestination1,      "SlideDestination1",      Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::SlideAmount1,           "SlideAmount1",           Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::SlideDestination2,      "SlideDestination2",      Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations4, 0, Buf::None },
    { P::SlideAmount2,           "SlideAmount2",           Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::ModWheelCurve,          "ModWheelCurve",          Float,        -0.95f,   0.95f, 0,     1,      0x2,  Map::None,        Txt::None,          1, Buf::None },
    { P::PressureCurve,          "PressureCurve",          Float,        -0.95f,   0.95f, 0,     1,      0x2,  Map::None,        Txt::None,          1, Buf::None },
    { P::SlideCurve,             "SlideCurve",             Float,        -0.95f,   0.95f, 0,     1,      0x2,  Map::None,        Txt::None,          1, Buf::None },
    { P::SlideMode,              "SlideMode",              Int,          0,        1,     1,     1,      0x22, Map::None,        Txt::SlideMode,     0, Buf::None },
    { P::ModWheelFeedback,       "ModWheelFeedback",       UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::PressureFeedback,       "PressureFeedback",       UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::SlideFeedback,          "SlideFeedback",          UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::LoadSample,             "LoadSample",             UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::CropSample,             "CropSample",             UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::Sample,                 "Sample",                 UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::SamplerMode,            "SamplerMode",            Int,          0,        2,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Reverse,                "Reverse",                Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::SampleStart,            "SampleStart",            Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::SampleEnd,              "SampleEnd",              Percent,      0,        100,   100,   1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::LoopMode,               "LoopMode",               Int,          0,        2,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::LoopStart,              "LoopStart",              Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::LoopCrossfade,          "LoopCrossfade",          Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::GranularSpeed,          "GranularSpeed",          Float,        -4,       4,     1,     1,      0,    Map::BipolarCube, Txt::None,          1, Buf::Voice },
    { P::GrainSize,              "GrainSize",              Milliseconds, 4,        500,   200,   1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::InnerTurbulence,        "InnerTurbulence",        Percent,      0,        100,   0,     0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::VolumeSpread,           "VolumeSpread",           Percent,      0,        100,   0,     0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::CloudPosition,          "CloudPosition",          Percent,      0,        100,   50,    0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::CloudWindow,            "CloudWindow",            Percent,      0,        100,   20,    0.005f, 0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::CloudRate,              "CloudRate",              Rate,         0.03125f, 8,     0.25f, 1,      0,    Map::Square,      Txt::None,          1, Buf::Voice },
    { P::AmpAttack,              "AmpAttack",              Milliseconds, 2,        16000, 2,     1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::AmpDecay,               "AmpDecay",               Milliseconds, 2,        16000, 100,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::AmpSustain,             "AmpSustain",             Float,        0,        1,     0.85f, 1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::AmpRelease,             "AmpRelease",             Milliseconds, 2,        16000, 500,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::PreFilterState,         "PreFilterState",         Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::PreFilterShape,         "PreFilterShape",         Int,          0,        3,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::PreFilterDrive,         "PreFilterDrive",         Decibels,     0,        36,    0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::PreFilterStrength,      "PreFilterStrength",      Percent,      0,        100,   25,    0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::PreFilterBlend,         "PreFilterBlend",         Percent,      0,        100,   100,   1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::FilterState,            "FilterState",            Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::FilterType,             "FilterType",             Int,          0,        3,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::FilterCutoff,           "FilterCutoff",           Frequency,    20,       20000, 3500,  1,      0x80, Map::Frequency,   Txt::None,          1, Buf::Voice },
    { P::FilterResonance,        "FilterResonance",        Decibels,     -24,      24,    -3,    1,      0x80, Map::None,        Txt::None,          1, Buf::Voice },
    { P::FilterEnvelope,         "FilterEnvelope",         Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::FilterKeyboard,         "FilterKeyboard",         Percent,      0,        100,   0,     0.01f,  0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::FilterAttack,           "FilterAttack",           Milliseconds, 2,        16000, 2,     1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::FilterDecay,            "FilterDecay",            Milliseconds, 2,        16000, 100,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::FilterSustain,          "FilterSustain",          Float,        0,        1,     0.85f, 1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::FilterRelease,          "FilterRelease",          Milliseconds, 2,        16000, 500,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::Lfo1SyncMode,           "Lfo1SyncMode",           Int,          0,        2,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo1SyncRate,           "Lfo1SyncRate",           Int,          0,        14,    3,     1,      0x2,  Map::None,        Txt::RatesB,        0, Buf::None },
    { P::Lfo1SyncOffset,         "Lfo1SyncOffset",         Percent,      0,        100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo1FreeRate,           "Lfo1FreeRate",           Rate,         0.0625f,  40,    1,     1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::Lfo1Waveform,           "Lfo1Waveform",           Int,          0,        5,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo1Meter,              "Lfo1Meter",              UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::Lfo1Destination1,       "Lfo1Destination1",       Int,          0,        49,    0,     1,      0x2,  Map::None,        Txt::Destinations0, 0, Buf::None },
    { P::Lfo1Amount1,            "Lfo1Amount1",            Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Lfo1Destination2,       "Lfo1Destination2",       Int,          0,        49,    0,     1,      0x2,  Map::None,        Txt::Destinations0, 0, Buf::None },
    { P::Lfo1Amount2,            "Lfo1Amount2",            Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Lfo2SyncMode,           "Lfo2SyncMode",           Int,          0,        2,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo2SyncRate,           "Lfo2SyncRate",           Int,          0,        14,    3,     1,      0x2,  Map::None,        Txt::RatesB,        0, Buf::None },
    { P::Lfo2SyncOffset,         "Lfo2SyncOffset",         Percent,      0,        100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo2FreeRate,           "Lfo2FreeRate",           Rate,         0.0625f,  40,    1,     1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::Lfo2Waveform,           "Lfo2Waveform",           Int,          0,        5,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::Lfo2Meter,              "Lfo2Meter",              UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::Lfo2Destination1,       "Lfo2Destination1",       Int,          0,        52,    0,     1,      0x2,  Map::None,        Txt::Destinations1, 0, Buf::None },
    { P::Lfo2Amount1,            "Lfo2Amount1",            Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::Lfo2Destination2,       "Lfo2Destination2",       Int,          0,        52,    0,     1,      0x2,  Map::None,        Txt::Destinations1, 0, Buf::None },
    { P::Lfo2Amount2,            "Lfo2Amount2",            Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeAttack,         "EnvelopeAttack",         Milliseconds, 2,        16000, 2,     1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeDecay,          "EnvelopeDecay",          Milliseconds, 2,        16000, 100,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeSustain,        "EnvelopeSustain",        Float,        0,        1,     0.85f, 1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeRelease,        "EnvelopeRelease",        Milliseconds, 2,        16000, 500,   1,      0,    Map::Cube,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeVelocity,       "EnvelopeVelocity",       Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::EnvelopeDestination1,   "EnvelopeDestination1",   Int,          0,        55,    0,     1,      0x2,  Map::None,        Txt::Destinations2, 0, Buf::None },
    { P::EnvelopeAmount1,        "EnvelopeAmount1",        Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::EnvelopeDestination2,   "EnvelopeDestination2",   Int,          0,        55,    0,     1,      0x2,  Map::None,        Txt::Destinations2, 0, Buf::None },
    { P::EnvelopeAmount2,        "EnvelopeAmount2",        Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Voice },
    { P::MotionSeqState,         "MotionSeqState",         Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqMode,          "MotionSeqMode",          Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqLength,        "MotionSeqLength",        Int,          1,        16,    16,    1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqArpReset,      "MotionSeqArpReset",      Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqDispatch,      "MotionSeqDispatch",      Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqGridSnap,      "MotionSeqGridSnap",      Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStepsPerBeat,  "MotionSeqStepsPerBeat",  Int,          0,        4,     2,     1,      0,    Map::None,        Txt::StepsPerBeat,  0, Buf::None },
    { P::MotionSeqTrigForSteps,  "MotionSeqTrigForSteps",  Int,          1,        16,    1,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqRandomness,    "MotionSeqRandomness",    Percent,      0,        100,   0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep01,        "MotionSeqStep01",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep02,        "MotionSeqStep02",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep03,        "MotionSeqStep03",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep04,        "MotionSeqStep04",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep05,        "MotionSeqStep05",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep06,        "MotionSeqStep06",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep07,        "MotionSeqStep07",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep08,        "MotionSeqStep08",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep09,        "MotionSeqStep09",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep10,        "MotionSeqStep10",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep11,        "MotionSeqStep11",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep12,        "MotionSeqStep12",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep13,        "MotionSeqStep13",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep14,        "MotionSeqStep14",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep15,        "MotionSeqStep15",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqStep16,        "MotionSeqStep16",        Float,        0,        1,     0.5f,  1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqCurrentStep,   "MotionSeqCurrentStep",   UiOnly,       0,        0,     0,     0,      0,    Map::None,        Txt::None,          1, Buf::None },
    { P::MotionSeqDestination1,  "MotionSeqDestination1",  Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations3, 0, Buf::None },
    { P::MotionSeqAmount1,       "MotionSeqAmount1",       Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::MotionSeqDestination2,  "MotionSeqDestination2",  Int,          0,        61,    0,     1,      0x2,  Map::None,        Txt::Destinations3, 0, Buf::None },
    { P::MotionSeqAmount2,       "MotionSeqAmount2",       Percent,      -100,     100,   0,     1,      0,    Map::None,        Txt::None,          0, Buf::None },
    { P::DelayState,             "DelayState",             Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::DelayPingPong,          "DelayPingPong",          Bool,         0,        1,     1,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::DelaySyncMode,          "DelaySyncMode",          Bool,         0,        1,     1,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::DelayLowPass,           "DelayLowPass",           Frequency,    20,       20000, 10000, 1,      0x4,  Map::Cube,        Txt::None,          1, Buf::Shared },
    { P::DelayHighPass,          "DelayHighPass",          Frequency,    20,       20000, 200,   1,      0x4,  Map::Cube,        Txt::None,          1, Buf::Shared },
    { P::DelayStereo,            "DelayStereo",            Percent,      -100,     100,   100,   0.01f,  0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::DelayFreeTime,          "DelayFreeTime",          Milliseconds, 10,       2000,  250,   1,      0,    Map::Square,      Txt::None,          1, Buf::Shared },
    { P::DelaySyncTime,          "DelaySyncTime",          Int,          0,        12,    6,     1,      0x2,  Map::None,        Txt::RatesC,        0, Buf::None },
    { P::DelayFeedback,          "DelayFeedback",          Percent,      0,        100,   20,    0.01f,  0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::DelayMix,               "DelayMix",               Percent,      0,        100,   50,    1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbState,            "ReverbState",            Bool,         0,        1,     0,     1,      0x2,  Map::None,        Txt::None,          0, Buf::None },
    { P::ReverbPreDelay,         "ReverbPreDelay",         Milliseconds, 10,       200,   8,     1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbLowCut,           "ReverbLowCut",           Frequency,    20,       4000,  200,   1,      0,    Map::Frequency,   Txt::None,          1, Buf::Shared },
    { P::ReverbLength,           "ReverbLength",           Seconds,      0.2f,     16,    2.3f,  1,      0,    Map::Square,      Txt::None,          1, Buf::Shared },
    { P::ReverbColor,            "ReverbColor",            Frequency,    800,      18000, 3000,  1,      0x4,  Map::Frequency,   Txt::None,          1, Buf::Shared },
    { P::ReverbMix,              "ReverbMix",              Percent,      0,        100,   50,    1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbRoomSize,         "ReverbRoomSize",         Percent,      0,        100,   50,    1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbModulationRate,   "ReverbModulationRate",   Rate,         0.5f,     12.5f, 2.5f,  1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbModulationAmount, "ReverbModulationAmount", Percent,      0,        100,   30,    1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbShimmerPitch,     "ReverbShimmerPitch",     Int,          -12,      12,    0,     1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbShimmerDelayTime, "ReverbShimmerDelayTime", Milliseconds, 40,       1000,  200,   1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
    { P::ReverbShimmerAmount,    "ReverbShimmerAmount",    Percent,      0,        100,   0,     1,      0,    Map::None,        Txt::None,          1, Buf::Shared },
};

using Rates = std::vector<std::pair<int, int>>;
// 16 rates as numerator and denominator, shortest first, for ArpeggiatorSyncRate 0..15. Index 3 is
// 1/16, its default, and index 13 is 1/1, shown as 1bar.
const Rates kRatesA { { 1, 64 }, { 1, 32 }, { 1, 24 }, { 1, 16 }, { 1, 12 }, { 1, 8 }, { 1, 6 }, { 3, 16 },
                      { 1, 4 },  { 5, 16 }, { 1, 3 },  { 3, 8 },  { 1, 2 },  { 1, 1 }, { 2, 1 }, { 4, 1 } };
// These 15 rates run the other way, longest first, for Lfo1SyncRate and Lfo2SyncRate 0..14. Index
// 0 is 4/1 (4bars) and the default 3 is 1/2, so the same index means a different rate than in
// kRatesA.
const Rates kRatesB { { 4, 1 }, { 2, 1 }, { 1, 1 }, { 1, 2 },  { 3, 8 },  { 1, 3 },  { 5, 16 }, { 1, 4 },
                      { 3, 16 }, { 1, 6 }, { 1, 8 }, { 1, 12 }, { 1, 16 }, { 1, 24 }, { 1, 32 } };
// 13 rates for DelaySyncTime 0..12, from 1/32 up to 1/1; its default 6 is 3/16.
const Rates kRatesC { { 1, 32 }, { 1, 24 }, { 1, 16 }, { 1, 12 }, { 1, 8 }, { 1, 6 }, { 3, 16 },
                      { 1, 4 },  { 5, 16 }, { 1, 3 },  { 3, 8 },  { 1, 2 }, { 1, 1 } };

// The 62 destination names of the fullest catalogue; each source's catalogue is a prefix of this
// list. Source 0 stops at ReverbShimmerAmount (50 names), so it lists none of Lfo1's controls, and
// sources 1 and 2 add three names each.
const std::vector<std::string> kControllerDestinations {
    "None", "Volume", "Pan", "Pitch", "VibratoSpeed", "VibratoAmount", "SampleGain", "Octave", "Tune", "Fine",
    "SampleOffset", "GranularSpeed", "GrainSize", "VolumeSpread", "InnerTurbulence", "CloudWindow", "CloudRate",
    "CloudPosition", "PreFilterDrive", "PreFilterBlend", "PreFilterStrength", "FilterCutoff", "FilterResonance",
    "FilterEnvelope", "FilterKeyboard", "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "FilterAttack",
    "FilterDecay", "FilterSustain", "FilterRelease", "DelayLowPass", "DelayHighPass", "DelayStereo", "DelayFreeTime",
    "DelayFeedback", "DelayMix", "ReverbPreDelay", "ReverbLowCut", "ReverbLength", "ReverbColor", "ReverbMix",
    "ReverbRoomSize", "ReverbModulationRate", "ReverbModulationAmount", "ReverbShimmerPitch", "ReverbShimmerDelayTime",
    "ReverbShimmerAmount", "Lfo1FreeRate", "Lfo1Amount1", "Lfo1Amount2", "Lfo2FreeRate", "Lfo2Amount1", "Lfo2Amount2",
    "EnvelopeAttack", "EnvelopeDecay", "EnvelopeSustain", "EnvelopeRelease", "EnvelopeAmount1", "EnvelopeAmount2",
};

// Table indices in the order the host sees them. The order leaves out the 10 UiOnly indices (1, 40
// to 45, 84, 94, 133) and moves some rows. Octave, Tune and Fine (19, 21, 20) come after
// SlideCurve (38), and many amounts come before their destination, e.g. 25 before 24.
const std::vector<int> kHostOrder {
    0, 2, 3, 4, 6, 5, 7, 8, 9, 13, 10, 12, 11, 14, 15, 16, 17, 18, 22, 23, 25, 24, 27, 26, 29, 28, 31, 30, 33, 32, 35,
    34, 36, 37, 38, 39, 19, 21, 20, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 55, 60, 61, 62, 63, 66, 64,
    65, 68, 67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 86, 85, 88, 87, 89, 90, 91, 92, 93, 96,
    95, 98, 97, 99, 100, 101, 102, 103, 105, 104, 107, 106, 108, 109, 110, 111, 112, 113, 116, 114, 115, 117, 118,
    119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 135, 134, 137, 136, 138, 139, 140, 144, 145,
    146, 141, 142, 143, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 159, 158,
};

using MappingFunction = decltype (&ValueMappings::squareToValue);

// target<MappingFunction>() yields a pointer only when the stored callable is exactly this
// function-pointer type. A mapping stored as a lambda or other wrapper therefore fails, even if it
// calls the same function.
bool holds (const ValueMapping& mapping, MappingFunction function)
{
    const auto* target = mapping.target<MappingFunction>();
    return target != nullptr && *target == function;
}

// Returns the expected toValue and fromValue for a Map value. Map::None yields two nulls, which
// the caller reads as "the entry must have no mapping".
std::pair<MappingFunction, MappingFunction> pairOf (Map mapping)
{
    using namespace ValueMappings;
    switch (mapping)
    {
        case Map::Square: return { squareToValue, squareFromValue };
        case Map::Cube: return { cubeToValue, cubeFromValue };
        case Map::Frequency: return { frequencyToValue, frequencyFromValue };
        case Map::BipolarCube: return { bipolarCubeToValue, bipolarCubeFromValue };
        case Map::None: break;
    }
    return { nullptr, nullptr };
}

// ASSERT_NE returns from this void helper when the entry is not a SyncRateParameter, so the rate
// comparison never runs on a wrong type.
void expectRates (const Parameter& p, const Rates& expected)
{
    const auto* rated = dynamic_cast<const SyncRateParameter*> (&p);
    ASSERT_NE (rated, nullptr);
    Rates actual;
    for (const auto& r : rated->rates)
        actual.emplace_back (r.numerator, r.denominator);
    // The vectors are compared in order, so swapping two rates also fails.
    EXPECT_EQ (actual, expected);
}

// Runs the text checks for one Txt value; every case returns on its own.
void expectTexts (const Parameter& p, Txt text)
{
    const std::vector<std::string> slideTexts { "Absolute", "Relative" };
    const std::vector<std::string> stepTexts { "8th", "8th T.", "16th", "16th T.", "32th" };

    switch (text)
    {
        case Txt::Destinations0:
        case Txt::Destinations1:
        case Txt::Destinations2:
        case Txt::Destinations3:
        case Txt::Destinations4:
        {
            // Destinations0 to Destinations4 are consecutive enumerators, so the difference is the
            // catalogue source, e.g. 2 for Destinations2, which the envelope destinations use.
            const int source = (int) text - (int) Txt::Destinations0;
            // A pointer comparison: the entry must hold the catalogue shared by forSource, not a
            // separate one.
            EXPECT_EQ (p.destinations, ModulationDestinationCatalog::forSource (source));
            // The choices are the first maximum + 1 names. Lfo2Destination1 with maximum 52 gets
            // 53, ending at Lfo1Amount2.
            const std::vector<std::string> names (kControllerDestinations.begin(), kControllerDestinations.begin() + (int) p.maximum + 1);
            EXPECT_EQ (p.choices, names);
            return;
        }
        case Txt::RatesA:
            expectRates (p, kRatesA);
            ASSERT_EQ (p.values.size(), kRatesA.size()) << "the engine gets the rate as a ratio";
            for (size_t i = 0; i < kRatesA.size(); ++i)
                EXPECT_FLOAT_EQ (p.values[i], (float) kRatesA[i].first / (float) kRatesA[i].second);
            return;
        case Txt::RatesB:
            expectRates (p, kRatesB);
            EXPECT_TRUE (p.values.empty()) << "the engine gets the index";
            return;
        // Delay sync times are also passed as an index, with no values table.
        case Txt::RatesC:
            expectRates (p, kRatesC);
            EXPECT_TRUE (p.values.empty());
            return;
        case Txt::SlideMode:
            // SlideMode has no choices list, so both texts must come from getText alone.
            EXPECT_TRUE (p.choices.empty());
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ (p.getText ((float) i), slideTexts[(size_t) i]);
            return;
        case Txt::StepsPerBeat:
            // The values table turns the index into a count: index 2 is 4, shown as 16th. The host
            // test shows the ramp aiming at the table value, 8 for index 4.
            EXPECT_EQ (p.values, (std::vector<float> { 2, 3, 4, 6, 8 }));
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ (p.getText ((float) i), stepTexts[(size_t) i]);
            return;
        case Txt::None:
            // A row without a text column must have none of the four text sources set.
            EXPECT_TRUE (p.choices.empty());
            EXPECT_FALSE (p.textCallback);
            EXPECT_EQ (p.destinations, nullptr);
            EXPECT_TRUE (p.values.empty());
            return;
    }
}

// Linear search of kBufferedParameters by index. Returns null when the index is not buffered,
// which the caller reads as Buf::None.
const BufferedParameter* findBuffered (int index)
{
    const auto found = std::find_if (kBufferedParameters.begin(), kBufferedParameters.end(),
                                     [index] (const BufferedParameter& b) { return b.index == index; });
    return found == kBufferedParameters.end() ? nullptr : &*found;
}
} // namespace

TEST (ParameterTable, EveryEntryMatchesTheTable)
{
    QuillmoorParameterList list;
    // The list is built on its own, without a processor, and must hold exactly one entry per table
    // row.
    ASSERT_EQ (list.size(), std::size (kTable));

    for (size_t i = 0; i < std::size (kTable); ++i)
    {
        const auto& row = kTable[i];
        SCOPED_TRACE (row.id);
        // Ties the named P:: constants to row positions: each constant must equal its row number.
        ASSERT_EQ (row.index, (int) i) << "the named index constant";

        // byIndex holds every entry, UI-only ones included, while getParameter returns only real
        // parameters.
        const auto* entry = list.byIndex[i];
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->index, row.index);
        EXPECT_EQ (entry->id, row.id);
        EXPECT_EQ (entry->displayValueCount, row.displayValues);

        const auto* buffered = findBuffered (row.index);
        // An index is buffered exactly when the row names a buffer; perVoice then separates Voice
        // from Shared.
        EXPECT_EQ (buffered == nullptr, row.buffer == Buf::None);
        if (buffered != nullptr)
        {
            EXPECT_EQ (buffered->perVoice, row.buffer == Buf::Voice);
        }

        if (row.kind == UiOnly)
        {
            // UI-only entries are ParameterUI objects. They have no Parameter, and getValue
            // reports 0 for them instead of failing.
            EXPECT_NE (dynamic_cast<const ParameterUI*> (entry), nullptr);
            EXPECT_EQ (list.getParameter (row.index), nullptr);
            EXPECT_EQ (list.getValue (row.index), 0.0f);
            continue;
        }

        const auto* p = list.getParameter (row.index);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->kind, row.kind);
        EXPECT_FLOAT_EQ (p->minimum, row.minimum);
        EXPECT_FLOAT_EQ (p->maximum, row.maximum);
        // The entry keeps table defaults as written, even outside the range: ReverbPreDelay 8
        // below 10, ArpeggiatorRepeat 0 below 1.
        EXPECT_FLOAT_EQ (p->defaultValue, row.defaultValue);
        EXPECT_FLOAT_EQ (p->scale, row.scale);
        EXPECT_EQ (p->flags, row.flags);

        // Mappings are checked as the exact function pair. A row with Map::None must leave both
        // callables empty.
        const auto [toValue, fromValue] = pairOf (row.mapping);
        if (toValue == nullptr)
        {
            EXPECT_FALSE (p->toValue);
            EXPECT_FALSE (p->fromValue);
        }
        else
        {
            EXPECT_TRUE (holds (p->toValue, toValue));
            EXPECT_TRUE (holds (p->fromValue, fromValue));
        }

        // Texts are checked last, after the numeric fields, since the destination check reads
        // p.maximum.
        expectTexts (*p, row.text);

        // A ramp exists exactly when the NoSmoothing bit is clear, so setting that flag in the
        // table also removes smoothing.
        EXPECT_EQ (p->smoother->ramp != nullptr, (row.flags & NoSmoothing) == 0);
        // Only Int rows without a values table round to integers. Rows with a table, such as
        // ArpeggiatorSyncRate and MotionSeqStepsPerBeat, do not.
        EXPECT_EQ (p->smoother->roundToInteger, row.kind == Int && p->values.empty());
    }
}

TEST (ParameterTable, HostSeesOneHundredFiftyEntriesInTheirOrder)
{
    QuillmoorParameterList list;
    std::vector<int> order;
    // The order is read off each host entry's index and compared to kHostOrder as a whole.
    for (const auto* p : list.hostParameters)
        order.push_back (p->index);
    EXPECT_EQ (order, kHostOrder);
    EXPECT_EQ (list.hostParameters.front()->id, "Volume");
    EXPECT_EQ (list.hostParameters.back()->id, "ReverbShimmerDelayTime");
}

TEST (ParameterTable, BufferedSpecialAndExcludedLists)
{
    std::vector<int> buffered;
    for (const auto& b : kBufferedParameters)
        buffered.push_back (b.index);
    // The buffered list has its own order, not index order: it starts 7, 8, 4 and ends with the 17
    // Shared delay and reverb indices from 141 to 159.
    const std::vector<int> stored { 7,   8,   4,   19,  21,  20,  53,  54,  56,  55,  58,  59,  57,  66,  68,  67,  71,  72,  73,  74,
                                    60,  61,  62,  63,  75,  76,  77,  78,  82,  86,  88,  92,  96,  98,  99,  100, 101, 102, 105, 107,
                                    141, 142, 143, 144, 146, 147, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159 };
    EXPECT_EQ (buffered, stored);
    // 40 Voice rows plus 17 Shared rows make up the 57 entries above.
    EXPECT_EQ (std::count_if (kBufferedParameters.begin(), kBufferedParameters.end(), [] (const auto& b) { return b.perVoice; }), 40);

    QuillmoorParameterList list;
    // Indices 48, 49, 71 and 72 are SampleStart, SampleEnd, FilterCutoff and FilterResonance.
    EXPECT_EQ (list.getSpecialParameters(), (std::vector<size_t> { 48, 49, 71, 72 }));
    // Compared in this exact order. The list names RecordingSource and Record (17, 18), Volume,
    // Reverse, Tune, Fine, LoopStart, SampleStart, SampleEnd, SampleGain, PitchBend and all 12
    // controller destination and amount rows from 24 to 35.
    EXPECT_EQ (list.getRandomExclusions(),
               (std::vector<size_t> { 17, 18, 0, 47, 21, 20, 51, 48, 49, 4, 2, 25, 27, 24, 26, 29, 31, 28, 30, 33, 35, 32, 34 }));
}

TEST (ParameterTable, DefaultsAndTextsThatNeedTheTables)
{
    QuillmoorParameterList list;
    const auto* modWheel = list.getParameter (P::ModWheelDestination1);
    // The default 5 is position 5 of the catalogue, VibratoAmount; position 0 is None.
    EXPECT_EQ (modWheel->defaultValue, 5.0f);
    EXPECT_EQ (modWheel->getText (modWheel->defaultValue), "VibratoAmount");
    EXPECT_EQ (list.getParameter (P::PressureDestination1)->getText (0), "None");

    // static_cast is used because EveryEntryMatchesTheTable already checks that this row is a
    // SyncRateParameter.
    const auto* arpRate = static_cast<const SyncRateParameter*> (list.getParameter (P::ArpeggiatorSyncRate));
    EXPECT_EQ (arpRate->getText (13), "1bar");
    // values[13] is the ratio of 1/1, the same rate that reads 1bar.
    EXPECT_EQ (arpRate->values[13], 1.0f);
    EXPECT_EQ (arpRate->getText (arpRate->defaultValue), "1/16");

    const auto* lfoRate = static_cast<const SyncRateParameter*> (list.getParameter (P::Lfo1SyncRate));
    EXPECT_EQ (lfoRate->getText (0), "4bars");
    // rateAt returns the rate as a numerator and denominator. Index 0 of the LFO table is 4/1.
    EXPECT_EQ ((float) lfoRate->rateAt (0).numerator / (float) lfoRate->rateAt (0).denominator, 4.0f);
    EXPECT_EQ (lfoRate->getText (lfoRate->defaultValue), "1/2");
    // DelaySyncTime's text at 6 is kRatesC[6], 3/16, its default.
    EXPECT_EQ (list.getParameter (P::DelaySyncTime)->getText (6), "3/16");

    EXPECT_EQ (list.getParameter (P::MotionSeqStepsPerBeat)->getText (2), "16th");
    // Curve texts drop the leading zero, so -0.25 shows -.25.
    EXPECT_EQ (list.getParameter (P::ModWheelCurve)->getText (-0.25f), "-.25");
    EXPECT_EQ (list.getParameter (P::FilterCutoff)->getText (3500), "3500Hz");
    // Rate texts show the period in milliseconds: 1000 / 8 = 125ms.
    EXPECT_EQ (list.getParameter (P::VibratoSpeed)->getText (8), "125ms");
}

TEST (ValueMappings, WorkedValues)
{
    using namespace ValueMappings;
    // Each case runs one mapping on a single value in place, over the given range. On the
    // symmetric -4..4 range the bipolar cases fit 4 * (2x - 1)³: 0.75 gives 4 * 0.5³ = 0.5. Back,
    // 1 gives (cbrt(1/4) + 1) / 2 = 0.81498, and -4 gives 0.
    struct Case
    {
        const char* what;
        MappingFunction function;
        float minimum, maximum, input, expected, tolerance;
    };
    // Square: -60 + 72 * 0.5² = -42, and 0 dB maps back to sqrt(60/72) = 0.91287. Cube: 2 + 15998
    // * 0.5³ = 2001.75. Frequency: 20 * 1000^x, so 0.5 gives sqrt(20 * 20000) = 632.456, and 3500
    // Hz maps back to log(175)/log(1000) = 0.74768.
    const Case cases[] = {
        { "square 0.5 on Volume", squareToValue, -60, 12, 0.5f, -42.0f, 1e-4f },
        { "square 0 dB on Volume", squareFromValue, -60, 12, 0.0f, 0.91287f, 1e-5f },
        { "cube 0.5 on AmpAttack", cubeToValue, 2, 16000, 0.5f, 2001.75f, 1e-2f },
        { "cube 2 ms on AmpAttack", cubeFromValue, 2, 16000, 2.0f, 0.0f, 0.0f },
        { "cube -0.2 clamps", cubeToValue, 2, 16000, -0.2f, 2.0f, 0.0f },
        { "frequency 0.5 is the geometric mean", frequencyToValue, 20, 20000, 0.5f, 632.456f, 0.01f },
        { "frequency 3500 Hz", frequencyFromValue, 20, 20000, 3500.0f, 0.74768f, 1e-5f },
        { "frequency 0 gives the minimum", frequencyToValue, 20, 20000, 0.0f, 20.0f, 1e-3f },
        { "frequency 1 gives the maximum", frequencyToValue, 20, 20000, 1.0f, 20000.0f, 1.0f },
        { "frequency above the range clamps", frequencyFromValue, 20, 20000, 1e9f, 1.0f, 1e-5f },
        { "frequency of 0 Hz with a minimum of 0", frequencyFromValue, 0, 20000, 0.0f, 0.0f, 0.0f },
        { "frequency with a minimum of 0 starts near 0 Hz", frequencyToValue, 0, 20000, 0.0f, 0.0f, 1e-30f },
        { "bipolar cube 0.5", bipolarCubeToValue, -4, 4, 0.5f, 0.0f, 0.0f },
        { "bipolar cube 0.75", bipolarCubeToValue, -4, 4, 0.75f, 0.5f, 1e-6f },
        { "bipolar cube 1", bipolarCubeToValue, -4, 4, 1.0f, 4.0f, 0.0f },
        { "bipolar cube from 1", bipolarCubeFromValue, -4, 4, 1.0f, 0.81498f, 1e-5f },
        { "bipolar cube from 0", bipolarCubeFromValue, -4, 4, 0.0f, 0.5f, 0.0f },
        { "bipolar cube from -4", bipolarCubeFromValue, -4, 4, -4.0f, 0.0f, 1e-6f },
    };

    // Inputs outside the range clamp: -0.2 through the cube gives the minimum 2, and 1e9 Hz back
    // through the frequency curve gives 1. A minimum of 0 must not break the frequency curve: 0 Hz
    // maps to 0, and 0 maps to within 1e-30 of 0 Hz.
    for (const auto& c : cases)
    {
        float v = c.input;
        // The mapping functions take the range, a pointer and a count, and convert count values in
        // place; a count of 1 converts one value.
        c.function (c.minimum, c.maximum, &v, 1);
        EXPECT_NEAR (v, c.expected, c.tolerance) << c.what;
    }
}

TEST (ValueMappings, WholeBlocksConvertInPlaceAndBack)
{
    using namespace ValueMappings;
    struct Pair
    {
        MappingFunction toValue, fromValue;
        float minimum, maximum;
    };
    const Pair pairs[] = {
        { squareToValue, squareFromValue, -60, 12 },
        { cubeToValue, cubeFromValue, 2, 16000 },
        { frequencyToValue, frequencyFromValue, 20, 20000 },
        { bipolarCubeToValue, bipolarCubeFromValue, -4, 4 },
    };

    // 4096 points from 0 to 1 inclusive, spaced 1/4095 apart.
    constexpr size_t n = 4096;
    for (const auto& pair : pairs)
    {
        std::vector<float> x (n), v (n);
        for (size_t i = 0; i < n; ++i)
            x[i] = v[i] = (float) i / (float) (n - 1);

        // One call converts the whole block in place. Every 511th position (9 of them, 0 to 4088)
        // is then converted alone and must match exactly, so block and single-value paths must
        // agree bit for bit.
        pair.toValue (pair.minimum, pair.maximum, v.data(), n);
        for (size_t i = 0; i < n; i += 511)
        {
            float single = x[i];
            pair.toValue (pair.minimum, pair.maximum, &single, 1);
            EXPECT_EQ (v[i], single) << "a block converts like single values";
        }

        // Converting the block back must return every point to within 2e-4 of where it began.
        pair.fromValue (pair.minimum, pair.maximum, v.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_NEAR (v[i], x[i], 2e-4f) << "position " << i << " of the pair from " << pair.minimum;
    }
}

TEST (ModulationDestinations, CataloguesGrowWithTheSource)
{
    // Catalogue sizes for sources 0 to 4; sources 3 and 4 both hold the full list of 62.
    const size_t sizes[] = { 50, 53, 56, 62, 62 };
    for (int source = 0; source < ModulationDestinationCatalog::kSourceCount; ++source)
    {
        const auto* catalog = ModulationDestinationCatalog::forSource (source);
        ASSERT_NE (catalog, nullptr);
        EXPECT_EQ (catalog, ModulationDestinationCatalog::forSource (source)) << "built once, then shared";
        ASSERT_EQ (catalog->entries.size(), sizes[source]);
        for (size_t i = 0; i < catalog->entries.size(); ++i)
            EXPECT_EQ (catalog->entries[i].name, kControllerDestinations[i]) << "source " << source;
        // Because each catalogue is a prefix of the same list, VibratoAmount sits at 5 in every
        // one.
        EXPECT_EQ (catalog->positionOf ("VibratoAmount"), 5);
    }
    // Sources outside 0..4 give null rather than a catalogue.
    EXPECT_EQ (ModulationDestinationCatalog::forSource (5), nullptr);
    EXPECT_EQ (ModulationDestinationCatalog::forSource (-1), nullptr);

    struct Entry
    {
        size_t position;
        float scale, minimum, maximum;
        bool bipolar;
    };
    // Expected ranges for selected positions of a source-4 catalogue. None has scale 0, Volume and
    // Pan are the bipolar ones, and SampleOffset (10) spans -100..100. FilterCutoff and
    // EnvelopeAmount2 stay at 0..1 with scale 1.
    const Entry special[] = {
        { 0, 0.0f, 0, 1, false },   { 1, 0.01f, 0, 2, true },     { 2, 0.01f, -1, 1, true },   { 3, 0.12f, 0, 1000, false },
        { 4, 1.0f, 0, 1, false },   { 5, 0.005f, 0, 1, false },   { 10, 1.0f, -100, 100, false }, { 21, 1.0f, 0, 1, false },
        { 61, 1.0f, 0, 1, false },
    };
    // Built directly rather than through forSource, so it is a separate object from the shared
    // catalogue.
    const ModulationDestinationCatalog own (4);
    for (const auto& e : special)
    {
        const auto& d = own.entries[e.position];
        EXPECT_EQ (d.scale, e.scale) << d.name;
        EXPECT_EQ (d.minimum, e.minimum) << d.name;
        EXPECT_EQ (d.maximum, e.maximum) << d.name;
        EXPECT_EQ (d.bipolar, e.bipolar) << d.name;
        // In a catalogue built this way, every checked destination is per voice and has no
        // Parameter attached.
        EXPECT_TRUE (d.perVoice);
        EXPECT_EQ (d.parameter, nullptr);
    }

    // The range for source 0 is an Int choice from 0 to 49 over its 50 names, with NoSmoothing as
    // its only flag. This matches the Int 0..49 range of the Lfo1 destination rows.
    const auto range = makeDestinationRange (ModulationDestinationCatalog::forSource (0));
    EXPECT_EQ (range.maximum, 49.0f);
    EXPECT_EQ (range.kind, Int);
    EXPECT_EQ (range.flags, NoSmoothing);
    EXPECT_EQ (range.choices.front(), "None");
    EXPECT_EQ (range.choices.back(), "ReverbShimmerAmount");
}
