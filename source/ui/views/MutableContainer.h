#pragma once

#include "ui/kit/KnobContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/ParameterListenerBinding.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/SliderContainer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// How a mode shows one of the panel's parameters: its caption and the range, unit and mapping of
// the value it displays.
struct MutableControlDescription
{
    std::string name;
    float displayMinimum = 0.0f;
    float displayMaximum = 1.0f;
    juce::String unitText;
    // Called with (displayMinimum, displayMaximum, value, 1); when empty the mapping is linear.
    ValueMapping toDisplay;
    ValueMapping fromDisplay;
    // A layout position greyed out while this parameter is 0; negative for none.
    int greyTarget = -1;
};

// A panel over (at least) three parameters whose controls change with a mode. It owns a vertical
// slider and a knob for each of the first three parameters, a three-way scale choice and an
// on/off switch over the second, all hidden; the layout entries name the controls shown, stacked
// from top to bottom by weight, and the mode table gives each position its display mapping.
//
// Parameter changes may arrive on any thread: each parameter has one slot (latest value wins)
// that refresh applies on the message thread, in parameter order.
class MutableContainer : public UIContainer
{
public:
    using ModeTable = std::map<std::string, std::vector<MutableControlDescription>>;

    struct LayoutEntry
    {
        UIContainer* control = nullptr;
        int weight = 1;
    };

    // The main parameter first. Missing parameters leave their controls unbound.
    MutableContainer (std::vector<Parameter*> parameters, std::string containerName);
    ~MutableContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    // Applies the pending changes within the layout entries, drops the others, lays the entries
    // out and refreshes their controls.
    void refresh() override;

    // Shows exactly the controls of these entries and lays them out.
    void setLayoutEntries (std::vector<LayoutEntry> entries);
    // The entries stacked over the height, each as tall as its weight's share; nothing when the
    // weights add up to 0 or less.
    void layOutEntries();

    const ModeTable* modeTable = nullptr;
    std::string currentMode { "Volume" };

    std::unique_ptr<SliderContainer> sliders[3];
    std::unique_ptr<KnobContainer> knobs[3];
    std::unique_ptr<RadioContainer> scaleChoice;
    std::unique_ptr<OnOffContainer> onOffSwitch;
    // The eight controls: slider 1 to 3, knob 1 to 3, scale choice, switch.
    std::vector<UIContainer*> children;
    std::vector<LayoutEntry> layoutEntries;
    std::vector<Parameter*> parameters;
    ParameterListenerBinding binding;

private:
    const MutableControlDescription* descriptionAt (size_t position) const;
    float toDisplayValue (const MutableControlDescription& description, float value) const;
    void applyChange (size_t position, float value);
};
