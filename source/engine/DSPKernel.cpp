/*
 * Turns host parameter values into smoother targets and reactions, and publishes display values
 * after a render. attachParameterList builds the per-index tables once: display slots, modulated
 * flags, pending reactions and resolved modulation destinations. setParameterValue may run on any
 * thread; it hands smoothed targets to ramps and queues unsmoothed reactions. render applies
 * pending restart, reset and reactions first, then either settles every ramp or advances them once
 * per host block. publishDisplayValues reads the rendered buffers and must follow render.
 */
#include "DSPKernel.h"

#include "dsp/DSPMath.h"
#include "dsp/Random.h"
#include "processor/ModulationDestinations.h"
#include "ParameterBufferList.h"

#include <algorithm>
#include <cmath>

DSPKernel::DSPKernel() = default;

// Frees what attachParameterList allocated; indices without display values hold null, which
// delete[] ignores.
DSPKernel::~DSPKernel()
{
    for (auto* values : displayValues)
        delete[] values;
    for (auto* flag : modulatedFlags)
        delete flag;
}

// By default the proposed value stands; chosenValues holds the values already picked earlier in
// the same randomizing pass.
float DSPKernel::randomizeParameter (std::map<int, float>, int, float proposedValue)
{
    return proposedValue;
}

std::string DSPKernel::destinationParameterId (std::string destinationName)
{
    return destinationName;
}

void DSPKernel::handleMidiMessage (const uint8_t*, int, int64_t, int64_t) {}

void DSPKernel::attachParameterList (ParameterList* list)
{
    if (parameterListAttached)
        return;

    // Ownership is taken before anything else; list must not be null, since its size is read at
    // once.
    parameterList.reset (list);
    const auto count = list->size();

    displayValues.assign (count, nullptr);
    modulatedFlags.assign (count, nullptr);
    // One slot per index, so react never allocates on the caller's thread.
    pendingReactions = std::make_unique<PendingReaction[]> (count);
    destinationResolution.assign (count, {});

    for (size_t i = 0; i < count; ++i)
    {
        modulatedFlags[i] = new std::atomic<bool> (false);
        const auto* entry = list->byIndex[i];
        if (entry != nullptr && entry->displayValueCount > 0)
        {
            displayValues[i] = new std::atomic<float>[(size_t) entry->displayValueCount];
            for (int k = 0; k < entry->displayValueCount; ++k)
                displayValues[i][k].store (0.0f);
        }
    }

    // Only indices that have display values get a source; a null parameter marks the rest for
    // publishDisplayValues to skip.
    displaySources.assign (count, {});
    for (size_t i = 0; i < count; ++i)
    {
        const auto* p = list->getParameter ((int) i);
        if (p == nullptr || displayValues[i] == nullptr)
            continue;
        auto& d = displaySources[i];
        d.parameter = p;
        d.scale = p->scale;
        d.minimum = p->minimum;
        d.maximum = p->maximum;
        d.alwaysModulated = p->hasFlag (AlwaysModulated);
        // Frequencies smoothed in the note domain carry note numbers in their buffers.
        d.noteDomain = p->kind == ParameterKind::Frequency && ! p->hasFlag (LinearFrequencySmoothing) && p->values.empty();
        d.tabled = ! p->values.empty();
        d.raw = p->hasFlag (RawDisplayValue);
        d.mapped = (bool) p->fromValue;
    }

    // Each catalogue entry's name is mapped through destinationParameterId and matched by id; the
    // first host parameter with that id wins, and -1 is stored when none matches, keeping
    // positions aligned with the catalogue.
    for (auto* source : list->hostParameters)
    {
        if (source->destinations == nullptr)
            continue;

        modulationSources.push_back (source);
        auto& resolved = destinationResolution[(size_t) source->index];
        for (const auto& entry : source->destinations->entries)
        {
            const auto id = destinationParameterId (entry.name);
            int match = -1;
            for (auto* candidate : list->hostParameters)
            {
                if (candidate->id == id)
                {
                    match = candidate->index;
                    break;
                }
            }
            resolved.push_back (match);
        }
    }

    parameterListAttached = true;
}

int DSPKernel::resolvedDestination (int sourceIndex, size_t position) const
{
    if (sourceIndex < 0 || (size_t) sourceIndex >= destinationResolution.size())
        return -1;
    const auto& resolved = destinationResolution[(size_t) sourceIndex];
    return position < resolved.size() ? resolved[position] : -1;
}

