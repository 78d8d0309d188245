#pragma once

#include "KnobContainer.h"

// A knob that draws a waveform morphing through a list of types instead of a value text.
class WaveformKnobContainer : public KnobContainer
{
public:
    // waveformNames: names separated by "|" (cos, sin, tri, saw, sqr, and duty for a narrowing square).
    WaveformKnobContainer (Parameter* knobParameter, std::string containerName, const std::string& waveformNames);
};
