#pragma once

// Told about presses and releases of the on-screen keys (message thread).
class KeyboardKeyDelegate
{
public:
    virtual ~KeyboardKeyDelegate() = default;
    virtual void keyPressed (int note) = 0;
    virtual void keyReleased (int note) = 0;
};
