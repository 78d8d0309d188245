/*
 * Paints the waveshaper table: a quarter grid in 2D, then the shared curves, then a white frame.
 * takeChanges adds the source's redraw flag to the shared checks, and resized drops every cached
 * path so the next paint rebuilds each of them at the new size.
 */
#include "TableWaveshaperWindow.h"

#include "ui/kit/UIScaleMetrics.h"

bool TableWaveshaperWindow::takeChanges()
{
    // The base checks run first, so the shared flags are consumed even when a redraw is pending.
    bool due = TableWindow::takeChanges();
    if (hasTable() && tableSource.redraw != nullptr && *tableSource.redraw)
    {
        stackPath.clear();
        positionPath.clear();
        *tableSource.redraw = false;
        due = true;
    }
    return due;
}

void TableWaveshaperWindow::resized()
{
    gridPath.clear();
    stackPath.clear();
    positionPath.clear();
}

void TableWaveshaperWindow::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const float cx = W / 2.0f;
    const float cy = H / 2.0f;

    if (! threeD)
    {
        // The grid path is built lazily and cached until resized clears it.
        if (gridPath.isEmpty())
        {
            gridPath.startNewSubPath (cx, 0.0f);
            gridPath.lineTo (cx, H);
            // Horizontal lines at the centre and at the quarter heights, so a curve's zero and
            // ±0.5 levels are visible.
            for (float y : { cy, cy - H / 4.0f, cy + H / 4.0f })
            {
                gridPath.startNewSubPath (0.0f, y);
                gridPath.lineTo (W, y);
            }
            for (float x : { cx - W / 4.0f, cx + W / 4.0f })
            {
                gridPath.startNewSubPath (x, 0.0f);
                gridPath.lineTo (x, H);
            }
        }
        g.setColour (juce::Colour (0xff808080));
        g.strokePath (gridPath, juce::PathStrokeType (s / 2.0f));
    }
    paintCurves (g, s);
    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);
}
