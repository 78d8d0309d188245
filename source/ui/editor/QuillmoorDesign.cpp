#include "QuillmoorDesign.h"

#include "../../processor/ParameterIds.h"
#include "../kit/Page.h"
#include "../kit/Section.h"
#include "QuillmoorLogos.h"

using namespace ParameterIds;

namespace
{
constexpr int kSlider = 0;
constexpr int kKnob = 2;
constexpr int kOnOff = 4;
constexpr int kRadio = 13;
constexpr int kPeakMeter = 14;
constexpr int kDropdown = 16;

constexpr juce::uint32 kAccent = 0xff00b8f8;
constexpr juce::uint32 kGreen = 0xff54bd61;
constexpr juce::uint32 kOrange = 0xffffa600;
constexpr juce::uint32 kCoral = 0xffff6759;
constexpr juce::uint32 kYellow = 0xffffcc00;
constexpr juce::uint32 kLightGrey = 0xffd3d3d3;

const std::vector<bool> kRight { false, true };
const std::vector<bool> kLeft { true, false };

LayoutItem cell (int index, float height = 1.0f, float spaceAbove = 0.0f, float widthFactor = 1.0f, std::vector<int> alternates = {})
{
    return LayoutItem (index, std::move (alternates), height, spaceAbove, widthFactor);
}

LayoutItem cellOr (int index, int alternate, float height = 1.0f, float spaceAbove = 0.0f)
{
    return LayoutItem (index, { alternate }, height, spaceAbove, 1.0f);
}
} // namespace

