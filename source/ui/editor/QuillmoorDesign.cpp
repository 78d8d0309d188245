/*
 * Builds this plug-in's editor design: its pages and the sections on them, the rules that enable
 * controls or choose which of two controls fills a shared cell, each control's label, type and
 * look, and the logos and preset categories. The constructor makes every section and page once,
 * and parts owns them. pageList keeps non-owning pointers to the pages in the order they were
 * added, and createPages hands those out. Control descriptions are built anew on each call, keyed
 * by parameter index. Every pointer the design hands out stays valid only while the design lives.
 */
#include "QuillmoorDesign.h"

#include "processor/ParameterIds.h"
#include "ui/kit/Page.h"
#include "ui/kit/Section.h"
#include "ui/kit/UITypeCodes.h"
#include "QuillmoorLogos.h"

#include <functional>
#include <initializer_list>

using namespace ParameterIds;

namespace
{
// Colours as ARGB words. Each section takes one, and so do three of the sample cursors.
constexpr juce::uint32 kAccent = 0xff00b8f8;
constexpr juce::uint32 kGreen = 0xff54bd61;
constexpr juce::uint32 kOrange = 0xffffa600;
constexpr juce::uint32 kCoral = 0xffff6759;
constexpr juce::uint32 kYellow = 0xffffcc00;
constexpr juce::uint32 kViolet = 0xff977be4;
constexpr juce::uint32 kLightGrey = 0xffd3d3d3;

// The two flags become the connectors of a control description: kRight sets the second and kLeft
// the first. A destination or the vibrato knob takes kRight and the amount knob beside it takes
// kLeft, so each pair joins on the side they share.
const std::vector<bool> kRight { false, true };
const std::vector<bool> kLeft { true, false };

// A layout cell for a parameter index with no alternate. Height and spaceAbove count in the same
// units as the other cells of its column, and widthFactor lets one cell run across that many
// columns, as the curves, the sample view and the envelope do.
LayoutItem cell (int index, float height = 1.0f, float spaceAbove = 0.0f, float widthFactor = 1.0f)
{
    return LayoutItem (index, {}, height, spaceAbove, widthFactor);
}

// A cell shared with an alternate, of which a switch rule shows one.
LayoutItem cellOr (int index, int alternate, float height = 1.0f, float spaceAbove = 0.0f)
{
    return LayoutItem (index, { alternate }, height, spaceAbove, 1.0f);
}

// Places a section on a page at the given width; every section of this design uses the same values
// for the other PageItem arguments.
PageItem placed (Section* section, float width)
{
    return PageItem (section, width, 0, 1.0f, 0);
}
} // namespace

// Makes a section from its columns and gives ownership to parts. It returns a raw pointer that a
// page can use for as long as parts holds the section.
Section* QuillmoorDesign::addSection (std::vector<LayoutGroup> columns, std::string title, juce::Colour colour, bool hideTitle)
{
    auto section = std::make_unique<Section> (std::move (columns), std::move (title), colour, -1, -1, hideTitle, true);
    auto* made = section.get();
    parts.push_back (std::move (section));
    return made;
}

// The raw pointer is taken before the move, because page is empty afterwards. pageList keeps the
// pages in the order added, which is the order createPages returns.
void QuillmoorDesign::addPage (std::vector<PageItem> items, std::string name)
{
    auto page = std::make_unique<Page> (std::move (items), std::move (name));
    pageList.push_back (page.get());
    parts.push_back (std::move (page));
}

