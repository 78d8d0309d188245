/*
 * A key paints itself from three flags. Hover is set only by mouse enter and exit. The two atomic
 * lit flags are written both by the mouse and by setLitFromProcessor. Mouse changes repaint at
 * once, while processor changes only raise repaintNeeded, which applyPendingRepaint consumes on
 * the editor's tick.
 */
#include "KeyboardKey.h"

namespace
{
constexpr float hoverFactor = 0.71428573f;
}

KeyboardKey::KeyboardKey (KeyboardKeyDelegate* keyDelegate, int keyNote)
    : delegate (keyDelegate), note (keyNote), black (isBlackNote (keyNote))
{
}

bool KeyboardKey::isBlackNote (int n) noexcept
{
    // Adding 12 before the second modulo keeps negative notes in 0..11: -1 gives 11, a white key.
    switch (((n % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

juce::Colour KeyboardKey::colourFor (bool isBlackKey, bool hovered, bool isLitKey, bool isLitSecondary) noexcept
{
    if (isLitSecondary)
        return juce::Colour (0xffffa600);
    if (isLitKey)
        return juce::Colour (0xff00b8f8);

    auto colour = isBlackKey ? juce::Colour (0xff000000) : juce::Colour (0xffeee2df);
    if (! hovered)
        return colour;

    auto shade = [isBlackKey] (juce::uint8 v) {
        // Black keys are lightened towards white and white keys darkened: a black channel of 0
        // becomes 72, and the white key's 238 becomes 170.
        return (juce::uint8) (isBlackKey ? (int) (255.0f - (255.0f - (float) v) * hoverFactor) : (int) ((float) v * hoverFactor));
    };
    return juce::Colour (shade (colour.getRed()), shade (colour.getGreen()), shade (colour.getBlue()), colour.getAlpha());
}

void KeyboardKey::setLitFromProcessor (bool secondary, bool on) noexcept
{
    (secondary ? litSecondary : lit).store (on, std::memory_order_relaxed);
    // This release store pairs with the acquire in applyPendingRepaint, so the lit flag stored
    // before it is visible when that repaint runs.
    repaintNeeded.store (true, std::memory_order_release);
}

void KeyboardKey::applyPendingRepaint()
{
    // Reading and clearing happen in one step, so a change that arrives after the check stays
    // pending for the next tick instead of being lost.
    if (repaintNeeded.exchange (false, std::memory_order_acq_rel))
        repaint();
}

void KeyboardKey::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void KeyboardKey::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void KeyboardKey::mouseDown (const juce::MouseEvent&)
{
    lit.store (true, std::memory_order_relaxed);
    repaint();
    if (delegate != nullptr)
        delegate->keyPressed (note);
}

void KeyboardKey::mouseUp (const juce::MouseEvent&)
{
    lit.store (false, std::memory_order_relaxed);
    repaint();
    if (delegate != nullptr)
        delegate->keyReleased (note);
}

void KeyboardKey::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float x = 0.05f * w;
    g.setColour (colourFor (black, hover, isLit(), isLitSecondary()));
    // The key is inset by 5 % of its width on each side and at the bottom, with a corner radius of
    // 10 % of the width.
    g.fillRoundedRectangle (x, 0.0f, w - 2.0f * x, h - x, 2.0f * x);
}
