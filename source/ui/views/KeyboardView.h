#pragma once

#include "KeyboardKey.h"

#include <memory>
#include <vector>

// The 128-key on-screen keyboard: key i plays MIDI note i. White keys share the width evenly; a
// black key is as wide as a white key, 65 % as tall, and straddles the boundary between its
// neighbours, in front of them.
class KeyboardView : public juce::Component
{
public:
    explicit KeyboardView (KeyboardKeyDelegate* delegate);

    void resized() override;

    static constexpr int keyCount = 128;

    KeyboardKey& getKey (int note) { return *keys[(size_t) note]; }
    int getWhiteKeyCount() const noexcept { return (int) whiteKeyCount; }

private:
    std::vector<std::unique_ptr<KeyboardKey>> keys;
    float whiteKeyCount = 0.0f;
};
