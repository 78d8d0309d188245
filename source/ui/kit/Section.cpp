/*
 * Places the containers of one page section. getParameterIndices lists the indices its cells name,
 * addContainer takes the container made for each one, and resized lays them out in columns whose
 * widths and cell heights are relative units. The switch and LED containers are kept in two
 * pointers and set into the title row; all others live in a map keyed by parameter index, which
 * applyColourAndVisibility and resized look up cell by cell. A cell's alternates share its bounds,
 * and applyColourAndVisibility hides every alternate.
 */
#include "Section.h"

#include "LEDContainer.h"
#include "OnOffContainer.h"
#include "UIContainer.h"
#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <algorithm>
#include <cctype>

namespace
{
// Turns a container's title row off; the section's title row names it instead.
void removeTitleRow (UIContainer& container)
{
    container.showLabel = false;
    container.labelRowHeight = 0.0f;
    container.titleLabel.setVisible (false);
    // Lays the container out again now that the row is gone.
    container.resized();
}
} // namespace

Section::Section (std::vector<LayoutGroup> sectionColumns, std::string sectionTitle, juce::Colour sectionColour,
                  int switchParameterIndex, int ledParameterIndex, bool shouldHideTitle, bool shouldDrawBackground)
    : colour (sectionColour),
      title (std::move (sectionTitle)),
      columns (std::move (sectionColumns)),
      hideTitle (shouldHideTitle),
      drawBackground (shouldDrawBackground),
      switchIndex (switchParameterIndex),
      ledIndex (ledParameterIndex)
{
    if (hideTitle)
        return;
    // Each byte of the title is upper-cased for the label; a hidden title keeps its case.
    for (auto& c : title)
        c = (char) std::toupper ((unsigned char) c);
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, colour);
    addAndMakeVisible (titleLabel);
}

Section::~Section() = default;

std::vector<int> Section::getParameterIndices() const
{
    std::vector<int> indices;
    if (switchIndex >= 0)
        indices.push_back (switchIndex);
    if (ledIndex >= 0)
        indices.push_back (ledIndex);
    for (const auto& column : columns)
        for (const auto& cell : column.items)
        {
            // Duplicates are kept: a switch at 4, no LED and one cell 7 with alternates 8 and 9
            // give {4, 7, 8, 9}.
            indices.push_back (cell.parameterIndex);
            indices.insert (indices.end(), cell.alternateIndices.begin(), cell.alternateIndices.end());
        }
    return indices;
}

void Section::addContainer (int parameterIndex, UIContainer* container)
{
    if (container != nullptr)
        addAndMakeVisible (container);

    // The switch test comes first, so an index equal to both the switch and the LED is treated as
    // the switch. A container of another type leaves the pointer null and is not put in the map
    // either.
    if (parameterIndex == switchIndex)
    {
        titleSwitch = dynamic_cast<OnOffContainer*> (container);
        if (titleSwitch != nullptr)
        {
            removeTitleRow (*titleSwitch);
            // A power symbol in place of the ON and OFF texts.
            titleSwitch->lookAndFeel.powerIcon = true;
            titleSwitch->lookAndFeel.drawIcon = true;
            titleSwitch->lookAndFeel.onText = {};
            titleSwitch->lookAndFeel.offText = {};
        }
    }
    else if (parameterIndex == ledIndex)
    {
        titleLed = dynamic_cast<LEDContainer*> (container);
        if (titleLed != nullptr)
        {
            removeTitleRow (*titleLed);
            // Each new value flashes the light, which then fades.
            titleLed->view->decayMode = true;
        }
    }
    else
    {
        // A second container for the same index replaces the first in the map.
        containers[parameterIndex] = container;
    }
}

UIContainer* Section::containerAt (int parameterIndex) const
{
    const auto found = containers.find (parameterIndex);
    return found != containers.end() ? found->second : nullptr;
}

