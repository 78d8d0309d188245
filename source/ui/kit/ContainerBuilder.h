#pragma once

#include "UIContainer.h"
#include "UITypeCodes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The parameters of one filter of a double-filter view; any of them may be missing.
struct FilterParameters
{
    Parameter* frequency = nullptr;
    Parameter* resonance = nullptr;
    Parameter* gain = nullptr;
    Parameter* filterSwitch = nullptr;
};

// Turns one control description into a widget: the UI type code (UIType) alone decides the
// container's class. This builder makes the kit's own widgets; creation is virtual, so that the
// views and a product may add or replace codes. Every container it makes is handed the display
// cells the builder was given.
class ContainerBuilder
{
public:
    explicit ContainerBuilder (DisplayCellMap displayCells = {});
    virtual ~ContainerBuilder() = default;

    // A new container, owned by the caller, or null for a code without one. Codes that bind extra
    // parameters throw std::out_of_range ("invalid vector subscript") when the design gives too
    // few; nothing is created then.
    virtual UIContainer* createContainer (ParameterBase* parameter, std::string name, unsigned typeCode,
                                          std::vector<ParameterBase*> extraParameters, std::vector<std::string> options,
                                          std::vector<juce::Colour> colours);

    // Sorts the parameters of two filters by kind: a switch, a frequency, a resonance (decibels
    // with "Res" in the id) and a gain (other decibels). The first of each role goes to the first
    // filter, every later one to the second; parameters of other kinds are ignored.
    static std::pair<FilterParameters, FilterParameters> sortFilterParameters (ParameterBase* parameter,
                                                                               const std::vector<ParameterBase*>& extraParameters);

    // The engine's display cells, which every container made from now on is given.
    DisplayCellMap displayCells;

protected:
    // Throws as above unless at least count extras were given.
    static void requireExtras (const std::vector<ParameterBase*>& extraParameters, size_t count);
    static Parameter* asParameter (ParameterBase* p);
    static ParameterUI* asUI (ParameterBase* p);
    // Gives the container the builder's display cells and hands it to the caller.
    UIContainer* handOver (std::unique_ptr<UIContainer> made) const;
};
