#pragma once

// Told about moves of the on-screen wheels (message thread): wheel 0 is the pitch wheel, 1 the
// modulation wheel; the value is 0..1 (0.5 is the pitch wheel's centre).
class WheelViewDelegate
{
public:
    virtual ~WheelViewDelegate() = default;
    virtual void wheelMoved (int wheel, float value) = 0;
};
