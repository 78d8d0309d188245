#pragma once

// How the sample display's cursors report a drag to their owner; each position is a fraction 0..1
// of the sample length. Message thread.
class SampleControlViewDelegate
{
public:
    virtual ~SampleControlViewDelegate() = default;

    virtual void sampleStartMoved (float position) = 0;
    virtual void sampleEndMoved (float position) = 0;
    virtual void loopStartMoved (float position) = 0;
};
