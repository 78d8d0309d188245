#pragma once

#include "UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// A grid of switch cells under one title, filled row by row. The cells are attached, refreshed,
// coloured and greyed only through the group.
class OnOffGroupContainerBase : public UIContainer
{
public:
    OnOffGroupContainerBase (ParameterBase* firstParameter, std::string containerName);

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void resized() override;

    std::vector<std::unique_ptr<UIContainer>> children;
    size_t columns = 2;
    // When not 0, only the first cellCount cells are shown.
    size_t cellCount = 0;

protected:
    // Adds a cell without title row or margins, visible.
    void addCell (std::unique_ptr<UIContainer> cell);
};