QuillmoorDesign::QuillmoorDesign() : PluginDesign (1400, 590, 0.5f, 1.2f)
{
    makerLogo = juce::parseXML (juce::String (juce::CharPointer_UTF8 (QuillmoorLogos::makerLogoSvg)));
    productLogo = juce::parseXML (juce::String (juce::CharPointer_UTF8 (QuillmoorLogos::productLogoSvg)));

    const auto section = [this] (std::vector<LayoutGroup> columns, std::string title, juce::Colour colour, bool hideTitle = false) {
        sections.push_back (std::make_unique<Section> (std::move (columns), std::move (title), colour, -1, -1, hideTitle, true));
        return sections.back().get();
    };
    const auto page = [this] (std::vector<PageItem> items, std::string name) {
        ownedPages.push_back (std::make_unique<Page> (std::move (items), std::move (name)));
    };
    const auto item = [] (Section* s, float width) { return PageItem (s, width, 0, 1.0f, 0); };

    auto* volume = section ({ LayoutGroup ({ cell (Peak, 2.0f), cell (Volume) }, 1.0f) }, "VOLUME", juce::Colour (kGreen));
    auto* voices = section ({ LayoutGroup ({ cell (PolyMode), cell (VibratoSpeed), cell (PitchBend) }, 1.0f),
                             LayoutGroup ({ cell (Retrigger), cell (VibratoAmount), cell (Glide) }, 1.0f) },
                           "VOICES", juce::Colour (kOrange));
    auto* arpeggiator = section ({ LayoutGroup ({ cell (ArpeggiatorState), cell (ArpeggiatorSyncMode),
                                                  cellOr (ArpeggiatorFreeRate, ArpeggiatorSyncRate) },
                                                1.0f),
                                   LayoutGroup ({ cell (ArpeggiatorPlayMode, 3.0f) }, 1.0f),
                                   LayoutGroup ({ cell (ArpeggiatorOctaveRange), cell (ArpeggiatorGate), cell (ArpeggiatorRepeat) }, 1.0f) },
                                 "ARPEGGIATOR", juce::Colour (kAccent));
    page ({ item (volume, 1.0f), item (voices, 2.0f), item (arpeggiator, 3.0f) }, "GENERAL");

    auto* record = section ({ LayoutGroup ({ cell (Record, 7.0f), cell (RecordingSource, 3.0f) }, 1.0f) }, "RECORD",
                            juce::Colour (kLightGrey), true);
    std::vector<LayoutGroup> sampleColumns { LayoutGroup ({}, 1.0f) };
    for (int index : { Reverse, SampleGain, Octave, Tune, Fine, SampleStart, SampleEnd, LoopStart })
        sampleColumns.push_back (LayoutGroup ({ cell (index, 3.0f, 7.0f) }, 1.0f));
    auto* sample = section (std::move (sampleColumns), "SAMPLE", juce::Colour (kAccent), true);
    auto* mode = section ({ LayoutGroup ({ cell (SamplerMode, 1.0f, 0.0f, 2.0f), cellOr (LoopMode, CloudWindow, 3.0f),
                                           cellOr (GranularSpeed, CloudRate, 3.0f), cell (CloudPosition, 3.0f) },
                                         1.0f),
                            LayoutGroup ({ cellOr (LoopCrossfade, GrainSize, 3.0f, 1.0f), cell (InnerTurbulence, 3.0f),
                                           cell (VolumeSpread, 3.0f) },
                                         1.0f) },
                          "MODE", juce::Colour (kOrange), true);
    page ({ item (record, 2.0f), item (sample, 9.0f), item (mode, 2.0f) }, "SAMPLE");

    auto* drive = section ({ LayoutGroup ({ cell (PreFilterState), cell (PreFilterDrive, 2.0f) }, 1.0f),
                             LayoutGroup ({ cell (PreFilterShape), cell (PreFilterStrength), cell (PreFilterBlend) }, 1.0f) },
                           "DRIVE", juce::Colour (kCoral));
    page ({ item (drive, 2.0f) }, "FILTER/ADSR");

    const auto lfo = [&] (int meter, int waveform, int offset, int syncMode, int destination1, int destination2, int freeRate,
                          int syncRate, int amount1, int amount2, std::string title, juce::uint32 colour) {
        return section ({ LayoutGroup ({ cell (meter, 3.0f) }, 1.0f),
                          LayoutGroup ({ cell (waveform, 2.0f), cell (offset) }, 3.0f),
                          LayoutGroup ({ cell (syncMode), cell (destination1), cell (destination2) }, 3.0f),
                          LayoutGroup ({ cellOr (freeRate, syncRate), cell (amount1), cell (amount2) }, 3.0f) },
                        std::move (title), juce::Colour (colour));
    };
    auto* lfo1 = lfo (Lfo1Meter, Lfo1Waveform, Lfo1SyncOffset, Lfo1SyncMode, Lfo1Destination1, Lfo1Destination2, Lfo1FreeRate,
                      Lfo1SyncRate, Lfo1Amount1, Lfo1Amount2, "LFO 1", kGreen);
    auto* lfo2 = lfo (Lfo2Meter, Lfo2Waveform, Lfo2SyncOffset, Lfo2SyncMode, Lfo2Destination1, Lfo2Destination2, Lfo2FreeRate,
                      Lfo2SyncRate, Lfo2Amount1, Lfo2Amount2, "LFO 2", kAccent);
    page ({ item (lfo1, 10.0f), item (lfo2, 10.0f) }, "MODULATION");

    auto* motionLeft = section ({ LayoutGroup ({ cell (MotionSeqState), cell (MotionSeqMode),
                                                 cellOr (MotionSeqTrigForSteps, MotionSeqStepsPerBeat) },
                                               1.0f),
                                  LayoutGroup ({ cell (MotionSeqArpReset), cell (MotionSeqDispatch), cell (MotionSeqGridSnap) }, 1.0f) },
                                "", juce::Colour (kAccent).brighter (0.2f));
    auto* motionRight = section ({ LayoutGroup ({ cell (MotionSeqLength), cell (MotionSeqDestination1), cell (MotionSeqDestination2) }, 1.0f),
                                   LayoutGroup ({ cell (MotionSeqRandomness), cell (MotionSeqAmount1), cell (MotionSeqAmount2) }, 1.0f) },
                                 "", juce::Colour (kAccent).darker (0.2f));
    page ({ item (motionLeft, 2.0f), item (motionRight, 2.0f) }, "MOTION");

    auto* delay = section ({ LayoutGroup ({ cell (DelayState), cell (DelayPingPong), cell (DelayStereo) }, 1.0f),
                             LayoutGroup ({ cell (DelaySyncMode), cell (DelayLowPass), cell (DelayHighPass) }, 1.0f),
                             LayoutGroup ({ cellOr (DelayFreeTime, DelaySyncTime), cell (DelayFeedback), cell (DelayMix) }, 1.0f) },
                           "DELAY", juce::Colour (kYellow));
    auto* reverb = section ({ LayoutGroup ({ cell (ReverbState), cell (ReverbLowCut), cell (ReverbPreDelay) }, 1.0f),
                              LayoutGroup ({ cell (ReverbRoomSize), cell (ReverbModulationRate), cell (ReverbModulationAmount) }, 1.0f),
                              LayoutGroup ({ cell (ReverbShimmerPitch), cell (ReverbShimmerDelayTime), cell (ReverbShimmerAmount) }, 1.0f),
                              LayoutGroup ({ cell (ReverbLength), cell (ReverbColor), cell (ReverbMix) }, 1.0f) },
                            "REVERB", juce::Colour (kAccent));
    page ({ item (delay, 1.0f), item (reverb, 1.0f) }, "FXs");

    const auto enable = [this] (std::vector<ParameterCondition> conditions, std::vector<int> targets) {
        enableRules.push_back (std::make_unique<EnableRule> (std::move (conditions), std::move (targets)));
    };
    enable ({ { Record, { 0 } } }, { RecordingSource });
    enable ({ { LoopMode, { 1, 2 } }, { SamplerMode, { 0, 1 } } }, { LoopStart, LoopCrossfade });
    enable ({ { PolyMode, { 0 } } }, { Retrigger });
    enable ({ { ArpeggiatorState, {} } }, { ArpeggiatorPlayMode, ArpeggiatorSyncMode, ArpeggiatorFreeRate, ArpeggiatorSyncRate,
                                            ArpeggiatorOctaveRange, ArpeggiatorGate, ArpeggiatorRepeat });
    enable ({ { PreFilterState, {} } }, { PreFilterShape, PreFilterDrive, PreFilterBlend });
    enable ({ { PreFilterState, {} }, { PreFilterShape, { 3 } } }, { PreFilterStrength });
    enable ({ { FilterState, {} } }, { FilterKeyboard, FilterEnvelope, FilterCutoff, FilterType });
    enable ({ { Lfo1SyncMode, { 1 } } }, { Lfo1SyncOffset });
    enable ({ { Lfo2SyncMode, { 1 } } }, { Lfo2SyncOffset });
    enable ({ { MotionSeqState, {} } }, { MotionSeqMode, MotionSeqStepsPerBeat, MotionSeqTrigForSteps, MotionSeqGridSnap,
                                          MotionSeqStep01, MotionSeqLength, MotionSeqRandomness, MotionSeqDestination1,
                                          MotionSeqDestination2, MotionSeqAmount1, MotionSeqAmount2 });
    enable ({ { DelayState, {} } }, { DelayPingPong, DelaySyncMode, DelayLowPass, DelayHighPass, DelayFreeTime, DelaySyncTime,
                                      DelayFeedback, DelayMix });
    enable ({ { ReverbState, {} } }, { ReverbPreDelay, ReverbLowCut, ReverbLength, ReverbColor, ReverbMix, ReverbRoomSize,
                                       ReverbModulationRate, ReverbModulationAmount, ReverbShimmerPitch, ReverbShimmerDelayTime,
                                       ReverbShimmerAmount });
    enable ({ { MotionSeqState, {} }, { MotionSeqMode, { 0 } } }, { MotionSeqArpReset, MotionSeqDispatch });
    enable ({ { DelayState, {} }, { DelayPingPong, {} } }, { DelayStereo });

    const auto switchRule = [this] (int index, std::vector<std::vector<int>> groups) {
        switchRules.push_back (std::make_unique<SwitchRule> (index, std::move (groups)));
    };
    switchRule (ArpeggiatorSyncMode, { { ArpeggiatorFreeRate }, { ArpeggiatorSyncRate }, { ArpeggiatorSyncRate } });
    switchRule (SamplerMode, { { LoopMode, LoopCrossfade },
                               { LoopMode, GrainSize, GranularSpeed, InnerTurbulence, VolumeSpread },
                               { CloudWindow, GrainSize, CloudRate, CloudPosition, InnerTurbulence, VolumeSpread } });
    switchRule (Lfo1SyncMode, { { Lfo1FreeRate }, { Lfo1SyncRate }, { Lfo1FreeRate } });
    switchRule (Lfo2SyncMode, { { Lfo2FreeRate }, { Lfo2SyncRate }, { Lfo2FreeRate } });
    switchRule (MotionSeqMode, { { MotionSeqTrigForSteps }, { MotionSeqStepsPerBeat } });
    switchRule (DelaySyncMode, { { DelayFreeTime }, { DelaySyncTime } });
}