void DSPKernel::react (int parameterIndex, float value)
{
    if (applyReactionsDirectly.load (std::memory_order_acquire))
    {
        parameterChanged (parameterIndex, value);
        return;
    }

    // Last writer wins. The value is stored before the release of dirty, so the audio thread's
    // acquiring exchange of dirty also sees that value.
    auto& pending = pendingReactions[(size_t) parameterIndex];
    pending.value.store (value, std::memory_order_relaxed);
    pending.dirty.store (true, std::memory_order_release);
    anyReactionPending.store (true, std::memory_order_release);
}

void DSPKernel::applyPendingReactions()
{
    // The summary flag is cleared before the scan: a reaction queued during the scan sets it again
    // and is run at the next call.
    if (! anyReactionPending.exchange (false, std::memory_order_acq_rel))
        return;

    for (size_t i = 0; i < parameterList->size(); ++i)
    {
        auto& pending = pendingReactions[i];
        if (pending.dirty.exchange (false, std::memory_order_acq_rel))
            parameterChanged ((int) i, pending.value.load (std::memory_order_relaxed));
    }
}

void DSPKernel::setParameterValue (int parameterIndex, float value, uint64_t rampArgument)
{
    auto* p = parameterList != nullptr ? parameterList->getParameter (parameterIndex) : nullptr;
    // Unknown indices and NaN or infinite values are dropped before anything is stored.
    if (p == nullptr || ! std::isfinite (value))
        return;

    auto& smoother = *p->smoother;

    // Unsmoothed values jump: a ramp of zero samples. A sync-rate parameter reacts with its rate
    // as a fraction, so a rate of 1/4 sends 0.25; any other sends the unclamped value.
    if (p->hasFlag (NoSmoothing))
    {
        const float v = std::clamp (value, p->minimum * p->scale, p->maximum * p->scale);
        if (smoother.ramp != nullptr)
            smoother.ramp->setValue (v, 0, smoother.roundToInteger);
        else
            smoother.value.store (v);

        if (p->isSyncRate())
        {
            const auto& rate = static_cast<SyncRateParameter*> (p)->rateAt (v);
            react (parameterIndex, (float) rate.numerator / (float) rate.denominator);
        }
        else
        {
            react (parameterIndex, value);
        }
        return;
    }

    // The ramp lasts the longer of the caller's length and the kernel's own rampSamples.
    const uint64_t n = std::max (rampArgument, rampSamples);
    float target;

    // A tabled parameter keeps the clamped index for getParameterValue and ramps to the table
    // entry at the rounded index; with maximum 5, a value of 2.6 rounds to index 3 and targets
    // values[3].
    if (! p->values.empty())
    {
        p->valueIndex.store (std::clamp (value, 0.0f, p->maximum));
        const int last = (int) p->maximum;
        const int i = std::clamp (roundToIndex (value), 0, last);
        target = p->values[(size_t) std::min<int> (i, (int) p->values.size() - 1)];
    }
    else if (p->kind == ParameterKind::Frequency && ! p->hasFlag (LinearFrequencySmoothing))
    {
        // Frequencies ramp in note numbers so a glide moves evenly in pitch; the range is clamped
        // in the same domain.
        target = std::clamp (hzToNote (value), hzToNote (p->minimum), hzToNote (p->maximum));
    }
    else
    {
        target = std::clamp (value * p->scale, p->minimum * p->scale, p->maximum * p->scale);
    }

    if (smoother.ramp == nullptr)
    {
        smoother.value.store (target);
        return;
    }

    // While nothing renders the ramp is set directly; otherwise the target is only requested, and
    // the audio thread takes it up at its next update.
    if (applyReactionsDirectly.load (std::memory_order_acquire))
        smoother.ramp->setValue (target, n, smoother.roundToInteger);
    else
        smoother.ramp->requestTarget (smoother.roundToInteger ? std::round (target) : target);
}

// Reverses setParameterValue's mapping: a tabled parameter gives its index, note-domain
// frequencies go back to Hz, and scaled values are divided by scale, so a stored 50 with scale 100
// returns 0.5.
float DSPKernel::getParameterValue (int parameterIndex) const
{
    const auto* p = parameterList->getParameter (parameterIndex);
    if (p == nullptr)
        return 0.0f;

    const float target = parameterList->getValue (parameterIndex);

    if (! p->values.empty())
        return p->valueIndex.load();
    if (p->hasFlag (NoSmoothing))
        return target;
    if (p->kind == ParameterKind::Frequency && ! p->hasFlag (LinearFrequencySmoothing))
        return noteToHz (target);
    return target / p->scale;
}

