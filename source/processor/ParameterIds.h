/*
 * Fixed table indices for 160 parameters, contiguous from 0 to 159 and grouped by section. A
 * ParameterList made for them needs at least Count indices, since adding an entry with a larger
 * index throws. Modulation destinations are found by name, not by these numbers: Volume is index 0
 * here but position 1 in every destination catalogue.
 */
#pragma once

// The index of every entry of the parameter table, named after its id. The engine, the processor
// and the editor address parameters only through these names.
namespace ParameterIds
{
// Voice and output
constexpr int Volume = 0;
constexpr int Peak = 1;
constexpr int PitchBend = 2;
constexpr int Glide = 3;
constexpr int SampleGain = 4;
constexpr int PolyMode = 5;
constexpr int Retrigger = 6;
constexpr int VibratoSpeed = 7;
constexpr int VibratoAmount = 8;

// Arpeggiator
constexpr int ArpeggiatorState = 9;
constexpr int ArpeggiatorSyncMode = 10;
constexpr int ArpeggiatorSyncRate = 11;
constexpr int ArpeggiatorFreeRate = 12;
constexpr int ArpeggiatorPlayMode = 13;
constexpr int ArpeggiatorOctaveRange = 14;
constexpr int ArpeggiatorGate = 15;
constexpr int ArpeggiatorRepeat = 16;

// Recording
constexpr int RecordingSource = 17;
constexpr int Record = 18;

// Tuning and velocity
constexpr int Octave = 19;
// Octave, Fine and Tune also appear in the destination catalogue, in the order Octave, Tune, Fine,
// another place where catalogue order differs from id order.
constexpr int Fine = 20;
constexpr int Tune = 21;
constexpr int Velocity = 22;
constexpr int VelocityFilterLevel = 23;

// Performance-controller modulation
constexpr int ModWheelDestination1 = 24;
// Each controller has a block of four starting at 24, 28 and 32: destination 1, amount 1,
// destination 2 and amount 2, so each amount follows its destination by one.
constexpr int ModWheelAmount1 = 25;
constexpr int ModWheelDestination2 = 26;
constexpr int ModWheelAmount2 = 27;
constexpr int PressureDestination1 = 28;
constexpr int PressureAmount1 = 29;
constexpr int PressureDestination2 = 30;
constexpr int PressureAmount2 = 31;
constexpr int SlideDestination1 = 32;
constexpr int SlideAmount1 = 33;
constexpr int SlideDestination2 = 34;
constexpr int SlideAmount2 = 35;
// Curves at 36..38 and feedback at 40..42 list the controllers in the same order as the blocks
// above: mod wheel, pressure, slide. SlideMode sits between them at 39.
constexpr int ModWheelCurve = 36;
constexpr int PressureCurve = 37;
constexpr int SlideCurve = 38;
constexpr int SlideMode = 39;
constexpr int ModWheelFeedback = 40;
constexpr int PressureFeedback = 41;
constexpr int SlideFeedback = 42;

// Sample and engines
constexpr int LoadSample = 43;
constexpr int CropSample = 44;
constexpr int Sample = 45;
constexpr int SamplerMode = 46;
constexpr int Reverse = 47;
constexpr int SampleStart = 48;
constexpr int SampleEnd = 49;
constexpr int LoopMode = 50;
constexpr int LoopStart = 51;
constexpr int LoopCrossfade = 52;
constexpr int GranularSpeed = 53;
constexpr int GrainSize = 54;
constexpr int InnerTurbulence = 55;
constexpr int VolumeSpread = 56;
constexpr int CloudPosition = 57;
constexpr int CloudWindow = 58;
constexpr int CloudRate = 59;

// Amplitude envelope
constexpr int AmpAttack = 60;
// The amplitude envelope at 60..63 runs attack, decay, sustain, release, the same order as the
// filter envelope at 75..78 and the modulation envelope at 99..102.
constexpr int AmpDecay = 61;
constexpr int AmpSustain = 62;
constexpr int AmpRelease = 63;

// Drive
constexpr int PreFilterState = 64;
constexpr int PreFilterShape = 65;
constexpr int PreFilterDrive = 66;
constexpr int PreFilterStrength = 67;
constexpr int PreFilterBlend = 68;

// Filter
constexpr int FilterState = 69;
constexpr int FilterType = 70;
constexpr int FilterCutoff = 71;
constexpr int FilterResonance = 72;
constexpr int FilterEnvelope = 73;
constexpr int FilterKeyboard = 74;
constexpr int FilterAttack = 75;
constexpr int FilterDecay = 76;
constexpr int FilterSustain = 77;
constexpr int FilterRelease = 78;

// LFO 1
constexpr int Lfo1SyncMode = 79;
// The LFO 2 block at 89..98 repeats this block's order, so each LFO 2 id is its LFO 1 id plus 10.
constexpr int Lfo1SyncRate = 80;
constexpr int Lfo1SyncOffset = 81;
constexpr int Lfo1FreeRate = 82;
constexpr int Lfo1Waveform = 83;
constexpr int Lfo1Meter = 84;
// Destination, then amount, twice, as in every modulation source. The destination value is a
// catalogue position, not one of these ids.
constexpr int Lfo1Destination1 = 85;
constexpr int Lfo1Amount1 = 86;
constexpr int Lfo1Destination2 = 87;
constexpr int Lfo1Amount2 = 88;

// LFO 2
constexpr int Lfo2SyncMode = 89;
constexpr int Lfo2SyncRate = 90;
constexpr int Lfo2SyncOffset = 91;
constexpr int Lfo2FreeRate = 92;
constexpr int Lfo2Waveform = 93;
constexpr int Lfo2Meter = 94;
constexpr int Lfo2Destination1 = 95;
constexpr int Lfo2Amount1 = 96;
constexpr int Lfo2Destination2 = 97;
constexpr int Lfo2Amount2 = 98;

// Modulation envelope
constexpr int EnvelopeAttack = 99;
// Nine entries: the ADSR at 99..102, EnvelopeVelocity at 103, then two destination and amount
// pairs at 104..107.
constexpr int EnvelopeDecay = 100;
constexpr int EnvelopeSustain = 101;
constexpr int EnvelopeRelease = 102;
constexpr int EnvelopeVelocity = 103;
constexpr int EnvelopeDestination1 = 104;
constexpr int EnvelopeAmount1 = 105;
constexpr int EnvelopeDestination2 = 106;
constexpr int EnvelopeAmount2 = 107;

// Motion sequencer
constexpr int MotionSeqState = 108;
constexpr int MotionSeqMode = 109;
constexpr int MotionSeqLength = 110;
constexpr int MotionSeqArpReset = 111;
constexpr int MotionSeqDispatch = 112;
constexpr int MotionSeqGridSnap = 113;
constexpr int MotionSeqStepsPerBeat = 114;
constexpr int MotionSeqTrigForSteps = 115;
constexpr int MotionSeqRandomness = 116;
// The sixteen steps are consecutive, so step n (1..16) is MotionSeqStep01 + n - 1.
// MotionSeqCurrentStep follows at 133.
constexpr int MotionSeqStep01 = 117;
constexpr int MotionSeqStep02 = 118;
constexpr int MotionSeqStep03 = 119;
constexpr int MotionSeqStep04 = 120;
constexpr int MotionSeqStep05 = 121;
constexpr int MotionSeqStep06 = 122;
constexpr int MotionSeqStep07 = 123;
constexpr int MotionSeqStep08 = 124;
constexpr int MotionSeqStep09 = 125;
constexpr int MotionSeqStep10 = 126;
constexpr int MotionSeqStep11 = 127;
constexpr int MotionSeqStep12 = 128;
constexpr int MotionSeqStep13 = 129;
constexpr int MotionSeqStep14 = 130;
constexpr int MotionSeqStep15 = 131;
constexpr int MotionSeqStep16 = 132;
constexpr int MotionSeqCurrentStep = 133;
constexpr int MotionSeqDestination1 = 134;
constexpr int MotionSeqAmount1 = 135;
constexpr int MotionSeqDestination2 = 136;
constexpr int MotionSeqAmount2 = 137;

// Delay
constexpr int DelayState = 138;
// The effect blocks close the table: the delay at 138..147, then the reverb and shimmer at
// 148..159.
constexpr int DelayPingPong = 139;
constexpr int DelaySyncMode = 140;
constexpr int DelayLowPass = 141;
constexpr int DelayHighPass = 142;
constexpr int DelayStereo = 143;
constexpr int DelayFreeTime = 144;
constexpr int DelaySyncTime = 145;
constexpr int DelayFeedback = 146;
constexpr int DelayMix = 147;

// Reverb and shimmer
constexpr int ReverbState = 148;
constexpr int ReverbPreDelay = 149;
constexpr int ReverbLowCut = 150;
constexpr int ReverbLength = 151;
constexpr int ReverbColor = 152;
constexpr int ReverbMix = 153;
constexpr int ReverbRoomSize = 154;
constexpr int ReverbModulationRate = 155;
constexpr int ReverbModulationAmount = 156;
constexpr int ReverbShimmerPitch = 157;
constexpr int ReverbShimmerDelayTime = 158;
constexpr int ReverbShimmerAmount = 159;

// Must stay one past the highest id, 159, so that a table sized by Count has a slot for every
// entry.
constexpr int Count = 160;
} // namespace ParameterIds
