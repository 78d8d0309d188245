/*
 * Turns a row-major table into curves and edits two parameters by dragging. Curve paths are cached
 * and cleared whenever the table, the position, the second value, the mode or the size changes,
 * and paintCurves rebuilds them lazily from the cached row count. takeChanges compares the
 * engine's display values with the last ones seen and reports whether a repaint is due.
 */
#include "TableWindow.h"

#include "ui/kit/HostParameterValue.h"

#include <algorithm>
#include <cmath>

juce::Path TableWindow::makeRowCurve (const float* table, int rows, int columnCount, float position, bool threeD, int stackedCurves,
                                      float W, float H)
{
    juce::Path path;
    // An empty path for a missing table or a non-positive size.
    if (table == nullptr || rows < 1 || columnCount < 1)
        return path;
    // A NaN position counts as the first row.
    const float p = std::isnan (position) ? 0.0f : std::clamp (position, 0.0f, 1.0f);
    const float r = (float) (rows - 1) * p;
    const int r0 = std::min ((int) std::floor (r), rows - 1);
    const int r1 = std::min ((int) std::ceil (r), rows - 1);
    // Interpolates between neighbouring rows. With rows = 5 and p = 0.6, r = 2.4, so rows 2 and 3
    // mix with f = 0.4.
    const float f = r - (float) r0;
    const float depth = rows == 1 ? 0.5f : 1.0f - r / (float) (rows - 1);
    const float n = (float) std::max (stackedCurves, 1);
    // In 3D each row sits at its own depth: with n = 5 and depth 0.4 the baseline is 3 / 7 ≈ 0.43
    // and the scale 0.076; 2D centres a single curve at 0.5 with scale 0.45.
    const float baseline = threeD ? (n * depth + 1.0f) / (n + 2.0f) : 0.5f;
    const float scale = threeD ? 0.38f / n : 0.45f;
    auto valueAt = [&] (int i) {
        return (1.0f - f) * table[(size_t) r0 * (size_t) columnCount + (size_t) i] + f * table[(size_t) r1 * (size_t) columnCount + (size_t) i];
    };

    path.startNewSubPath (0.0f, (baseline - scale * valueAt (0)) * H);
    for (int i = 1; i < columnCount; ++i)
        path.lineTo ((float) i / (float) columnCount * W, (baseline - scale * valueAt (i)) * H);
    return path;
}

juce::Path TableWindow::makeStackedCurves (const float* table, int rows, int columnCount, int stackedCurves, float W, float H)
{
    juce::Path stack;
    // A step of 2 draws only the first row; with five curves the positions are 0, 0.25, 0.5, 0.75
    // and 1.
    const float step = stackedCurves == 1 ? 2.0f : 1.0f / (float) (stackedCurves - 1);
    for (float p = 0.0f; p <= 1.0f; p += step)
        stack.addPath (makeRowCurve (table, rows, columnCount, p, true, stackedCurves, W, H));
    return stack;
}

TableWindow::TableWindow (int maximumStacked, bool startsIn3D) : maximumStackedCurves (maximumStacked), threeD (startsIn3D)
{
}

void TableWindow::setTableSource (const TableSource& source)
{
    tableSource = source;
    if (hasTable())
    {
        rows = std::max (*tableSource.rowCount, 1);
        // Never stacks more rows than the window's maximum.
        stackedCurves = std::min (rows, maximumStackedCurves);
    }
    stackPath.clear();
    positionPath.clear();
    repaint();
}

int TableWindow::drawableRows() const noexcept
{
    // Keeps reads inside the table when its row count has shrunk since rows was last taken; 0
    // without a table.
    return hasTable() ? std::clamp (rows, 1, std::max (*tableSource.rowCount, 1)) : 0;
}

bool TableWindow::takeChanges()
{
    bool due = false;
    if (hasTable() && *tableSource.tableChanged)
    {
        rows = std::max (*tableSource.rowCount, 1);
        stackedCurves = std::min (rows, maximumStackedCurves);
        stackPath.clear();
        positionPath.clear();
        *tableSource.tableChanged = false;
        due = true;
    }
    if (mainDisplay != nullptr)
    {
        const float v = mainDisplay->load (std::memory_order_relaxed);
        if (v != position)
        {
            // A new position moves only the highlighted curve, so the stack stays cached.
            positionPath.clear();
            position = v;
            due = true;
        }
    }
    if (extraDisplay != nullptr)
    {
        const float v = extraDisplay->load (std::memory_order_relaxed);
        if (v != lastExtraValue)
        {
            // A change of the second value redraws both the stack and the highlighted curve.
            stackPath.clear();
            positionPath.clear();
            lastExtraValue = v;
            due = true;
        }
    }
    return due;
}

void TableWindow::setThreeD (bool shouldBeThreeD)
{
    threeD = shouldBeThreeD;
    if (hasTable())
        *tableSource.tableChanged = true;
    else
        repaint();
}

void TableWindow::paintCurves (juce::Graphics& g, float s)
{
    if (! hasTable())
        return;
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const int R = drawableRows();
    if (threeD)
    {
        if (stackPath.isEmpty())
            stackPath = makeStackedCurves (tableSource.table, R, columns, std::min (stackedCurves, R), W, H);
        g.setColour (accentColour);
        g.strokePath (stackPath, juce::PathStrokeType (s));
    }
    if (positionPath.isEmpty())
        positionPath = makeRowCurve (tableSource.table, R, columns, position, threeD, std::min (stackedCurves, R), W, H);
    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (positionPath, juce::PathStrokeType (1.5f * s));
}

void TableWindow::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || (mainHost == nullptr && extraHost == nullptr))
        return;
    beginUndoTransaction (tree);
    // Applies the press position at once, so a click without a drag sets both values.
    dragStep (event);
}

void TableWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    dragStep (event);
}

void TableWindow::dragStep (const juce::MouseEvent& event)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    if (mainHost != nullptr && H > 0.0f)
        setPlainValue (*mainHost, (1.0f - event.position.y / H) * 100.0f);
    if (extraHost != nullptr && W > 0.0f)
        setPlainValue (*extraHost, event.position.x * 200.0f / W - 100.0f);
}
