#pragma once

#include "LayoutGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

class LEDContainer;
class OnOffContainer;
class UIContainer;

// A titled, coloured block of a page: draws a faint wash of its colour and its title, and places
// the containers of its parameters in proportional columns of cells. An optional on/off switch sits
// at the left end of the title row and an optional LED at its right end. The section never owns its
// containers: the editor does.
class Section : public juce::Component
{
public:
    Section (std::vector<LayoutGroup> columns, std::string title, juce::Colour colour, int switchIndex, int ledIndex,
             bool hideTitle, bool drawBackground);
    ~Section() override;

    // Every parameter index the section places: the switch, the LED, then column by column each
    // cell's own index followed by its alternates.
    std::vector<int> getParameterIndices() const;

    // Takes a container the editor made for one of the section's indices (a null one is ignored
    // apart from its slot in the map).
    void addContainer (int parameterIndex, UIContainer* container);

    // Gives every container the section's colour and hides the alternates, which switch rules
    // then show one at a time.
    void applyColourAndVisibility();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour colour;
    std::string title;
    std::vector<LayoutGroup> columns;
    juce::Label titleLabel;
    // Inside the margins; set by resized.
    juce::Rectangle<int> contentArea;
    // 0 while the title is hidden.
    float titleHeight = 0.0f;
    // Not owned.
    std::map<int, UIContainer*> containers;
    bool hideTitle;
    bool drawBackground;
    // -1 for none.
    int switchIndex;
    int ledIndex;
    // Not owned.
    OnOffContainer* titleSwitch = nullptr;
    LEDContainer* titleLed = nullptr;

private:
    UIContainer* containerAt (int parameterIndex) const;
};