QuillmoorDesign::~QuillmoorDesign()
{
    while (! ownedPages.empty())
        ownedPages.pop_back();
    while (! sections.empty())
        sections.pop_back();
    productLogo.reset();
    makerLogo.reset();
}

std::vector<Page*> QuillmoorDesign::createPages()
{
    std::vector<Page*> list;
    for (auto& p : ownedPages)
        list.push_back (p.get());
    return list;
}

std::map<int, ControlDescription> QuillmoorDesign::createControlDescriptions()
{
    std::map<int, ControlDescription> d;
    const auto knob = [&d] (int index, std::string label, std::vector<bool> connectors = { false, false }) {
        d[index] = ControlDescription (std::move (label), kKnob, {}, {}, std::move (connectors));
    };
    const auto onOff = [&d] (int index, std::string label) { d[index] = ControlDescription (std::move (label), kOnOff); };
    const auto radio = [&d] (int index, std::string label, std::vector<std::string> options) {
        d[index] = ControlDescription (std::move (label), kRadio, {}, std::move (options));
    };
    const auto destination = [&d] (int index, std::string label) {
        d[index] = ControlDescription (std::move (label), kDropdown, {}, {}, kRight);
    };

    knob (Volume, "VOLUME");
    d[Peak] = ControlDescription ("PEAK", kPeakMeter);
    knob (PitchBend, "PITCH BEND");
    knob (Glide, "GLIDE");
    knob (SampleGain, "GAIN");
    onOff (PolyMode, "POLY");
    onOff (Retrigger, "RETRIGGER");
    knob (VibratoSpeed, "VIBRATO", kRight);
    knob (VibratoAmount, "AMOUNT", kLeft);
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
    onOff (PreFilterState, "STATE");
    d[PreFilterShape] = ControlDescription ("SHAPE", kDropdown, {}, { "Hard", "Soft", "Fold", "Tan H" });
    d[PreFilterDrive] = ControlDescription ("DRIVE", kSlider);
    knob (PreFilterStrength, "STRENGTH");
    knob (PreFilterBlend, "BLEND");
    radio (Lfo1SyncMode, "MODE", { "Free", "Beat", "Trig" });
    knob (Lfo1SyncRate, "RATE");
    knob (Lfo1SyncOffset, "OFFSET");
    knob (Lfo1FreeRate, "RATE");
    radio (Lfo1Waveform, "SHAPE", { "sin", "tri", "saw", "isaw", "sqr", "rand" });
    d[Lfo1Meter] = ControlDescription ("METER", kPeakMeter);
    destination (Lfo1Destination1, "DESTINATION");
    knob (Lfo1Amount1, "AMOUNT", kLeft);
    destination (Lfo1Destination2, "DESTINATION");
    knob (Lfo1Amount2, "AMOUNT", kLeft);
    radio (Lfo2SyncMode, "MODE", { "Free", "Beat", "Trig" });
    knob (Lfo2SyncRate, "RATE");
    knob (Lfo2SyncOffset, "OFFSET");
    knob (Lfo2FreeRate, "RATE");
    radio (Lfo2Waveform, "SHAPE", { "sin", "tri", "saw", "isaw", "sqr", "rand" });
    d[Lfo2Meter] = ControlDescription ("METER", kPeakMeter);
    destination (Lfo2Destination1, "DESTINATION");
    knob (Lfo2Amount1, "AMOUNT", kLeft);
    destination (Lfo2Destination2, "DESTINATION");
    knob (Lfo2Amount2, "AMOUNT", kLeft);
    onOff (MotionSeqState, "STATE");
    radio (MotionSeqMode, "MODE", { "Trig", "Beat" });
    knob (MotionSeqLength, "LENGTH");
    onOff (MotionSeqArpReset, "ARP RESET");
    radio (MotionSeqDispatch, "DISPATCH", { "Global", "Notes" });
    onOff (MotionSeqGridSnap, "SNAP");
    knob (MotionSeqStepsPerBeat, "STEPS");
    knob (MotionSeqTrigForSteps, "STEPS");
    knob (MotionSeqRandomness, "RANDOMNESS");
    destination (MotionSeqDestination1, "DESTINATION 1");
    knob (MotionSeqAmount1, "AMOUNT 1", kLeft);
    destination (MotionSeqDestination2, "DESTINATION 2");
    knob (MotionSeqAmount2, "AMOUNT 2", kLeft);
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
    return d;
}

juce::XmlElement* QuillmoorDesign::getProductLogo()
{
    return productLogo.get();
}

juce::XmlElement* QuillmoorDesign::getMakerLogo()
{
    return makerLogo.get();
}

std::vector<juce::String> QuillmoorDesign::getPresetCategories()
{
    return { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Keys", "Lead", "Mpe", "Pads", "Sequence", "Orchestral", "Choir" };
}

bool QuillmoorDesign::usesPresetPacks()
{
    return true;
}
