#pragma once

#include "Parameter.h"

#include <cstdint>
#include <memory>
#include <vector>

// The kernel's parameters by index, plus the host-visible ones in host order.
class ParameterList
{
public:
    explicit ParameterList (size_t numIndices = 0);
    virtual ~ParameterList();

    ParameterList (const ParameterList&) = delete;
    ParameterList& operator= (const ParameterList&) = delete;

    // Indices with behaviour of their own that generic code must leave alone.
    virtual std::vector<size_t> getSpecialParameters() = 0;
    // Indices that the dice never changes.
    virtual std::vector<size_t> getRandomExclusions() { return {}; }

    // Takes ownership. An id containing ':' is a malformed table and stops construction.
    void addParameter (Parameter* p);
    // Takes ownership of a UI-only entry.
    void addUIParameter (ParameterUI* p);

    // The current engine value: the ramp's target for a ramped parameter, 0 for a UI-only entry.
    float getValue (int index) const;

    Parameter* getParameter (int index) const;
    size_t size() const noexcept { return byIndex.size(); }

    uint64_t rampSamples = 0;
    std::vector<ParameterBase*> byIndex;
    std::vector<Parameter*> hostParameters;

private:
    // byIndex's host parameters by index, null for UI-only entries: the engine looks parameters up
    // on the audio thread, where a dynamic_cast per look-up is more than the look-up itself.
    std::vector<Parameter*> parameters;
};
