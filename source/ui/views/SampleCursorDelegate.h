#pragma once

// How one sample cursor reports its new position (a fraction 0..1 of its parent's width).
class SampleCursorDelegate
{
public:
    virtual ~SampleCursorDelegate() = default;

    virtual void cursorMoved (int cursor, float position) = 0;
};
