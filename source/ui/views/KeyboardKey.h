#pragma once

#include "KeyboardKeyDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// One key of the on-screen keyboard. Its lit flags are shared between the mouse and the notes the
// processor reports on the audio thread, so a host note-off darkens a key the mouse still holds
// and the other way round.
class KeyboardKey : public juce::Component
{
public:
    KeyboardKey (KeyboardKeyDelegate* delegate, int note);

    // Pitch classes 1, 3, 6, 8 and 10.
    static bool isBlackNote (int note) noexcept;
    // The fill of a key: white or black, darkened towards the middle while hovered; lit-secondary
    // and lit override both.
    static juce::Colour colourFor (bool black, bool hover, bool lit, bool litSecondary) noexcept;

    // Any thread: sets or clears one of the lit flags and asks the next tick for a repaint.
    void setLitFromProcessor (bool secondary, bool on) noexcept;
    // The editor's tick: repaints when the processor changed a flag since the last call.
    void applyPendingRepaint();

    int getNote() const noexcept { return note; }
    bool isBlack() const noexcept { return black; }
    bool isHovered() const noexcept { return hover; }
    bool isLit() const noexcept { return lit.load (std::memory_order_relaxed); }
    bool isLitSecondary() const noexcept { return litSecondary.load (std::memory_order_relaxed); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    KeyboardKeyDelegate* delegate;
    const int note;
    const bool black;
    bool hover = false;
    std::atomic<bool> lit { false };
    std::atomic<bool> litSecondary { false };
    std::atomic<bool> repaintNeeded { false };
};
