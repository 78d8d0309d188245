#include "SamplerPolySynth.h"

#include "../dsp/VectorOps.h"

SamplerPolySynth::SamplerPolySynth (ParameterBufferList* list, ParameterList* p) : bufferList (list), parameters (p) {}

void SamplerPolySynth::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
}

void SamplerPolySynth::reset() {}

void SamplerPolySynth::setTransport (const TransportInfo&, bool, size_t) {}

void SamplerPolySynth::assignNotes (NotesState& notes)
{
    if (notes.changed)
        notes.clearChanged();
}

void SamplerPolySynth::process (size_t) {}

void SamplerPolySynth::renderStereo (float* left, float* right, size_t numFrames)
{
    vec::zero (left, numFrames);
    if (right != left)
        vec::zero (right, numFrames);
}

void SamplerPolySynth::parameterChanged (int, float) {}

void SamplerPolySynth::setPolyMode (bool on)
{
    polyOn = on;
}
