/*
 * Handles one cursor's pointer input and drawing. A left press switches it to the pressed colour
 * until release. Each left drag stores a new position and reports it to the delegate, which lays
 * the cursor out again.
 */
#include "SampleCursor.h"

#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>

namespace
{
const juce::Colour pressedColour { 0xffeee2df };
} // namespace

SampleCursor::SampleCursor (int cursorIndex, SampleCursorDelegate* cursorDelegate) : index (cursorIndex), delegate (cursorDelegate)
{
}

void SampleCursor::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
        return;
    pressed = true;
    repaint();
}

void SampleCursor::mouseDrag (const juce::MouseEvent& event)
{
    auto* parent = getParentComponent();
    // A parent of zero width would make the division below divide by zero, so such drags are
    // dropped.
    if (! event.mods.isLeftButtonDown() || parent == nullptr || parent->getWidth() <= 0)
        return;

    // The pointer's own position, not the grab offset: the line jumps under the pointer.
    const int x = event.getEventRelativeTo (parent).getPosition().x;
    // With a parent 500 wide, x 125 gives 0.25, x -20 gives 0 and x 600 gives 1.
    position = std::clamp ((float) x / (float) parent->getWidth(), 0.0f, 1.0f);
    if (delegate != nullptr)
        delegate->cursorMoved (index, position);
}

void SampleCursor::mouseUp (const juce::MouseEvent& event)
{
    // JUCE reports the released button in the event's modifiers.
    if (! event.mods.isLeftButtonDown())
        return;
    pressed = false;
    repaint();
}

void SampleCursor::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const auto colour = pressed ? pressedColour : accentColour;

    // The line lies on the edge, so half of its stroke falls outside the component.
    juce::Path outline;
    // The outline is three sides of the bounds, open on the flag's far side. The stroke is two
    // stroke widths wide, so one stroke width shows inside.
    if (side == 0)
    {
        outline.startNewSubPath (w, 0.0f);
        outline.lineTo (0.0f, 0.0f);
        outline.lineTo (0.0f, h);
        outline.lineTo (w, h);
    }
    else
    {
        outline.startNewSubPath (0.0f, 0.0f);
        outline.lineTo (w, 0.0f);
        outline.lineTo (w, h);
        outline.lineTo (0.0f, h);
    }
    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (2.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float lineX = side == 0 ? 0.0f : w;
    const float farX = side == 0 ? w : 0.0f;
    // The flag fades from the full colour at the line to transparent at the far edge.
    g.setGradientFill (juce::ColourGradient (colour, lineX, 0.0f, colour.withAlpha ((juce::uint8) 0), farX, 0.0f, false));
    g.fillRect (getLocalBounds());
}