void Section::applyColourAndVisibility()
{
    if (titleSwitch != nullptr)
        titleSwitch->setAccentColour (colour);
    if (titleLed != nullptr)
        titleLed->setAccentColour (colour);

    for (const auto& column : columns)
        for (const auto& cell : column.items)
        {
            if (auto* container = containerAt (cell.parameterIndex))
                container->setAccentColour (colour);
            for (const int alternate : cell.alternateIndices)
                if (auto* container = containerAt (alternate))
                {
                    container->setVisible (false);
                    container->setAccentColour (colour);
                }
        }
}

void Section::paint (juce::Graphics& g)
{
    if (! drawBackground)
        return;
    // The wash fades from alpha 54 at the top to 3 at the bottom, inset by one pixel on each side.
    const int bottom = std::max (0, getHeight() - 2);
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 54), 0.0f, 1.0f, colour.withAlpha ((juce::uint8) 3),
                                             0.0f, (float) bottom, false));
    g.fillRect (1, 1, std::max (0, getWidth() - 2), bottom);
}

void Section::resized()
{
    const double m = UIScaleMetrics::sideMargin();
    // With a side margin of 5, the content is inset 10 pixels left and right and 5 above and
    // below.
    const int insetX = (int) (2.0 * m);
    const int insetY = (int) m;
    contentArea = { insetX, insetY, std::max (0, getWidth() - 2 * insetX), std::max (0, getHeight() - 2 * insetY) };

    if (hideTitle)
    {
        titleHeight = 0.0f;
    }
    else
    {
        auto font = getUIFont();
        // With a UI font 12 high, the title font is 18 high and its row 19.8.
        font.setHeight (1.5f * font.getHeight());
        titleHeight = 1.1f * font.getHeight();
        titleLabel.setFont (font);
        titleLabel.setBounds (contentArea.getX(), contentArea.getY(), contentArea.getWidth(), (int) titleHeight);
    }

    const int t = (int) titleHeight;
    // The switch sits at the very left edge, outside the content inset, and the LED flush right;
    // both are squares as tall as the title row.
    if (titleSwitch != nullptr)
        titleSwitch->setBounds (0, contentArea.getY(), t, t);
    if (titleLed != nullptr)
        titleLed->setBounds ((int) ((float) getWidth() - titleHeight), contentArea.getY(), t, t);

    // widthSum adds the column widths; rowUnits is the tallest column, counting each cell's height
    // and space above.
    float widthSum = 0.0f, rowUnits = 0.0f;
    for (const auto& column : columns)
    {
        widthSum += column.width;
        float units = 0.0f;
        for (const auto& cell : column.items)
            units += cell.height + cell.spaceAbove;
        rowUnits = std::max (rowUnits, units);
    }
    // With no columns, or only zero sizes, the containers are left where they are.
    if (widthSum <= 0.0f || rowUnits <= 0.0f)
        return;

    // Example: a content area 300 by 220, a title row of 20, columns of widths 1 and 2 and a
    // tallest column of 4 units give 100 pixels per width unit and 50 per height unit. A cell in
    // the second column with one unit of space above and height 2 starts at x + 100, y + 70 and is
    // 101 pixels tall.
    const float unitW = (float) contentArea.getWidth() / widthSum;
    const float unitH = ((float) contentArea.getHeight() - titleHeight) / rowUnits;
    float widthBefore = 0.0f;
    for (const auto& column : columns)
    {
        const float left = (float) contentArea.getX() + unitW * widthBefore;
        float a = 0.0f;
        for (const auto& cell : column.items)
        {
            a += cell.spaceAbove;
            // The extra pixel closes the gaps that truncation leaves between neighbours.
            const juce::Rectangle<int> bounds ((int) left,
                                               (int) ((float) contentArea.getY() + titleHeight + a * unitH),
                                               (int) (cell.widthFactor * column.width * unitW + 1.0f),
                                               (int) (cell.height * unitH + 1.0f));
            if (auto* container = containerAt (cell.parameterIndex))
                container->setBounds (bounds);
            // The alternates take the cell's bounds too.
            for (const int alternate : cell.alternateIndices)
                if (auto* container = containerAt (alternate))
                    container->setBounds (bounds);
            a += cell.height;
        }
        widthBefore += column.width;
    }
}
