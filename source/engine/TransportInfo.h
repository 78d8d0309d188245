#pragma once

// The host transport as the kernel hands it to its tempo-driven stages and voices.
struct TransportInfo
{
    double bpm = 120.0;
    double timeSigNumerator = 4.0;
    int timeSigDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    double timeInSamples = 0.0;
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0;
};
