#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Page;
class PluginHeader;

// Where a control's container differs from the kit's default look. The editor applies it once
// every container is built; a field that does not fit the container's class is ignored.
struct ControlLook
{
    // Shows (true) or hides (false) the title row; unset keeps the container's own choice.
    std::optional<bool> titleRow;
    bool bottomMargin = true;
    // Replaces the colour of the control's section.
    std::optional<juce::Colour> accentColour;

    // A switch drawn as the record icon, without on and off texts.
    bool recordIcon = false;
    // A switch drawn as a square box.
    bool squareSwitch = false;

    // A radio group drawn with its options' icons, in a row, of square buttons.
    bool radioIcons = false;
    bool horizontalRadio = false;
    bool squareRadio = false;

    // A slider narrowed by the title row's height.
    bool narrowSlider = false;

    // A drop-down list with its previous and next arrows.
    bool listArrows = true;

    // A meter's channels and scale; unset keeps the meter's defaults.
    std::optional<bool> meterStereo;
    std::optional<bool> meterFromBottom;
    std::optional<bool> meterDecibels;
    std::optional<bool> meterBipolar;
};

// How one parameter is shown: the container the builder makes for it and what that container is
// given. colour is the colour of the section that shows the parameter, filled in by the editor.
struct ControlDescription
{
    ControlDescription() = default;
    ControlDescription (std::string label, int uiType, std::vector<int> extraParameterIndices = {},
                        std::vector<std::string> optionNames = {}, std::vector<bool> connectors = { false, false },
                        std::vector<juce::Colour> optionColours = {});

    std::string label;
    // The builder's type code; negative: no container.
    int uiType = -1;
    std::vector<int> extraParameterIndices;
    std::vector<std::string> optionNames;
    // {left, right}: short connecting lines drawn at those edges.
    std::vector<bool> connectors { false, false };
    std::vector<juce::Colour> optionColours;
    juce::Colour colour { 0xff000000 };
    ControlLook look;
};

// One condition of an enable rule. currentValue is written by the editor's parameter listener, on
// whatever thread changed the parameter, and read by its timer.
struct ParameterCondition
{
    ParameterCondition (int parameterIndex, std::vector<int> values);
    ParameterCondition (const ParameterCondition& other);

    // Holds when currentValue is one of values, or, with no values, when it is not 0.
    bool holds() const noexcept;

    int parameterIndex;
    std::vector<int> values;
    std::atomic<int> currentValue { 0 };
};

// Enables the containers of targetIndices while every condition holds; greys them out otherwise.
struct EnableRule
{
    EnableRule (std::vector<ParameterCondition> conditions, std::vector<int> targetIndices);

    bool holds() const noexcept;

    std::vector<ParameterCondition> conditions;
    std::vector<int> targetIndices;
    std::atomic<bool> dirty { false };
};

// Shows the containers of the group at position currentValue and hides those of every other
// group; a value outside the groups hides them all.
struct SwitchRule
{
    SwitchRule (int parameterIndex, std::vector<std::vector<int>> groups);

    int parameterIndex;
    std::vector<std::vector<int>> groups;
    std::atomic<bool> dirty { false };
    std::atomic<int> currentValue { 0 };
};

// Describes an editor without building it: pages of sections, one control description per
// parameter index, the enable and switch rules, the default size and scale limits, the refresh
// rate, the preset categories and the logos. It knows neither processor nor kernel and makes no
// container; the editor does that from this data. The design owns its pages' header bar, made by
// build(), and its rule objects, which live exactly as long as the design.
class PluginDesign
{
public:
    PluginDesign (int width, int height, float minScale, float maxScale);
    virtual ~PluginDesign();

    PluginDesign (const PluginDesign&) = delete;
    PluginDesign& operator= (const PluginDesign&) = delete;

    // A new list of the same rule objects on every call.
    virtual std::vector<EnableRule*> getEnableRules();
    virtual std::vector<SwitchRule*> getSwitchRules();
    // The colour of a modulation destination that names no parameter.
    virtual juce::Colour colourForName (const std::string& name);
    // Refresh ticks per second of the editor's timer.
    virtual int getRefreshRate();
    virtual std::vector<Page*> createPages() = 0;
    virtual std::map<int, ControlDescription> createControlDescriptions() = 0;
    virtual juce::Image getHeaderImage();
    // Parsed SVG documents that the design keeps owning.
    virtual juce::XmlElement* getProductLogo();
    virtual juce::XmlElement* getMakerLogo() = 0;
    virtual std::vector<juce::String> getPresetCategories();
    virtual bool usesPresetPacks();

    // Fills pages, controls and header. Called once by the editor before it reads them.
    void build (std::string productIdentifier);

    // The pages in display order; owned by the concrete design.
    std::vector<Page*> pages;
    std::map<int, ControlDescription> controls;
    std::unique_ptr<PluginHeader> header;
    int width;
    int height;
    float minScale;
    float maxScale;

protected:
    // The rules a concrete design adds, in the order the getters return them.
    std::vector<std::unique_ptr<EnableRule>> enableRules;
    std::vector<std::unique_ptr<SwitchRule>> switchRules;
};
