/*
 * Fills the synth's parameter table. The constructor hands every engine parameter, tempo-synced
 * rate and UI-only entry to the base list, which owns each one from then on. The two overrides
 * name the indices that generic code and the randomizer must leave alone. Range descriptors,
 * modulation destination ranges and sync rate tables are built once at the top and shared by the
 * entries below them. The processor later turns each host-visible entry into a host parameter from
 * its kind, range, default and text function, so the Int, Bool and other kinds chosen here decide
 * what hosts show and automate.
 */
#include "QuillmoorParameterList.h"

#include "ModulationDestinations.h"
#include "ParameterIds.h"
#include "ValueMappings.h"

#include <algorithm>
#include <string>

namespace
{
// Picks the label for an integer parameter's value, clamping the index into the list so that a
// value outside it shows the nearest end. With the two slide mode texts, 5 gives "Relative" and -1
// gives "Absolute". Both callers here pass non-empty lists.
std::string textAt (const std::vector<std::string>& texts, int index)
{
    return texts[(size_t) std::clamp (index, 0, (int) texts.size() - 1)];
}
} // namespace

// Sizes the base list for ParameterIds::Count indices. Each entry below passes its ParameterIds
// index as its first argument.
QuillmoorParameterList::QuillmoorParameterList() : ParameterList (ParameterIds::Count)
{
    using namespace ParameterIds;
    using namespace ValueMappings;

    // A ranged entry: the range carries the kind, the unit, the smoothing flags and any curve. The
    // last argument is the table's display values column, passed through unchanged.
    auto add = [this] (int index, const char* id, const ParameterRange& range, float defaultValue, int displayValues) {
        addParameter (new Parameter (index, id, range, defaultValue, displayValues));
    };
    // An entry given by a bare minimum, maximum and kind, always flagged NoSmoothing and with no
    // display values argument. An id containing ':' still stops construction here, as it does for
    // every other add.
    auto addExplicit = [this] (int index, const char* id, float minimum, float maximum, int kind, float defaultValue) {
        addParameter (new Parameter (index, id, minimum, maximum, defaultValue, kind, { NoSmoothing }));
    };
    // A UI-only entry with no range or default. ParameterList::getValue reports 0 for it, and the
    // engine's by-index look-up of host parameters holds null at its index.
    auto addUI = [this] (int index, const char* id, int displayValues) {
        addUIParameter (new ParameterUI (index, id, displayValues));
    };

    // Descriptors that several entries share.
    const ParameterRange onOff (0, 1, Bool, { NoSmoothing });
    // percent, percentUnsmoothed and percentAsFraction share the 0 to 100 Percent range. The
    // second adds only NoSmoothing; the third adds only the trailing 0.01f, the same factor that
    // DelayStereo passes directly and twice the 0.005f of CloudWindow.
    const ParameterRange percent (0, 100, Percent);
    const ParameterRange percentUnsmoothed (0, 100, Percent, { NoSmoothing });
    const ParameterRange percentAsFraction (0, 100, Percent, {}, 0.01f);
    const ParameterRange bipolarPercent (-100, 100, Percent);
    // Shared by the mod wheel, pressure and slide curve entries: an unsmoothed Float kept within
    // ±0.95, and each of those entries defaults to 0.
    const ParameterRange curve (-0.95f, 0.95f, Float, { NoSmoothing });
    const ParameterRange sustain (0, 1, Float);
    // One curved time range serves the attack, decay and release of all three envelopes, running
    // from 2 ms (every attack's default) to 16000 ms.
    const auto envelopeTime = cube ({ 2, 16000, Milliseconds });
    const auto lfoRate = cube ({ 0.0625f, 40, Rate });

    // Kept as a pointer because, besides supplying the sequencer's destination range, it is asked
    // below for the position of "VibratoAmount".
    auto* sequencerCatalog = ModulationDestinationCatalog::forSource (3);
    const auto lfo1Destinations = makeDestinationRange (ModulationDestinationCatalog::forSource (0));
    const auto lfo2Destinations = makeDestinationRange (ModulationDestinationCatalog::forSource (1));
    const auto envelopeDestinations = makeDestinationRange (ModulationDestinationCatalog::forSource (2));
    const auto sequencerDestinations = makeDestinationRange (sequencerCatalog);
    const auto controllerDestinations = makeDestinationRange (ModulationDestinationCatalog::forSource (4));
    // positionOf's result is clamped to 0 from below, so a negative result such as -1 becomes
    // destination 0 rather than a position outside the range. The value becomes the default of the
    // first mod wheel slot.
    const float vibratoDestination = (float) std::max (sequencerCatalog->positionOf ("VibratoAmount"), 0);

    // Sync rates are numerator and denominator pairs listed from the longest down. The arpeggiator
    // has sixteen, from 4/1 to 1/64; the LFOs have fifteen, ending at 1/32; the delay has
    // thirteen, starting at 1/1. The defaults given to SyncRateParameter below (1/16, 1/2 and
    // 3/16) each appear in their own table.
    const SyncRateRange arpeggiatorRates ({ { 4, 1 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 3, 8 }, { 1, 3 }, { 5, 16 }, { 1, 4 },
                                            { 3, 16 }, { 1, 6 }, { 1, 8 }, { 1, 12 }, { 1, 16 }, { 1, 24 }, { 1, 32 }, { 1, 64 } },
                                          1, true);
    const SyncRateRange lfoRates ({ { 4, 1 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 3, 8 }, { 1, 3 }, { 5, 16 }, { 1, 4 }, { 3, 16 },
                                    { 1, 6 }, { 1, 8 }, { 1, 12 }, { 1, 16 }, { 1, 24 }, { 1, 32 } },
                                  0, false);
    const SyncRateRange delayRates ({ { 1, 1 }, { 1, 2 }, { 3, 8 }, { 1, 3 }, { 5, 16 }, { 1, 4 }, { 3, 16 }, { 1, 6 }, { 1, 8 },
                                      { 1, 12 }, { 1, 16 }, { 1, 24 }, { 1, 32 } },
                                    0, true);

    // StoreAsText joins NoSmoothing here. The processor uses textCallback, when present, as an Int
    // entry's host text, so hosts show "Absolute" for 0 and "Relative" for 1, the default that
    // SlideMode sets.
    ParameterRange slideMode (0, 1, Int, { NoSmoothing, StoreAsText });
    slideMode.textCallback = [] (int i) { return textAt ({ "Absolute", "Relative" }, i); };

    // The five steps, 0 to 4, line up with five values and five names. The MotionSeqStepsPerBeat
    // default of 2 is the third step: value 4, named "16th".
    ParameterRange stepsPerBeat (0, 4, Int);
    stepsPerBeat.values = { 2, 3, 4, 6, 8 };
    stepsPerBeat.textCallback = [] (int i) { return textAt ({ "8th", "8th T.", "16th", "16th T.", "32th" }, i); };

    // The entries in host parameter order; each UI-only entry follows the control it belongs to.
    //  index                   id                        range                                                      default  display values
    add (Volume,                "Volume",                 square ({ -60, 12, Decibels }),                            0,     0);
    addUI (Peak,                "Peak",                                                                                     2);
    // A 1 to 12 integer defaulting to 2. As an Int entry it reaches the host as a stepped
    // parameter, with its minimum, maximum and default cast to int.
    addExplicit (PitchBend,     "PitchBend",              1, 12, Int,                                                2);
    add (Glide,                 "Glide",                  cube ({ 0, 4000, Milliseconds }),                          0,     0);
    add (SampleGain,            "SampleGain",             { -24, 24, Decibels },                                     0,     1);
    // onOff entries are Bool, so the host gets a two-state parameter whose default is on exactly
    // when the default here is non-zero. Retrigger and PolyMode therefore start on.
    add (Retrigger,             "Retrigger",              onOff,                                                     1,     0);
    add (PolyMode,              "PolyMode",               onOff,                                                     1,     0);
    add (VibratoSpeed,          "VibratoSpeed",           square ({ 0.25f, 20, Rate }),                              8,     1);
    add (VibratoAmount,         "VibratoAmount",          percentAsFraction,                                         0,     1);
    add (ArpeggiatorState,      "ArpeggiatorState",       onOff,                                                     0,     0);
    add (ArpeggiatorPlayMode,   "ArpeggiatorPlayMode",    { 0, 4, Int, { NoSmoothing } },                            0,     0);
    addExplicit (ArpeggiatorSyncMode, "ArpeggiatorSyncMode", 0, 2, Int,                                                0);
    add (ArpeggiatorFreeRate,   "ArpeggiatorFreeRate",    cube ({ 20, 4000, Milliseconds }),                         250,   0);
    // A tempo-synced rate chosen from arpeggiatorRates, starting at 1/16.
    addParameter (new SyncRateParameter (ArpeggiatorSyncRate, "ArpeggiatorSyncRate", arpeggiatorRates, { 1, 16 }));
    addExplicit (ArpeggiatorOctaveRange, "ArpeggiatorOctaveRange", 0, 5, Int,                                          0);
    add (ArpeggiatorGate,       "ArpeggiatorGate",        percentUnsmoothed,                                         50,    0);
    // The default 0 lies below the range: the host reports 1, the arpeggiator plays 0 as 1.
    add (ArpeggiatorRepeat,     "ArpeggiatorRepeat",      { 1, 8, Int, { NoSmoothing } },                            0,     0);
    add (RecordingSource,       "RecordingSource",        { 0, 1, Int, { NoSmoothing } },                            0,     0);
    addExplicit (Record,        "Record",                 0, 1, Bool,                                                0);
    add (Velocity,              "Velocity",               percentUnsmoothed,                                         0,     0);
    add (VelocityFilterLevel,   "VelocityFilterLevel",    percentUnsmoothed,                                         100,   0);
    add (ModWheelAmount1,       "ModWheelAmount1",        bipolarPercent,                                            100,   0);
    // Defaults to vibratoDestination from above with an amount of 100. The second mod wheel slot
    // and every pressure and slide slot start at destination 0 with an amount of 0.
    add (ModWheelDestination1,  "ModWheelDestination1",   controllerDestinations,                                    vibratoDestination, 0);
    add (ModWheelAmount2,       "ModWheelAmount2",        bipolarPercent,                                            0,     0);
    add (ModWheelDestination2,  "ModWheelDestination2",   controllerDestinations,                                    0,     0);
    add (PressureAmount1,       "PressureAmount1",        bipolarPercent,                                            0,     0);
    add (PressureDestination1,  "PressureDestination1",   controllerDestinations,                                    0,     0);
    add (PressureAmount2,       "PressureAmount2",        bipolarPercent,                                            0,     0);
    add (PressureDestination2,  "PressureDestination2",   controllerDestinations,                                    0,     0);
    add (SlideAmount1,          "SlideAmount1",           bipolarPercent,                                            0,     0);
    add (SlideDestination1,     "SlideDestination1",      controllerDestinations,                                    0,     0);
    add (SlideAmount2,          "SlideAmount2",           bipolarPercent,                                            0,     0);
    add (SlideDestination2,     "SlideDestination2",      controllerDestinations,                                    0,     0);
    add (ModWheelCurve,         "ModWheelCurve",          curve,                                                     0,     1);
    add (PressureCurve,         "PressureCurve",          curve,                                                     0,     1);
    add (SlideCurve,            "SlideCurve",             curve,                                                     0,     1);
    add (SlideMode,             "SlideMode",              slideMode,                                                 1,     0);
    // The three controller feedback entries are UI-only and follow the controller section as a
    // group, each with display values 1.
    addUI (ModWheelFeedback,    "ModWheelFeedback",                                                                         1);
    addUI (PressureFeedback,    "PressureFeedback",                                                                         1);
    addUI (SlideFeedback,       "SlideFeedback",                                                                            1);
    // Octave (-2 to 2) and Tune (±12) are stepped integers, while Fine is a continuous ±50
    // Percent. Tune and Fine are random exclusions; Octave is not.
    add (Octave,                "Octave",                 { -2, 2, Int },                                            0,     1);
    add (Tune,                  "Tune",                   { -12, 12, Int },                                          0,     1);
    add (Fine,                  "Fine",                   { -50, 50, Percent },                                      0,     1);
    // The three sample entries are UI-only with display values 0, so the host never stores or
    // automates them.
    addUI (LoadSample,          "LoadSample",                                                                               0);
    addUI (CropSample,          "CropSample",                                                                               0);
    addUI (Sample,              "Sample",                                                                                   0);
    add (SamplerMode,           "SamplerMode",            { 0, 2, Int, { NoSmoothing } },                            0,     0);
    add (Reverse,               "Reverse",                onOff,                                                     0,     0);
    // SampleStart and SampleEnd are in both getSpecialParameters and getRandomExclusions.
    // LoopStart is only in the exclusions, and LoopCrossfade is in neither.
    add (SampleStart,           "SampleStart",            percentUnsmoothed,                                         0,     0);
    add (SampleEnd,             "SampleEnd",              percentUnsmoothed,                                         100,   0);
    add (LoopMode,              "LoopMode",               { 0, 2, Int, { NoSmoothing } },                            0,     0);
    add (LoopStart,             "LoopStart",              percentUnsmoothed,                                         0,     0);
    add (LoopCrossfade,         "LoopCrossfade",          percentUnsmoothed,                                         0,     0);
    add (GranularSpeed,         "GranularSpeed",          bipolarCube ({ -4, 4, Float }),                            1,     1);
    add (GrainSize,             "GrainSize",              { 4, 500, Milliseconds },                                  200,   1);
    add (VolumeSpread,          "VolumeSpread",           percentAsFraction,                                         0,     1);
    add (CloudPosition,         "CloudPosition",          percentAsFraction,                                         50,    1);
    // The only percent range whose trailing factor is 0.005f; its default is 20.
    add (CloudWindow,           "CloudWindow",            { 0, 100, Percent, {}, 0.005f },                           20,    1);
    add (CloudRate,             "CloudRate",              square ({ 0.03125f, 8, Rate }),                            0.25f, 1);
    add (InnerTurbulence,       "InnerTurbulence",        percentAsFraction,                                         0,     1);
    add (AmpAttack,             "AmpAttack",              envelopeTime,                                              2,     1);
    add (AmpDecay,              "AmpDecay",               envelopeTime,                                              100,   1);
    add (AmpSustain,            "AmpSustain",             sustain,                                                   0.85f, 1);
    add (AmpRelease,            "AmpRelease",             envelopeTime,                                              500,   1);
    add (PreFilterDrive,        "PreFilterDrive",         { 0, 36, Decibels },                                       0,     1);
    add (PreFilterState,        "PreFilterState",         onOff,                                                     0,     0);
    add (PreFilterShape,        "PreFilterShape",         { 0, 3, Int, { NoSmoothing } },                            0,     0);
    add (PreFilterBlend,        "PreFilterBlend",         percent,                                                   100,   1);
    add (PreFilterStrength,     "PreFilterStrength",      percentAsFraction,                                         25,    1);
    add (FilterState,           "FilterState",            onOff,                                                     0,     0);
    add (FilterType,            "FilterType",             { 0, 3, Int, { NoSmoothing } },                            0,     0);
    // FilterCutoff and FilterResonance carry RawDisplayValue and are two of the four special
    // parameters. Resonance defaults to -3 within its ±24 dB range.
    add (FilterCutoff,          "FilterCutoff",           frequency ({ 20, 20000, Frequency, { RawDisplayValue } }), 3500,  1);
    add (FilterResonance,       "FilterResonance",        { -24, 24, Decibels, { RawDisplayValue } },                -3,    1);
    add (FilterEnvelope,        "FilterEnvelope",         bipolarPercent,                                            0,     1);
    add (FilterKeyboard,        "FilterKeyboard",         percentAsFraction,                                         0,     1);
    add (FilterAttack,          "FilterAttack",           envelopeTime,                                              2,     1);
    add (FilterDecay,           "FilterDecay",            envelopeTime,                                              100,   1);
    add (FilterSustain,         "FilterSustain",          sustain,                                                   0.85f, 1);
    add (FilterRelease,         "FilterRelease",          envelopeTime,                                              500,   1);
    // Both LFO blocks follow the same pattern: a sync mode, a sync rate from lfoRates defaulting
    // to 1/2, an offset, a free rate, a waveform and a UI-only meter. Two amount and destination
    // pairs follow, drawing on each LFO's own destination range.
    addExplicit (Lfo1SyncMode,  "Lfo1SyncMode",           0, 2, Int,                                                 0);
    addParameter (new SyncRateParameter (Lfo1SyncRate, "Lfo1SyncRate", lfoRates, { 1, 2 }));
    add (Lfo1SyncOffset,        "Lfo1SyncOffset",         percent,                                                   0,     0);
    add (Lfo1FreeRate,          "Lfo1FreeRate",           lfoRate,                                                   1,     1);
    addExplicit (Lfo1Waveform,  "Lfo1Waveform",           0, 5, Int,                                                 0);
    addUI (Lfo1Meter,           "Lfo1Meter",                                                                                1);
    add (Lfo1Amount1,           "Lfo1Amount1",            bipolarPercent,                                            0,     1);
    add (Lfo1Destination1,      "Lfo1Destination1",       lfo1Destinations,                                          0,     0);
    add (Lfo1Amount2,           "Lfo1Amount2",            bipolarPercent,                                            0,     1);
    add (Lfo1Destination2,      "Lfo1Destination2",       lfo1Destinations,                                          0,     0);
    addExplicit (Lfo2SyncMode,  "Lfo2SyncMode",           0, 2, Int,                                                 0);
    addParameter (new SyncRateParameter (Lfo2SyncRate, "Lfo2SyncRate", lfoRates, { 1, 2 }));
    add (Lfo2SyncOffset,        "Lfo2SyncOffset",         percent,                                                   0,     0);
    add (Lfo2FreeRate,          "Lfo2FreeRate",           lfoRate,                                                   1,     1);
    addExplicit (Lfo2Waveform,  "Lfo2Waveform",           0, 5, Int,                                                 0);
    addUI (Lfo2Meter,           "Lfo2Meter",                                                                                1);
    add (Lfo2Amount1,           "Lfo2Amount1",            bipolarPercent,                                            0,     1);
    add (Lfo2Destination1,      "Lfo2Destination1",       lfo2Destinations,                                          0,     0);
    add (Lfo2Amount2,           "Lfo2Amount2",            bipolarPercent,                                            0,     1);
    add (Lfo2Destination2,      "Lfo2Destination2",       lfo2Destinations,                                          0,     0);
    add (EnvelopeAttack,        "EnvelopeAttack",         envelopeTime,                                              2,     1);
    add (EnvelopeDecay,         "EnvelopeDecay",          envelopeTime,                                              100,   1);
    add (EnvelopeSustain,       "EnvelopeSustain",        sustain,                                                   0.85f, 1);
    add (EnvelopeRelease,       "EnvelopeRelease",        envelopeTime,                                              500,   1);
    add (EnvelopeVelocity,      "EnvelopeVelocity",       percentUnsmoothed,                                         0,     0);
    add (EnvelopeAmount1,       "EnvelopeAmount1",        bipolarPercent,                                            0,     1);
    add (EnvelopeDestination1,  "EnvelopeDestination1",   envelopeDestinations,                                      0,     0);
    add (EnvelopeAmount2,       "EnvelopeAmount2",        bipolarPercent,                                            0,     1);
    add (EnvelopeDestination2,  "EnvelopeDestination2",   envelopeDestinations,                                      0,     0);
    add (MotionSeqState,        "MotionSeqState",         onOff,                                                     0,     0);
    add (MotionSeqMode,         "MotionSeqMode",          onOff,                                                     0,     0);
    // The length and the trigger step count both run from 1 to 16, matching the sixteen step
    // entries below. The length starts at 16 and the trigger count at 1.
    addExplicit (MotionSeqLength, "MotionSeqLength",        1, 16, Int,                                                16);
    add (MotionSeqArpReset,     "MotionSeqArpReset",      onOff,                                                     0,     0);
    add (MotionSeqDispatch,     "MotionSeqDispatch",      onOff,                                                     0,     0);
    add (MotionSeqGridSnap,     "MotionSeqGridSnap",      onOff,                                                     0,     0);
    add (MotionSeqRandomness,   "MotionSeqRandomness",    percentUnsmoothed,                                         0,     0);
    add (MotionSeqStepsPerBeat, "MotionSeqStepsPerBeat",  stepsPerBeat,                                              2,     0);
    addExplicit (MotionSeqTrigForSteps, "MotionSeqTrigForSteps", 1, 16, Int,                                           1);
    // Makes the sixteen step entries. The id is padded to two digits, so step 7 gives
    // "MotionSeqStep07" and step 12 gives "MotionSeqStep12". The index counts up from
    // MotionSeqStep01, so ParameterIds must keep the sixteen step indices consecutive.
    for (int step = 1; step <= 16; ++step)
    {
        const auto id = std::string (step < 10 ? "MotionSeqStep0" : "MotionSeqStep") + std::to_string (step);
        // Each step is a 0 to 1 Float with a default of 0.5, unsmoothed like every addExplicit
        // entry.
        addExplicit (MotionSeqStep01 + step - 1, id.c_str(), 0, 1, Float, 0.5f);
    }
    add (MotionSeqAmount1,      "MotionSeqAmount1",       bipolarPercent,                                            0,     0);
    add (MotionSeqDestination1, "MotionSeqDestination1",  sequencerDestinations,                                     0,     0);
    add (MotionSeqAmount2,      "MotionSeqAmount2",       bipolarPercent,                                            0,     0);
    add (MotionSeqDestination2, "MotionSeqDestination2",  sequencerDestinations,                                     0,     0);
    // The sequencer's current step is UI-only and comes last in its section, after the two amount
    // and destination pairs.
    addUI (MotionSeqCurrentStep, "MotionSeqCurrentStep",                                                                    1);
    add (DelayState,            "DelayState",             onOff,                                                     0,     0);
    add (DelayPingPong,         "DelayPingPong",          onOff,                                                     1,     0);
    add (DelaySyncMode,         "DelaySyncMode",          onOff,                                                     1,     0);
    add (DelayFreeTime,         "DelayFreeTime",          square ({ 10, 2000, Milliseconds }),                       250,   1);
    // The delay's tempo-synced time, chosen from delayRates and starting at 3/16. DelaySyncMode,
    // just above, is on by default.
    addParameter (new SyncRateParameter (DelaySyncTime, "DelaySyncTime", delayRates, { 3, 16 }));
    add (DelayFeedback,         "DelayFeedback",          percentAsFraction,                                         20,    1);
    // LinearFrequencySmoothing is set on both delay filters and on ReverbColor. FilterCutoff and
    // ReverbLowCut keep the other frequency ranges' flags.
    add (DelayLowPass,          "DelayLowPass",           cube ({ 20, 20000, Frequency, { LinearFrequencySmoothing } }), 10000, 1);
    add (DelayHighPass,         "DelayHighPass",          cube ({ 20, 20000, Frequency, { LinearFrequencySmoothing } }), 200, 1);
    add (DelayStereo,           "DelayStereo",            { -100, 100, Percent, {}, 0.01f },                         100,   1);
    add (DelayMix,              "DelayMix",               percent,                                                   50,    1);
    add (ReverbState,           "ReverbState",            onOff,                                                     0,     0);
    // Saved states may rely on this default below the range; every consumer clamps it to 10 ms.
    add (ReverbPreDelay,        "ReverbPreDelay",         { 10, 200, Milliseconds },                                 8,     1);
    add (ReverbLowCut,          "ReverbLowCut",           frequency ({ 20, 4000, Frequency }),                       200,   1);
    add (ReverbLength,          "ReverbLength",           square ({ 0.2f, 16, Seconds }),                            2.3f,  1);
    add (ReverbColor,           "ReverbColor",            frequency ({ 800, 18000, Frequency, { LinearFrequencySmoothing } }), 3000, 1);
    add (ReverbMix,             "ReverbMix",              percent,                                                   50,    1);
    add (ReverbRoomSize,        "ReverbRoomSize",         percent,                                                   50,    1);
    add (ReverbModulationRate,  "ReverbModulationRate",   { 0.5f, 12.5f, Rate },                                     2.5f,  1);
    add (ReverbModulationAmount, "ReverbModulationAmount", percent,                                                  30,    1);
    add (ReverbShimmerPitch,    "ReverbShimmerPitch",     { -12, 12, Int },                                          0,     1);
    add (ReverbShimmerAmount,   "ReverbShimmerAmount",    percent,                                                   0,     1);
    add (ReverbShimmerDelayTime, "ReverbShimmerDelayTime", { 40, 1000, Milliseconds },                               200,   1);
}