void DSPKernel::randomizeParameters (std::vector<std::pair<Parameter*, float>>& out)
{
    // The next render resets the kernel, so the randomized values start from a fresh state.
    resetPending.store (true);
    out.clear();
    std::map<int, float> chosenValues;

    const auto exclusions = parameterList->getRandomExclusions();

    for (auto* p : parameterList->hostParameters)
    {
        if (std::find (exclusions.begin(), exclusions.end(), (size_t) p->index) != exclusions.end())
            continue;

        float v;
        if (p->kind == ParameterKind::Bool)
        {
            v = Random::coin() ? 1.0f : 0.0f;
        }
        else
        {
            const float r = Random::uniform01();
            // toValue maps the uniform draw into plain units in place; without it the draw is
            // spread linearly over the range.
            if (p->toValue)
            {
                v = r;
                p->toValue (p->minimum, p->maximum, &v, 1);
            }
            else
            {
                v = p->minimum + (p->maximum - p->minimum) * r;
            }
        }

        // Int parameters are rounded before the hook sees them, so chosenValues holds whole
        // numbers for them.
        if (p->kind == ParameterKind::Int)
            v = std::round (v);

        v = randomizeParameter (chosenValues, p->index, v);
        chosenValues[p->index] = v;
        out.emplace_back (p, v);
    }
}

void DSPKernel::applyPendingChanges()
{
    // Both flags are cleared together; when both are set only restart runs, and the default
    // restart is itself a reset.
    const bool restarting = restartPending.exchange (false);
    const bool resetting = resetPending.exchange (false);
    if (restarting)
        restart();
    else if (resetting)
        reset();

    applyPendingReactions();
}

void DSPKernel::render (size_t, size_t, int continuation)
{
    applyPendingChanges();

    // Continuation 0 is the first segment of a host block, so ramps advance once per block; a
    // pending settle replaces that update for the block.
    if (continuation == 0)
    {
        if (settlePending.exchange (false))
        {
            settle();
            return;
        }
        for (auto* p : parameterList->hostParameters)
            if (auto* ramp = p->smoother->ramp.get())
                ramp->update (parameterList->rampSamples);
    }
}

void DSPKernel::settle()
{
    for (auto* p : parameterList->hostParameters)
        if (auto* ramp = p->smoother->ramp.get())
            ramp->settle();
    settleSmoothing();
}

void DSPKernel::publishDisplayValues (ParameterBufferList& buffers, const BufferedParameter* table, size_t count)
{
    if (! displayEnabled.load (std::memory_order_relaxed))
        return;

    for (size_t k = 0; k < count; ++k)
    {
        const auto index = (size_t) table[k].index;
        const bool perVoice = table[k].perVoice;
        if (index >= displaySources.size() || displaySources[index].parameter == nullptr)
            continue;
        const auto& d = displaySources[index];

        // The flag restarts at alwaysModulated on every publish; the loop over modulation sources
        // below then marks the destinations currently chosen.
        modulatedFlags[index]->store (d.alwaysModulated, std::memory_order_relaxed);

        const float* buffer = buffers.readBuffer (perVoice ? buffers.displayVoice : 0, index);
        if (buffer == nullptr)
            continue;
        // Only the buffer's first frame is shown; note numbers are turned back to Hz and scaled,
        // so the division by scale below gives plain units.
        const float x = d.noteDomain ? noteToHz (buffer[0]) * d.scale : buffer[0];

        // Unless raw, the value is normalized: with minimum -12 and maximum 12, a 6 shows as 0.75.
        float v = d.tabled ? d.parameter->nearestValueIndex (x, 0.0f) : std::clamp (x / d.scale, d.minimum, d.maximum);
        if (! d.raw)
        {
            if (d.mapped)
                d.parameter->fromValue (d.minimum, d.maximum, &v, 1);
            else if (d.maximum != d.minimum)
                v = (v - d.minimum) / (d.maximum - d.minimum);
        }
        displayValues[index][0].store (v, std::memory_order_relaxed);
    }

    for (auto* source : modulationSources)
    {
        // The source's value picks the catalogue position; a negative value reads as position 0
        // and a fraction is truncated.
        const int target = resolvedDestination (source->index, (size_t) std::max (0.0f, getParameterValue (source->index)));
        if (target >= 0 && modulatedFlags[(size_t) target] != nullptr)
            modulatedFlags[(size_t) target]->store (true, std::memory_order_relaxed);
    }
}
