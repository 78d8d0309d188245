/*
 * Lays out, and forwards calls to, a list of child cells. addCell strips a cell's title row and
 * margins and adds it. Attach, refresh, colour and greying pass through to every child. resized
 * hides the cells past cellCount and places the rest in a grid of up to columns columns.
 */
#include "OnOffGroupContainerBase.h"

#include "UIScaleMetrics.h"

#include <algorithm>

OnOffGroupContainerBase::OnOffGroupContainerBase (ParameterBase* firstParameter, std::string containerName)
    : UIContainer (firstParameter, std::move (containerName))
{
    needsRefresh = true;
}

void OnOffGroupContainerBase::addCell (std::unique_ptr<UIContainer> cell)
{
    cell->showLabel = false;
    cell->labelRowHeight = 0.0f;
    cell->titleLabel.setVisible (false);
    cell->marginLeft = false;
    cell->marginRight = false;
    cell->marginTop = false;
    cell->marginBottom = false;
    addAndMakeVisible (*cell);
    // Lays the cell out again, now that its label row and margins are gone.
    cell->resized();
    children.push_back (std::move (cell));
}

void OnOffGroupContainerBase::attach (juce::AudioProcessorValueTreeState& tree)
{
    for (auto& child : children)
    {
        // Each child gets the group's display cells before attaching, because containers such as
        // the meter look up their values in attach.
        child->displayCells = displayCells;
        child->attach (tree);
    }
}

void OnOffGroupContainerBase::refresh()
{
    for (auto& child : children)
        child->refresh();
}

void OnOffGroupContainerBase::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto& child : children)
        child->setAccentColour (colour);
}

void OnOffGroupContainerBase::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    for (auto& child : children)
        child->setGreyedOut (shouldBeGreyedOut);
}

void OnOffGroupContainerBase::resized()
{
    UIContainer::resized();
    // A cellCount above the number of children is clamped to that number.
    const size_t count = cellCount != 0 ? std::min (cellCount, children.size()) : children.size();
    for (size_t j = 0; j < children.size(); ++j)
        children[j]->setVisible (j < count);
    // With zero columns the cells keep whatever bounds they had before.
    if (count == 0 || columns == 0)
        return;

    const float s = UIScaleMetrics::sideMargin();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const size_t n = std::min (columns, count);
    // Example: 5 cells in 2 columns give n = 2 and rows = 3. Cell 4 sits at column 0 of row 2 and,
    // being last, spans both columns. With 4 cells the last one sits at column 1 and spans one.
    const size_t rows = (count + n - 1) / n;
    const float cw = ((float) getWidth() - left - getRightMargin()) / (float) n;
    const float rh = ((float) getHeight() - top - getBottomMargin() - labelRowHeight) / (float) rows;

    for (size_t j = 0; j < count; ++j)
    {
        const size_t column = j % n;
        const size_t row = j / n;
        // The last cell spans the columns left of it on its row up to the right edge.
        const size_t span = j == count - 1 ? n - column : 1;
        // Each cell is inset by half the side margin on every side, which leaves a full margin
        // between neighbours.
        children[j]->setBounds ((int) ((float) column * cw + s / 2.0f + left),
                                (int) ((float) row * rh + top + labelRowHeight + s / 2.0f),
                                (int) ((float) span * cw - s), (int) (rh - s));
    }
}
