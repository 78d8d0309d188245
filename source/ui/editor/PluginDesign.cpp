/*
 * Holds the constructors of the design's data types and PluginDesign's default behaviour. It
 * provides the tests that decide whether a condition or an enable rule holds, non-owning views of
 * the rule lists, and defaults for the optional design hooks. build then assembles pages, control
 * descriptions and the header from the virtual hooks.
 */
#include "PluginDesign.h"

#include "PluginHeader.h"

#include <algorithm>

ControlDescription::ControlDescription (std::string l, int type, std::vector<int> extras, std::vector<std::string> options,
                                        std::vector<bool> c, std::vector<juce::Colour> colours)
    : label (std::move (l)),
      uiType (type),
      extraParameterIndices (std::move (extras)),
      optionNames (std::move (options)),
      connectors (std::move (c)),
      optionColours (std::move (colours))
{
}

ParameterCondition::ParameterCondition (int index, std::vector<int> v) : parameterIndex (index), values (std::move (v))
{
}

// std::atomic cannot be copied, so currentValue is copied through load(). This is what lets
// conditions be kept in a std::vector.
ParameterCondition::ParameterCondition (const ParameterCondition& other)
    : parameterIndex (other.parameterIndex), values (other.values), currentValue (other.currentValue.load())
{
}

bool ParameterCondition::holds() const noexcept
{
    const int v = currentValue.load();
    if (values.empty())
        return v != 0;
    return std::find (values.begin(), values.end(), v) != values.end();
}

EnableRule::EnableRule (std::vector<ParameterCondition> c, std::vector<int> targets)
    : conditions (std::move (c)), targetIndices (std::move (targets))
{
}

bool EnableRule::holds() const noexcept
{
    // std::all_of is true on an empty range, so a rule with no conditions always enables its
    // targets.
    return std::all_of (conditions.begin(), conditions.end(), [] (const ParameterCondition& c) { return c.holds(); });
}

SwitchRule::SwitchRule (int index, std::vector<std::vector<int>> g) : parameterIndex (index), groups (std::move (g))
{
}

PluginDesign::PluginDesign (int w, int h, float minimumScale, float maximumScale)
    : width (w), height (h), minScale (minimumScale), maxScale (maximumScale)
{
}

PluginDesign::~PluginDesign() = default;

std::vector<EnableRule*> PluginDesign::getEnableRules()
{
    std::vector<EnableRule*> list;
    // The pointers do not own the rules; enableRules keeps them.
    for (auto& r : enableRules)
        list.push_back (r.get());
    return list;
}

std::vector<SwitchRule*> PluginDesign::getSwitchRules()
{
    std::vector<SwitchRule*> list;
    for (auto& r : switchRules)
        list.push_back (r.get());
    return list;
}

juce::Colour PluginDesign::colourForName (const std::string& name)
{
    // Only the exact name "None" gets the first colour; every other name gets the second.
    return name == "None" ? juce::Colour (0xff1d1d1d) : juce::Colour (0xffeee2df);
}

int PluginDesign::getRefreshRate()
{
    return 60;
}

juce::Image PluginDesign::getHeaderImage()
{
    return {};
}

juce::XmlElement* PluginDesign::getProductLogo()
{
    return nullptr;
}

std::vector<juce::String> PluginDesign::getPresetCategories()
{
    return {};
}

bool PluginDesign::usesPresetPacks()
{
    return false;
}

// This is an ordinary method called after construction, so its virtual calls reach the concrete
// design, which calls from PluginDesign's constructor would not.
void PluginDesign::build (std::string productIdentifier)
{
    pages = createPages();
    controls = createControlDescriptions();
    header = std::make_unique<PluginHeader> (getProductLogo(), getHeaderImage(), getMakerLogo(), getPresetCategories(),
                                             usesPresetPacks(), std::move (productIdentifier));
}