// The sample cursors SampleStart and SampleEnd come first, then the filter's cutoff and resonance.
// The two cursors are also random exclusions, but the filter pair is not, so the dice may still
// change the filter pair.
std::vector<size_t> QuillmoorParameterList::getSpecialParameters()
{
    using namespace ParameterIds;
    return { SampleStart, SampleEnd, FilterCutoff, FilterResonance };
}

std::vector<size_t> QuillmoorParameterList::getRandomExclusions()
{
    // The recorder, the master level, the sample and its cursors, the tuning and the performance
    // controllers stay as the player set them.
    using namespace ParameterIds;
    // 23 indices: the recorder pair, Volume, Reverse, Tune and Fine (Octave stays random), the
    // sample's loop start, start, end and gain, PitchBend, and every amount and destination of the
    // two mod wheel, pressure and slide slots. The three controller curves and SlideMode are left
    // to the dice.
    return { RecordingSource,      Record,          Volume,           Reverse,          Tune,
             Fine,                 LoopStart,       SampleStart,      SampleEnd,        SampleGain,
             PitchBend,            ModWheelAmount1, ModWheelAmount2,  ModWheelDestination1,
             ModWheelDestination2, PressureAmount1, PressureAmount2,  PressureDestination1,
             PressureDestination2, SlideAmount1,    SlideAmount2,     SlideDestination1,
             SlideDestination2 };
}
