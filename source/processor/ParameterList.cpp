/*
 * Owns every entry, host parameter or UI-only, through byIndex and deletes them on destruction.
 * parameters mirrors byIndex but holds only real Parameters, with null for UI entries and unused
 * indices. hostParameters keeps them in the order they were added.
 */
#include "ParameterList.h"

#include <cstdlib>
#include <stdexcept>

ParameterList::ParameterList (size_t numIndices) : byIndex (numIndices, nullptr), parameters (numIndices, nullptr) {}

ParameterList::~ParameterList()
{
    for (auto* p : byIndex)
        delete p;
}

void ParameterList::addParameter (Parameter* p)
{
    std::unique_ptr<Parameter> owned (p);
    // An id must not contain ':'. One that does aborts the process.
    if (p->id.find (':') != std::string::npos)
        std::abort();

    // at() throws for an index past the list size. owned still holds p at that point, so p is
    // deleted rather than leaked.
    auto& slot = byIndex.at ((size_t) p->index);
    slot = owned.release();
    parameters[(size_t) p->index] = p;
    hostParameters.push_back (p);
}

void ParameterList::addUIParameter (ParameterUI* p)
{
    std::unique_ptr<ParameterUI> owned (p);
    auto& slot = byIndex.at ((size_t) p->index);
    slot = owned.release();
    parameters[(size_t) p->index] = nullptr;
}

Parameter* ParameterList::getParameter (int index) const
{
    return parameters.at ((size_t) index);
}

float ParameterList::getValue (int index) const
{
    const auto* p = getParameter (index);
    // Null for UI entries and unset indices, which read as 0.
    if (p == nullptr)
        return 0.0f;

    // A smoothed parameter reports its ramp's target rather than the ramp's current value, and
    // caches that target in value.
    if (p->smoother->ramp != nullptr)
    {
        const float target = p->smoother->ramp->getTarget();
        p->smoother->value.store (target, std::memory_order_relaxed);
        return target;
    }
    return p->smoother->value.load (std::memory_order_relaxed);
}
