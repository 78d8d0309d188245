/*
 * Holds the editor panels in an overlay. showItems matches items to host parameters, gives each
 * match a panel and shows the overlay; a panel closing hides it. resized centres the panels in a
 * content area that narrows as entries grow fewer. Panels must exist through addPanel before
 * showItems, which opens no more rows than there are panels.
 */
#include "ControlEditorOverlay.h"

ControlEditorOverlay::ControlEditorOverlay()
{
    opacity = 0.95f;
}

ControlEditorOverlay::~ControlEditorOverlay() = default;

ControlEditorParameter& ControlEditorOverlay::addPanel()
{
    panels.push_back (std::make_unique<ControlEditorParameter>());
    auto& panel = *panels.back();
    panel.delegate = this;
    addChildComponent (panel);
    return panel;
}

void ControlEditorOverlay::showItems (const std::vector<ControlEditorItem>& items, juce::AudioProcessorValueTreeState& tree)
{
    std::vector<ControlEditorEntry> found;
    for (const auto& item : items)
    {
        // Once every panel has an item, the rest are skipped.
        if (item.parameter == nullptr || found.size() == panels.size())
            continue;
        if (auto* host = tree.getParameter (juce::String (item.parameter->id)))
            found.push_back ({ host, item });
    }
    // Returning here keeps the previous entries and leaves visibility unchanged.
    if (found.empty())
        return;

    entries = std::move (found);
    // Set in reverse so the first panel is the last whose value field setTarget brings to the
    // front.
    for (size_t j = entries.size(); j-- > 0;)
    {
        panels[j]->setTarget (entries[j]);
        panels[j]->setVisible (true);
    }
    for (size_t j = entries.size(); j < panels.size(); ++j)
        panels[j]->setVisible (false);

    resized();
    setVisible (true);
    toFront (true);
}

void ControlEditorOverlay::controlEditorClosed()
{
    setVisible (false);
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    const auto area = contentArea.toFloat();
    g.setColour (juce::Colour (0xff003d52));
    g.fillRoundedRectangle (area, 0.015f * area.getHeight());
}

void ControlEditorOverlay::resized()
{
    const int n = (int) entries.size();
    if (n == 0)
        return;
    const int w = getWidth(), h = getHeight();
    // The content area sits 0.4 / n of the width in from each side and 35% of the height in from
    // top and bottom. Example: 1000 by 600 with two entries gives {200, 210, 600, 180}, with two
    // 300-wide panels at x 200 and 500.
    const int d = (int) (-0.4 / n * w);
    const int c = (int) (-0.35 * h);
    contentArea = { -d, -c, std::max (0, w + 2 * d), std::max (0, h + 2 * c) };

    const int panelWidth = contentArea.getWidth() / n;
    for (int i = std::min (n, (int) panels.size()) - 1; i >= 0; --i)
        panels[(size_t) i]->setBounds (contentArea.getX() + i * contentArea.getWidth() / n, contentArea.getY(), panelWidth,
                                       contentArea.getHeight());
}