// Builds the whole design in one pass: six pages, each made after the sections it places, then the
// enable rules and the switch rules. The destructor frees parts from the back, so each page goes
// before the sections it points to.
QuillmoorDesign::QuillmoorDesign() : PluginDesign (1400, 590, 0.5f, 1.2f)
{
    // Each logo is parsed from embedded SVG text read as UTF-8. juce::parseXML gives null when the
    // text does not parse, and the logo getters then return null.
    makerLogo = juce::parseXML (juce::String (juce::CharPointer_UTF8 (QuillmoorLogos::makerLogoSvg)));
    productLogo = juce::parseXML (juce::String (juce::CharPointer_UTF8 (QuillmoorLogos::productLogoSvg)));

    // The three performance controllers share one shape: the curve across both columns, the
    // destinations under it and their amounts beside them.
    const auto controller = [this] (int curve, int destination1, int amount1, int destination2, int amount2, std::string title,
                                    juce::uint32 colour) {
        // The curve runs across both columns at height 1, so the first amount takes spaceAbove 1
        // and sits beside the first destination. Both columns then hold 3 units: curve plus two
        // destinations against gap plus two amounts.
        return addSection ({ LayoutGroup ({ cell (curve, 1.0f, 0.0f, 2.0f), cell (destination1), cell (destination2) }, 1.0f),
                             LayoutGroup ({ cell (amount1, 1.0f, 1.0f), cell (amount2) }, 1.0f) },
                           std::move (title), juce::Colour (colour));
    };

    // Peak is twice the height of the volume knob, so the column holds 3 units.
    auto* volume = addSection ({ LayoutGroup ({ cell (Peak, 2.0f), cell (Volume) }, 1.0f) }, "VOLUME", juce::Colour (kGreen));
    // VibratoSpeed and VibratoAmount stand side by side in the second row of the two columns,
    // which is why they take the right and the left connector.
    auto* voices = addSection ({ LayoutGroup ({ cell (PolyMode), cell (VibratoSpeed), cell (PitchBend) }, 1.0f),
                                LayoutGroup ({ cell (Retrigger), cell (VibratoAmount), cell (Glide) }, 1.0f) },
                              "VOICES", juce::Colour (kOrange));
    auto* modWheel = controller (ModWheelCurve, ModWheelDestination1, ModWheelAmount1, ModWheelDestination2, ModWheelAmount2,
                                 "MOD. WHEEL", kYellow);
    auto* slide = controller (SlideCurve, SlideDestination1, SlideAmount1, SlideDestination2, SlideAmount2, "SLIDE", kCoral);
    auto* pressure = controller (PressureCurve, PressureDestination1, PressureAmount1, PressureDestination2, PressureAmount2,
                                 "PRESSURE", kViolet);
    // The play-mode radio takes height 3, so its column matches the three single cells of each
    // other column. The rate cell shows the free rate or the sync rate, chosen by the switch rule
    // on the sync mode.
    auto* arpeggiator = addSection ({ LayoutGroup ({ cell (ArpeggiatorState), cell (ArpeggiatorSyncMode),
                                                     cellOr (ArpeggiatorFreeRate, ArpeggiatorSyncRate) },
                                                   1.0f),
                                      LayoutGroup ({ cell (ArpeggiatorPlayMode, 3.0f) }, 1.0f),
                                      LayoutGroup ({ cell (ArpeggiatorOctaveRange), cell (ArpeggiatorGate), cell (ArpeggiatorRepeat) }, 1.0f) },
                                    "ARPEGGIATOR", juce::Colour (kAccent));
    addPage ({ placed (volume, 1.0f), placed (voices, 2.0f), placed (modWheel, 1.5f), placed (slide, 1.5f), placed (pressure, 1.5f),
               placed (arpeggiator, 3.0f) },
             "GENERAL");

    // Record takes 7 units and the source takes 3. That is the same 10 as each column of the
    // sample section beside it. The final true hides the title, as it does for sample and mode.
    auto* record = addSection ({ LayoutGroup ({ cell (Record, 7.0f), cell (RecordingSource, 3.0f) }, 1.0f) }, "RECORD",
                               juce::Colour (kLightGrey), true);
    // The sample view runs over all nine columns; the controls of columns 2 to 9 stand under it.
    std::vector<LayoutGroup> sampleColumns {
        LayoutGroup ({ cell (Sample, 7.0f, 0.0f, 9.0f), cell (LoadSample, 1.5f), cell (CropSample, 1.5f) }, 1.0f)
    };
    // Each of the eight columns leaves 7 units for the sample view above and fills 3 units under
    // it, 10 in all, matching the first column's 7 + 1.5 + 1.5. The first column plus these eight
    // makes the nine columns the view spans.
    for (int index : { Reverse, SampleGain, Octave, Tune, Fine, SampleStart, SampleEnd, LoopStart })
        sampleColumns.push_back (LayoutGroup ({ cell (index, 3.0f, 7.0f) }, 1.0f));
    auto* sample = addSection (std::move (sampleColumns), "SAMPLE", juce::Colour (kAccent), true);
    // Sampler mode runs across both columns at height 1, so the second column starts with
    // spaceAbove 1, and each column holds 10 units. The three shared cells swap loop controls for
    // granular or cloud controls by the switch rule on SamplerMode.
    auto* mode = addSection ({ LayoutGroup ({ cell (SamplerMode, 1.0f, 0.0f, 2.0f), cellOr (LoopMode, CloudWindow, 3.0f),
                                              cellOr (GranularSpeed, CloudRate, 3.0f), cell (CloudPosition, 3.0f) },
                                            1.0f),
                               LayoutGroup ({ cellOr (LoopCrossfade, GrainSize, 3.0f, 1.0f), cell (InnerTurbulence, 3.0f),
                                              cell (VolumeSpread, 3.0f) },
                                            1.0f) },
                             "MODE", juce::Colour (kOrange), true);
    addPage ({ placed (record, 2.0f), placed (sample, 9.0f), placed (mode, 2.0f) }, "SAMPLE");

    // Both columns hold 3 units: the state plus a double-height drive slider, against three single
    // cells.
    auto* drive = addSection ({ LayoutGroup ({ cell (PreFilterState), cell (PreFilterDrive, 2.0f) }, 1.0f),
                                LayoutGroup ({ cell (PreFilterShape), cell (PreFilterStrength), cell (PreFilterBlend) }, 1.0f) },
                              "DRIVE", juce::Colour (kCoral));
    // The cutoff and the type split the second column's 3 units as 2.4 and 0.6.
    auto* filter = addSection ({ LayoutGroup ({ cell (FilterState), cell (FilterKeyboard), cell (FilterEnvelope) }, 1.0f),
                                 LayoutGroup ({ cell (FilterCutoff, 2.4f), cell (FilterType, 0.6f) }, 3.0f) },
                               "FILTER", juce::Colour (kAccent));
    auto* adsr = addSection ({ LayoutGroup ({ cell (AmpAttack), cell (FilterAttack) }, 1.0f) }, "ADSR", juce::Colour (kOrange));
    addPage ({ placed (drive, 2.0f), placed (filter, 4.0f), placed (adsr, 3.5f) }, "FILTER/ADSR");

    // Four columns: the meter alone at height 3, then the shape above the offset (2 + 1), then the
    // mode and two destinations, then the rate cell and two amounts. Each column holds 3 units,
    // and the rate cell shows the free rate or the sync rate by that LFO's switch rule.
    const auto lfo = [this] (int meter, int waveform, int offset, int syncMode, int destination1, int destination2, int freeRate,
                             int syncRate, int amount1, int amount2, std::string title, juce::uint32 colour) {
        return addSection ({ LayoutGroup ({ cell (meter, 3.0f) }, 1.0f),
                             LayoutGroup ({ cell (waveform, 2.0f), cell (offset) }, 3.0f),
                             LayoutGroup ({ cell (syncMode), cell (destination1), cell (destination2) }, 3.0f),
                             LayoutGroup ({ cellOr (freeRate, syncRate), cell (amount1), cell (amount2) }, 3.0f) },
                           std::move (title), juce::Colour (colour));
    };
    auto* lfo1 = lfo (Lfo1Meter, Lfo1Waveform, Lfo1SyncOffset, Lfo1SyncMode, Lfo1Destination1, Lfo1Destination2, Lfo1FreeRate,
                      Lfo1SyncRate, Lfo1Amount1, Lfo1Amount2, "LFO 1", kGreen);
    auto* lfo2 = lfo (Lfo2Meter, Lfo2Waveform, Lfo2SyncOffset, Lfo2SyncMode, Lfo2Destination1, Lfo2Destination2, Lfo2FreeRate,
                      Lfo2SyncRate, Lfo2Amount1, Lfo2Amount2, "LFO 2", kAccent);
    // The envelope runs over all four columns; its destinations and amounts stand in a row under it.
    auto* envelope = addSection ({ LayoutGroup ({ cell (EnvelopeAttack, 2.0f, 0.0f, 4.0f), cell (EnvelopeDestination1) }, 1.0f),
                                   LayoutGroup ({ cell (EnvelopeAmount1, 1.0f, 2.0f) }, 1.0f),
                                   LayoutGroup ({ cell (EnvelopeDestination2, 1.0f, 2.0f) }, 1.0f),
                                   LayoutGroup ({ cell (EnvelopeAmount2, 1.0f, 2.0f) }, 1.0f) },
                                 "ASSIGNABLE EG", juce::Colour (kOrange));
    addPage ({ placed (lfo1, 10.0f), placed (lfo2, 10.0f), placed (envelope, 12.0f) }, "MODULATION");

    // The sequencer sits between two sections coloured a lighter and a darker shade of the accent.
    // The third cell of the left section shows the trigger step count or the beat step count,
    // chosen by the switch rule on MotionSeqMode.
    auto* motionLeft = addSection ({ LayoutGroup ({ cell (MotionSeqState), cell (MotionSeqMode),
                                                    cellOr (MotionSeqTrigForSteps, MotionSeqStepsPerBeat) },
                                                  1.0f),
                                     LayoutGroup ({ cell (MotionSeqArpReset), cell (MotionSeqDispatch), cell (MotionSeqGridSnap) }, 1.0f) },
                                   "", juce::Colour (kAccent).brighter (0.2f));
    // Only the first step is placed here. Its description carries the other steps as extras.
    auto* sequencer = addSection ({ LayoutGroup ({ cell (MotionSeqStep01) }, 1.0f) }, "MOTION SEQUENCER", juce::Colour (kAccent));
    auto* motionRight = addSection ({ LayoutGroup ({ cell (MotionSeqLength), cell (MotionSeqDestination1), cell (MotionSeqDestination2) }, 1.0f),
                                      LayoutGroup ({ cell (MotionSeqRandomness), cell (MotionSeqAmount1), cell (MotionSeqAmount2) }, 1.0f) },
                                    "", juce::Colour (kAccent).darker (0.2f));
    addPage ({ placed (motionLeft, 2.0f), placed (sequencer, 6.0f), placed (motionRight, 2.0f) }, "MOTION");

    // The first cell of the third column is the free or the synced delay time, picked by the
    // switch rule on DelaySyncMode.
    auto* delay = addSection ({ LayoutGroup ({ cell (DelayState), cell (DelayPingPong), cell (DelayStereo) }, 1.0f),
                                LayoutGroup ({ cell (DelaySyncMode), cell (DelayLowPass), cell (DelayHighPass) }, 1.0f),
                                LayoutGroup ({ cellOr (DelayFreeTime, DelaySyncTime), cell (DelayFeedback), cell (DelayMix) }, 1.0f) },
                              "DELAY", juce::Colour (kYellow));
    auto* reverb = addSection ({ LayoutGroup ({ cell (ReverbState), cell (ReverbLowCut), cell (ReverbPreDelay) }, 1.0f),
                                 LayoutGroup ({ cell (ReverbRoomSize), cell (ReverbModulationRate), cell (ReverbModulationAmount) }, 1.0f),
                                 LayoutGroup ({ cell (ReverbShimmerPitch), cell (ReverbShimmerDelayTime), cell (ReverbShimmerAmount) }, 1.0f),
                                 LayoutGroup ({ cell (ReverbLength), cell (ReverbColor), cell (ReverbMix) }, 1.0f) },
                               "REVERB", juce::Colour (kAccent));
    addPage ({ placed (delay, 1.0f), placed (reverb, 1.0f) }, "FXs");

    // Each enable rule pairs conditions on parameter values with the indices it governs. The rules
    // are held in enableRules in the order they are made.
    const auto enable = [this] (std::vector<ParameterCondition> conditions, std::vector<int> targets) {
        enableRules.push_back (std::make_unique<EnableRule> (std::move (conditions), std::move (targets)));
    };
    enable ({ { Record, { 0 } } }, { RecordingSource });
    // Loop start and crossfade depend on two conditions. One is loop mode 1 or 2, which are
    // forward/forward and forward/backward in the loop-mode option order. The other is sampler
    // mode 0 or 1, which are Normal and Granular.
    enable ({ { LoopMode, { 1, 2 } }, { SamplerMode, { 0, 1 } } }, { LoopStart, LoopCrossfade });
    enable ({ { PolyMode, { 0 } } }, { Retrigger });
    enable ({ { ArpeggiatorState, {} } }, { ArpeggiatorPlayMode, ArpeggiatorSyncMode, ArpeggiatorFreeRate, ArpeggiatorSyncRate,
                                            ArpeggiatorOctaveRange, ArpeggiatorGate, ArpeggiatorRepeat });
    enable ({ { PreFilterState, {} } }, { PreFilterShape, PreFilterDrive, PreFilterBlend });
    // Strength needs the drive stage's state and shape 3, which is "Tan H" in the shape options.
    // Shape, drive and blend need only the state, as set just above.
    enable ({ { PreFilterState, {} }, { PreFilterShape, { 3 } } }, { PreFilterStrength });
    enable ({ { FilterState, {} } }, { FilterKeyboard, FilterEnvelope, FilterCutoff, FilterType });
    // The offset depends on sync mode 1, which is "Beat" among the LFO mode options.
    enable ({ { Lfo1SyncMode, { 1 } } }, { Lfo1SyncOffset });
    enable ({ { Lfo2SyncMode, { 1 } } }, { Lfo2SyncOffset });
    // Arp reset and dispatch are left out here. They get their own rule further down, which adds
    // motion mode 0, "Trig".
    enable ({ { MotionSeqState, {} } }, { MotionSeqMode, MotionSeqStepsPerBeat, MotionSeqTrigForSteps, MotionSeqGridSnap,
                                          MotionSeqStep01, MotionSeqLength, MotionSeqRandomness, MotionSeqDestination1,
                                          MotionSeqDestination2, MotionSeqAmount1, MotionSeqAmount2 });
    enable ({ { DelayState, {} } }, { DelayPingPong, DelaySyncMode, DelayLowPass, DelayHighPass, DelayFreeTime, DelaySyncTime,
                                      DelayFeedback, DelayMix });
    enable ({ { ReverbState, {} } }, { ReverbPreDelay, ReverbLowCut, ReverbLength, ReverbColor, ReverbMix, ReverbRoomSize,
                                       ReverbModulationRate, ReverbModulationAmount, ReverbShimmerPitch, ReverbShimmerDelayTime,
                                       ReverbShimmerAmount });
    enable ({ { MotionSeqState, {} }, { MotionSeqMode, { 0 } } }, { MotionSeqArpReset, MotionSeqDispatch });
    // Stereo needs both the delay state and ping-pong; the other delay controls need only the
    // state.
    enable ({ { DelayState, {} }, { DelayPingPong, {} } }, { DelayStereo });

    // Each switch rule names a driving parameter and gives one group of indices per option of that
    // parameter. Two controls that share a cell through cellOr appear in different groups, so only
    // one of the pair shows.
    const auto switchRule = [this] (int index, std::vector<std::vector<int>> groups) {
        switchRules.push_back (std::make_unique<SwitchRule> (index, std::move (groups)));
    };
    // Of the three arpeggiator modes, Free gets the free rate, and both Sync and Beat get the sync
    // rate.
    switchRule (ArpeggiatorSyncMode, { { ArpeggiatorFreeRate }, { ArpeggiatorSyncRate }, { ArpeggiatorSyncRate } });
    // Normal shows loop mode and crossfade. Granular keeps loop mode, puts grain size in the
    // crossfade's cell and adds speed, turbulence and spread. Cloud replaces loop mode with the
    // window and speed with the cloud rate, and adds position.
    switchRule (SamplerMode, { { LoopMode, LoopCrossfade },
                               { LoopMode, GrainSize, GranularSpeed, InnerTurbulence, VolumeSpread },
                               { CloudWindow, GrainSize, CloudRate, CloudPosition, InnerTurbulence, VolumeSpread } });
    // Trig, the third LFO mode, uses the free rate just as Free does.
    switchRule (Lfo1SyncMode, { { Lfo1FreeRate }, { Lfo1SyncRate }, { Lfo1FreeRate } });
    switchRule (Lfo2SyncMode, { { Lfo2FreeRate }, { Lfo2SyncRate }, { Lfo2FreeRate } });
    switchRule (MotionSeqMode, { { MotionSeqTrigForSteps }, { MotionSeqStepsPerBeat } });
    switchRule (DelaySyncMode, { { DelayFreeTime }, { DelaySyncTime } });
}

