#pragma once

#include "MidiKernel.h"

// A kernel for instruments; adds nothing to the MIDI kernel.
class InstrumentDSPKernel : public MidiKernel
{
};
