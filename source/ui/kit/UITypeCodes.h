#pragma once

// The UI type codes of control descriptions: the code alone decides which container the builder
// makes. The kit's builder makes the kit's own widgets; the view codes are made by the builder of
// the views, which derives from it. The numbers are those the design data is written in.
namespace UIType
{
enum Code : int
{
    None = -1, // no container

    // The kit's widgets.
    Slider = 0,
    DoubleSlider = 1,
    Knob = 2,
    WaveformKnob = 3,
    OnOff = 4,
    OnOffGroup = 5,
    BitFlagsGroup = 6,
    SimpleButton = 7,
    XYControl = 8,
    Radio = 13,
    PeakMeter = 14,
    LED = 15,
    DropdownList = 16,

    // The views.
    TimeStopXYControl = 9,
    XYMidi = 10,
    Filter = 11,
    DoubleFilter = 12,
    MultiOscilloscope = 17,
    GranulizerView = 18,
    StepSequencer = 19,
    CurveSequencer = 20,
    WaveshaperView = 21,
    PhaserView = 22,
    MutablePanel = 23,
    Envelope = 24,
    FireflyView = 25,
    WavetableView = 26,
    TableWaveshaperView = 27,
    SimpleCurve = 28,
    CompressorView = 29,
    MultibandCompressor = 30,
    SampleView = 31,
};
} // namespace UIType