// pageList is cleared first because it only borrows the pages. Popping parts from the back
// destroys each page before the sections made ahead of it, and the logos are released last.
QuillmoorDesign::~QuillmoorDesign()
{
    pageList.clear();
    while (! parts.empty())
        parts.pop_back();
    productLogo.reset();
    makerLogo.reset();
}

// Returns a copy of the non-owning page list in construction order. The pages stay owned by the
// design and are freed with it.
std::vector<Page*> QuillmoorDesign::createPages()
{
    return pageList;
}

// Builds the map on each call. describe records a label, a type code, extra parameter indices
// bound to the same control, option names and two connector flags. Because it writes d[index], a
// second description of one index replaces the first. The helpers below only fill in some of those
// arguments.
std::map<int, ControlDescription> QuillmoorDesign::createControlDescriptions()
{
    std::map<int, ControlDescription> d;
    const auto describe = [&d] (int index, std::string label, int type, std::vector<int> extras = {},
                                std::vector<std::string> options = {}, std::vector<bool> connectors = { false, false }) {
        d[index] = ControlDescription (std::move (label), type, std::move (extras), std::move (options), std::move (connectors));
    };
    const auto knob = [&describe] (int index, std::string label, std::vector<bool> connectors = { false, false }) {
        describe (index, std::move (label), UIType::Knob, {}, {}, std::move (connectors));
    };
    const auto onOff = [&describe] (int index, std::string label) { describe (index, std::move (label), UIType::OnOff); };
    const auto radio = [&describe] (int index, std::string label, std::vector<std::string> options) {
        describe (index, std::move (label), UIType::Radio, {}, std::move (options));
    };
    // A destination lists its parameter's own choices and joins the amount knob to its right.
    const auto destination = [&describe] (int index, std::string label) { describe (index, std::move (label), UIType::DropdownList, {}, {}, kRight); };
    // An amount is a knob joined on its left side, pairing with the destination or vibrato knob to
    // its left.
    const auto amount = [&knob] (int index, std::string label) { knob (index, std::move (label), kLeft); };

    knob (Volume, "VOLUME");
    describe (Peak, "PEAK", UIType::PeakMeter);
    knob (PitchBend, "PITCH BEND");
    knob (Glide, "GLIDE");
    knob (SampleGain, "GAIN");
    onOff (PolyMode, "POLY");
    onOff (Retrigger, "RETRIGGER");
    knob (VibratoSpeed, "VIBRATO", kRight);
    amount (VibratoAmount, "AMOUNT");
    onOff (ArpeggiatorState, "STATE");
    radio (ArpeggiatorSyncMode, "MODE", { "Free", "Sync", "Beat" });
    knob (ArpeggiatorSyncRate, "RATE");
    knob (ArpeggiatorFreeRate, "RATE");
    radio (ArpeggiatorPlayMode, "MODE", { "Normal", "Up", "Down", "Up & Down", "Random" });
    knob (ArpeggiatorOctaveRange, "OCTAVE");
    knob (ArpeggiatorGate, "GATE");
    knob (ArpeggiatorRepeat, "REPEAT");
    radio (RecordingSource, "Source", { "INPUT", "RESAMPLE" });
    onOff (Record, "Record");
    knob (Octave, "OCTAVE");
    knob (Fine, "FINE");
    knob (Tune, "TUNE");
    destination (ModWheelDestination1, "DESTINATION");
    amount (ModWheelAmount1, "AMOUNT");
    destination (ModWheelDestination2, "DESTINATION");
    amount (ModWheelAmount2, "AMOUNT");
    destination (PressureDestination1, "DESTINATION");
    amount (PressureAmount1, "AMOUNT");
    destination (PressureDestination2, "DESTINATION");
    amount (PressureAmount2, "AMOUNT");
    destination (SlideDestination1, "DESTINATION");
    amount (SlideAmount1, "AMOUNT");
    destination (SlideDestination2, "DESTINATION");
    amount (SlideAmount2, "AMOUNT");
    // A curve carries its feedback parameter as an extra, and the slide curve carries its mode as
    // well. None of these extras gets a description of its own here.
    describe (ModWheelCurve, "CURVE", UIType::SimpleCurve, { ModWheelFeedback });
    describe (PressureCurve, "CURVE", UIType::SimpleCurve, { PressureFeedback });
    describe (SlideCurve, "CURVE", UIType::SimpleCurve, { SlideFeedback, SlideMode });
    describe (LoadSample, "LOAD", UIType::SimpleButton);
    describe (CropSample, "CROP", UIType::SimpleButton);
    // The sample view takes eight parameters as extras, among them start, end and loop start,
    // whose cursor colours are set at the end of this method.
    describe (Sample, "", UIType::SampleView, { Reverse, SampleGain, SampleStart, SampleEnd, LoopStart, SamplerMode, LoopMode, LoopCrossfade });
    radio (SamplerMode, "", { "Normal", "Granular", "Cloud" });
    onOff (Reverse, "REVERSE");
    knob (SampleStart, "START");
    knob (SampleEnd, "END");
    radio (LoopMode, "LOOP MODE", { "forward", "forward/forward", "forward/backward" });
    knob (LoopStart, "LOOP START");
    knob (LoopCrossfade, "CROSSFADE");
    knob (GranularSpeed, "SPEED");
    knob (GrainSize, "GRAIN");
    knob (InnerTurbulence, "TURBULENCE");
    knob (VolumeSpread, "SPREAD");
    knob (CloudPosition, "POSITION");
    knob (CloudWindow, "WINDOW");
    knob (CloudRate, "RATE");
    // Each envelope is described under its attack index, with its decay, sustain, release and
    // velocity parameters as extras.
    describe (AmpAttack, "AMPLITUDE", UIType::Envelope, { AmpDecay, AmpSustain, AmpRelease, Velocity });
    onOff (PreFilterState, "STATE");
    // Unlike the destinations, this dropdown has its own four option names and no connectors.
    describe (PreFilterShape, "SHAPE", UIType::DropdownList, {}, { "Hard", "Soft", "Fold", "Tan H" });
    describe (PreFilterDrive, "DRIVE", UIType::Slider);
    knob (PreFilterStrength, "STRENGTH");
    knob (PreFilterBlend, "BLEND");
    onOff (FilterState, "STATE");
    radio (FilterType, "TYPE", { "lowpass", "hipass", "bandpass", "notch" });
    describe (FilterCutoff, "FILTER", UIType::Filter, { FilterResonance });
    knob (FilterEnvelope, "ENVELOPE");
    knob (FilterKeyboard, "KEYBOARD");
    describe (FilterAttack, "FILTER", UIType::Envelope, { FilterDecay, FilterSustain, FilterRelease, VelocityFilterLevel });
    radio (Lfo1SyncMode, "MODE", { "Free", "Beat", "Trig" });
    knob (Lfo1SyncRate, "RATE");
    knob (Lfo1SyncOffset, "OFFSET");
    knob (Lfo1FreeRate, "RATE");
    radio (Lfo1Waveform, "SHAPE", { "sin", "tri", "saw", "isaw", "sqr", "rand" });
    describe (Lfo1Meter, "METER", UIType::PeakMeter);
    destination (Lfo1Destination1, "DESTINATION");
    amount (Lfo1Amount1, "AMOUNT");
    destination (Lfo1Destination2, "DESTINATION");
    amount (Lfo1Amount2, "AMOUNT");
    radio (Lfo2SyncMode, "MODE", { "Free", "Beat", "Trig" });
    knob (Lfo2SyncRate, "RATE");
    knob (Lfo2SyncOffset, "OFFSET");
    knob (Lfo2FreeRate, "RATE");
    radio (Lfo2Waveform, "SHAPE", { "sin", "tri", "saw", "isaw", "sqr", "rand" });
    describe (Lfo2Meter, "METER", UIType::PeakMeter);
    destination (Lfo2Destination1, "DESTINATION");
    amount (Lfo2Amount1, "AMOUNT");
    destination (Lfo2Destination2, "DESTINATION");
    amount (Lfo2Amount2, "AMOUNT");
    describe (EnvelopeAttack, "EG", UIType::Envelope, { EnvelopeDecay, EnvelopeSustain, EnvelopeRelease, EnvelopeVelocity });
    destination (EnvelopeDestination1, "DESTINATION");
    amount (EnvelopeAmount1, "AMOUNT");
    destination (EnvelopeDestination2, "DESTINATION");
    amount (EnvelopeAmount2, "AMOUNT");
    onOff (MotionSeqState, "STATE");
    radio (MotionSeqMode, "MODE", { "Trig", "Beat" });
    knob (MotionSeqLength, "LENGTH");
    onOff (MotionSeqArpReset, "ARP RESET");
    radio (MotionSeqDispatch, "DISPATCH", { "Global", "Notes" });
    onOff (MotionSeqGridSnap, "SNAP");
    knob (MotionSeqStepsPerBeat, "STEPS");
    knob (MotionSeqTrigForSteps, "STEPS");
    knob (MotionSeqRandomness, "RANDOMNESS");
    // The loop takes every index from Step02 through Step16, so the step ids must be consecutive
    // in that order. With that, the curve sequencer gets fifteen extras alongside Step01.
    std::vector<int> laterSteps;
    for (int step = MotionSeqStep02; step <= MotionSeqStep16; ++step)
        laterSteps.push_back (step);
    describe (MotionSeqStep01, "Sequencer", UIType::CurveSequencer, laterSteps);
    destination (MotionSeqDestination1, "DESTINATION 1");
    amount (MotionSeqAmount1, "AMOUNT 1");
    destination (MotionSeqDestination2, "DESTINATION 2");
    amount (MotionSeqAmount2, "AMOUNT 2");
    onOff (DelayState, "STATE");
    onOff (DelayPingPong, "PING PONG");
    radio (DelaySyncMode, "MODE", { "Free", "Sync" });
    knob (DelayLowPass, "LOW PASS");
    knob (DelayHighPass, "HIGH PASS");
    knob (DelayStereo, "STEREO");
    knob (DelayFreeTime, "TIME");
    knob (DelaySyncTime, "TIME");
    knob (DelayFeedback, "FEEDBACK");
    knob (DelayMix, "MIX");
    onOff (ReverbState, "STATE");
    knob (ReverbPreDelay, "PRE DELAY");
    knob (ReverbLowCut, "LOW CUT");
    knob (ReverbLength, "LENGTH");
    knob (ReverbColor, "COLOR");
    knob (ReverbMix, "MIX");
    knob (ReverbRoomSize, "ROOM SIZE");
    knob (ReverbModulationRate, "MOD. RATE");
    knob (ReverbModulationAmount, "MOD. AMOUNT");
    knob (ReverbShimmerPitch, "SHIMMER PITCH");
    knob (ReverbShimmerDelayTime, "SHIMMER DELAY TIME");
    knob (ReverbShimmerAmount, "SHIMMER AMOUNT");

    // Where the controls differ from the kit's default look.
    const auto look = [&d] (std::initializer_list<int> indices, const std::function<void (ControlLook&)>& change) {
        // Indices without a description are skipped, so a look never creates an entry. Changes
        // apply in call order, so where two calls set the same field, the later one wins.
        for (int index : indices)
            if (auto found = d.find (index); found != d.end())
                change (found->second.look);
    };
    look ({ Record }, [] (ControlLook& l) { l.recordIcon = true; });
    look ({ Peak }, [] (ControlLook& l) {
        l.meterStereo = true;
        l.meterFromBottom = true;
    });
    look ({ Lfo1Meter, Lfo2Meter }, [] (ControlLook& l) {
        l.meterStereo = false;
        l.meterDecibels = false;
        l.meterBipolar = true;
    });
    // FilterType is changed by three calls: icons here, horizontal next, and no title row further
    // down; its other fields keep the kit defaults.
    look ({ LoopMode, Lfo1Waveform, Lfo2Waveform, FilterType }, [] (ControlLook& l) { l.radioIcons = true; });
    look ({ FilterType, SamplerMode }, [] (ControlLook& l) { l.horizontalRadio = true; });
    look ({ ArpeggiatorSyncMode, ArpeggiatorPlayMode, MotionSeqMode, MotionSeqDispatch, DelaySyncMode },
          [] (ControlLook& l) { l.squareRadio = true; });
    look ({ PolyMode, Retrigger, ArpeggiatorState, PreFilterState, FilterState, MotionSeqState, MotionSeqArpReset,
            MotionSeqGridSnap, DelayState, DelayPingPong, ReverbState, Reverse },
          [] (ControlLook& l) { l.squareSwitch = true; });
    // The title row is turned off for the meters, curves, sequencer and several radios, and the
    // call just after turns it on for the three envelopes.
    look ({ Peak, SamplerMode, FilterCutoff, FilterType, Lfo1Meter, Lfo1Waveform, Lfo1SyncMode, Lfo2Meter, Lfo2Waveform,
            Lfo2SyncMode, MotionSeqStep01, ModWheelCurve, SlideCurve, PressureCurve },
          [] (ControlLook& l) { l.titleRow = false; });
    look ({ AmpAttack, FilterAttack, EnvelopeAttack }, [] (ControlLook& l) { l.titleRow = true; });
    look ({ PreFilterDrive }, [] (ControlLook& l) { l.narrowSlider = true; });
    // Every destination dropdown drops its list arrows; the pre-filter shape dropdown keeps the
    // default.
    look ({ ModWheelDestination1, ModWheelDestination2, SlideDestination1, SlideDestination2, PressureDestination1,
            PressureDestination2, Lfo1Destination1, Lfo1Destination2, Lfo2Destination1, Lfo2Destination2,
            EnvelopeDestination1, EnvelopeDestination2, MotionSeqDestination1, MotionSeqDestination2 },
          [] (ControlLook& l) { l.listArrows = false; });
    look ({ FilterCutoff }, [] (ControlLook& l) { l.bottomMargin = false; });
    // The sample's cursors in the colours of their knobs.
    look ({ SampleStart }, [] (ControlLook& l) { l.accentColour = juce::Colour (kCoral); });
    look ({ SampleEnd }, [] (ControlLook& l) { l.accentColour = juce::Colour (kYellow); });
    look ({ LoopStart }, [] (ControlLook& l) { l.accentColour = juce::Colour (kOrange); });

    return d;
}

// Returns a non-owning pointer. It is null when the embedded SVG did not parse, and it becomes
// invalid once the design is destroyed.
juce::XmlElement* QuillmoorDesign::getProductLogo()
{
    return productLogo.get();
}

// Returns a non-owning pointer on the same terms as the product logo.
juce::XmlElement* QuillmoorDesign::getMakerLogo()
{
    return makerLogo.get();
}

// Returns a new list of twelve category names on each call, always in this order.
std::vector<juce::String> QuillmoorDesign::getPresetCategories()
{
    return { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Keys", "Lead", "Mpe", "Pads", "Sequence", "Orchestral", "Choir" };
}

// Always true for this design.
bool QuillmoorDesign::usesPresetPacks()
{
    return true;
}
