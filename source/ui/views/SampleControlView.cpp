/*
 * Builds the three cursors from the style table and lays each one out from its stored position. A
 * dragged cursor's new position goes to the delegate, and then the view lays out and repaints
 * again. paint draws the loop shade between the loop-start and sample-end positions, and the
 * anchor line, beneath the cursors.
 */
#include "SampleControlView.h"

#include "ui/kit/UIScaleMetrics.h"

namespace
{
struct CursorStyle
{
    juce::uint32 colour;
    int side;
};

// In cursor index order: sample start, sample end, loop start.
const CursorStyle cursorStyles[SampleControlView::cursorCount] {
    { 0xffff6759, 0 },
    { 0xffffcc00, 1 },
    { 0xffffa600, 0 },
};

const juce::Colour loopShadeColour { 0x3300b8f8 };
const juce::Colour anchorColour { 0xffffa600 };
} // namespace

SampleControlView::SampleControlView (SampleControlViewDelegate* controlDelegate) : delegate (controlDelegate)
{
    // The view itself takes no clicks but its cursors do, so presses elsewhere reach what lies
    // behind it.
    setInterceptsMouseClicks (false, true);
    for (int i = 0; i < cursorCount; ++i)
    {
        cursors.push_back (std::make_unique<SampleCursor> (i, this));
        cursors.back()->accentColour = juce::Colour (cursorStyles[i].colour);
        cursors.back()->side = cursorStyles[i].side;
    }
    // The sample-start cursor frontmost, the loop-start cursor rearmost.
    for (int i = cursorCount - 1; i >= 0; --i)
        addAndMakeVisible (*cursors[(size_t) i]);
}

SampleControlView::~SampleControlView() = default;

void SampleControlView::resized()
{
    const float w = (float) getWidth();
    const int h = getHeight();
    const float cursorWidth = cursorWidthFactor * UIScaleMetrics::strokeWidth();
    for (auto& cursor : cursors)
    {
        // Side 0 puts the cursor's left edge on its position and side 1 its right edge: with width
        // 400, position 0.5 and a cursor 14 wide, x is 200 or 186.
        if (cursor->side == 0)
            cursor->setBounds ((int) (w * cursor->position), 0, (int) cursorWidth, h);
        else if (cursor->side == 1)
            cursor->setBounds ((int) (w * cursor->position - cursorWidth), 0, (int) cursorWidth, h);
    }
}

void SampleControlView::cursorMoved (int cursor, float position)
{
    if (delegate != nullptr)
    {
        switch (cursor)
        {
            case sampleStartCursor: delegate->sampleStartMoved (position); break;
            case sampleEndCursor: delegate->sampleEndMoved (position); break;
            case loopStartCursor: delegate->loopStartMoved (position); break;
            default: break;
        }
    }
    // Layout reads each cursor's position and the shade reads the loop-start and end positions, so
    // both are redone after every drag.
    resized();
    repaint();
}

void SampleControlView::setLoopVisible (bool visible)
{
    loopVisible = visible;
    cursors[loopStartCursor]->setVisible (visible);
    repaint();
}

void SampleControlView::setCrossfade (float newCrossfade)
{
    crossfade = newCrossfade;
    repaint();
}

void SampleControlView::setAnchorVisible (bool visible)
{
    anchorVisible = visible;
    repaint();
}

void SampleControlView::setAnchor (float newAnchor)
{
    anchor = newAnchor;
    repaint();
}

void SampleControlView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    if (loopVisible)
    {
        // Crossed over when the loop start lies after the end; the editor keeps them in order.
        const float l = cursors[loopStartCursor]->position;
        const float e = cursors[sampleEndCursor]->position;
        // Each top corner moves inward by f. With width 400, loop start 0.25, end 0.75 and
        // crossfade 0.5, f is 50, so the bottom spans 100 to 300 and the top 150 to 250. With
        // crossfade 1 both top corners meet at 200.
        const float f = (e - l) * w * 0.5f * crossfade;
        juce::Path shade;
        shade.startNewSubPath (w * l, h);
        shade.lineTo (w * e, h);
        shade.lineTo (w * e - f, 0.0f);
        shade.lineTo (w * l + f, 0.0f);
        shade.closeSubPath();
        g.setColour (loopShadeColour);
        g.fillPath (shade);
    }

    if (anchorVisible)
    {
        g.setColour (anchorColour);
        g.drawLine (w * anchor, 0.0f, w * anchor, h, UIScaleMetrics::strokeWidth());
    }
}
