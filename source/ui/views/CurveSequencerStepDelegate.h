#pragma once

// How a motion-sequencer step reports its value to the editor that links the steps' segments.
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;

    virtual void stepValueChanged (int stepIndex, float value) = 0;
};
