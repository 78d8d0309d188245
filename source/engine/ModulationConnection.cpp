#include "ModulationConnection.h"

#include "dsp/DSPMath.h"
#include "dsp/VectorOps.h"
#include "processor/ModulationDestinations.h"
#include "processor/ParameterList.h"
#include "processor/ValueMappings.h"
#include "ParameterBufferList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Moves on whenever any catalogue is bound, so that connections copy their routes anew. Binding
// happens while a voice is prepared, on another thread than the audio of other instances.
std::atomic<unsigned> bindingGeneration { 1 };

// A unipolar source at 1 with amount 100 % moves a destination by 80 % of its range.
constexpr float kDepthPerPercent = 0.008f;

// Table indices back to the table's values, after rounding and holding them inside the table.
void indicesToTableValues (const std::vector<float>& table, float* d, size_t n) noexcept
{
    const float last = (float) table.size() - 1.0f;
    vec::clamp (d, d, n, 0.0f, last);
    vec::round (d, d, n);
    for (size_t i = 0; i < n; ++i)
        d[i] = table[(size_t) d[i]];
}
} // namespace

float* destinationBuffer (ModulationDestination& entry)
{
    if (entry.targetBuffer != nullptr)
        return entry.targetBuffer;
    if (entry.parameter != nullptr && entry.bufferList != nullptr)
        return entry.bufferList->getBuffer (entry.voiceIndex, (size_t) entry.parameter->index);
    return nullptr;
}

namespace
{
bool isFrequencyMapping (const ModulationDestination& e)
{
    using Mapping = void (*) (float, float, float*, size_t) noexcept;
    const auto* to = e.toValue.target<Mapping>();
    const auto* from = e.fromValue.target<Mapping>();
    return to != nullptr && from != nullptr && *to == &ValueMappings::frequencyToValue && *from == &ValueMappings::frequencyFromValue;
}

// dst = clamp (depth x amount x k + in, lo, hi), where depth is the source less 0.5 for a centred
// route and in is held in [lo, hi] first where asked, all in one pass; in may be dst. Each value is
// formed exactly as the separate passes formed it.
template <bool centred, bool clampIn>
void addDepthClamped (const float* source, const float* amount, float k, float lo, float hi, const float* in, float* dst,
                      size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const float depth = centred ? source[i] - 0.5f : source[i];
        const float base = clampIn ? std::min (std::max (in[i], lo), hi) : in[i];
        float sum = std::max (depth * amount[i] * k + base, lo);
        sum = std::min (sum, hi);
        dst[i] = sum;
    }
}

// addDepthClamped for an amount and values under it that each hold one value through the block:
// the same steps, with those values read once.
template <bool centred, bool clampIn>
void addDepthClampedHeld (const float* source, float amount, float k, float lo, float hi, float in, float* dst, size_t n) noexcept
{
    const float base = clampIn ? std::min (std::max (in, lo), hi) : in;
    for (size_t i = 0; i < n; ++i)
    {
        const float depth = centred ? source[i] - 0.5f : source[i];
        float sum = std::max (depth * amount * k + base, lo);
        sum = std::min (sum, hi);
        dst[i] = sum;
    }
}

// addDepthClamped over n frames; held tells that the amount and in each hold one value, and the
// source is looked at for the same unless sourceHeld tells it does.
template <bool clampIn>
void addDepthClamped (bool centred, const float* source, const float* amount, float k, float lo, float hi, const float* in,
                      float* dst, size_t n, bool held, bool sourceHeld) noexcept
{
    if (held && (sourceHeld || holdsOneValue (source, n)))
    {
        // Then so does the result: formed once, exactly as the loop would form every frame.
        float value;
        if (centred)
            addDepthClamped<true, clampIn> (source, amount, k, lo, hi, in, &value, 1);
        else
            addDepthClamped<false, clampIn> (source, amount, k, lo, hi, in, &value, 1);
        vec::set (value, dst, n);
    }
    else if (held)
    {
        if (centred)
            addDepthClampedHeld<true, clampIn> (source, amount[0], k, lo, hi, in[0], dst, n);
        else
            addDepthClampedHeld<false, clampIn> (source, amount[0], k, lo, hi, in[0], dst, n);
    }
    else if (centred)
    {
        addDepthClamped<true, clampIn> (source, amount, k, lo, hi, in, dst, n);
    }
    else
    {
        addDepthClamped<false, clampIn> (source, amount, k, lo, hi, in, dst, n);
    }
}
} // namespace

// Whether every value of x has the bits of the first; stops at the first stretch that differs, as
// most moving signals do at once. A stretch is compared four values at a time: left to itself, the
// compiler unrolls the stretch into single values once this is inlined.
bool holdsOneValue (const float* x, size_t n) noexcept
{
    using Bits = uint32_t __attribute__ ((vector_size (16)));
    constexpr size_t lanes = sizeof (Bits) / sizeof (uint32_t);
    constexpr size_t stretch = 4 * lanes;
    uint32_t first;
    std::memcpy (&first, x, sizeof first);
    const Bits firsts = { first, first, first, first };
    size_t i = 0;
    for (; i + stretch <= n; i += stretch)
    {
        Bits a, b, c, d;
        std::memcpy (&a, x + i, sizeof a);
        std::memcpy (&b, x + i + lanes, sizeof b);
        std::memcpy (&c, x + i + 2 * lanes, sizeof c);
        std::memcpy (&d, x + i + 3 * lanes, sizeof d);
        const Bits differs = ((a ^ firsts) | (b ^ firsts)) | ((c ^ firsts) | (d ^ firsts));
        if ((differs[0] | differs[1] | differs[2] | differs[3]) != 0)
            return false;
    }
    uint32_t differs = 0;
    for (; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, x + i, sizeof bits);
        differs |= bits ^ first;
    }
    return differs == 0;
}

const ModulationConnection::Route& ModulationConnection::currentRoute (ModulationDestinationCatalog& catalogue)
{
    const unsigned binding = bindingGeneration.load (std::memory_order_relaxed);
    if (routeIndex == destinationIndex && routeCatalogue == &catalogue && routeBinding == binding)
        return route;

    routeCatalogue = &catalogue;
    routeIndex = destinationIndex;
    routeBinding = binding;
    route = {};
    if (destinationIndex < 0 || (size_t) destinationIndex >= catalogue.entries.size())
        return route;
    auto& e = catalogue.entries[(size_t) destinationIndex];
    if (e.targetBuffer == nullptr && (e.parameter == nullptr || e.bufferList == nullptr))
        return route;
    static_cast<ModulationTarget&> (route) = e;
    route.entry = &e;
    route.parameterIndex = e.parameter != nullptr ? (size_t) e.parameter->index : 0;
    route.table = e.quantise && e.parameter != nullptr && ! e.parameter->values.empty();
    if (e.logarithmic && e.frequencyMapped)
    {
        route.lowNote = hzToNote (e.minimum);
        route.highNote = hzToNote (e.maximum);
    }
    return route;
}

int ModulationConnection::destinationParameter (ModulationDestinationCatalog& catalogue)
{
    const Route& r = currentRoute (catalogue);
    return r.entry != nullptr && r.targetBuffer == nullptr ? (int) r.parameterIndex : -1;
}

void ModulationConnection::apply (size_t n, const float* source, float* scratch, ModulationDestinationCatalog& catalogue,
                                  bool bipolarSource, float scale)
{
    written = nullptr;
    if (n == 0 || source == nullptr || amount == nullptr)
        return;
    // The amount first: most connections are off, and the route may need copying.
    // A first value other than 0 answers the whole-buffer question at once.
    if (amount[0] == 0.0f && (amountSteady || vec::equalsThroughout (amount, n, 0.0f)))
        return;

    const Route& r = currentRoute (catalogue);
    if (r.entry == nullptr)
        return;
    const bool centred = bipolarSource && r.bipolar;
    if (! centred && source[0] == 0.0f && (sourceSteady || vec::equalsThroughout (source, n, 0.0f)))
        return;
    // Only a connection that moves its destination asks for the voice's own copy of it; the
    // others leave the voice reading the shared values. Every path below writes all n frames, so
    // a copy due now is not made: the first pass reads the shared values and writes the copy.
    bool sharedSteady = r.targetBuffer == nullptr && r.bufferList->readsSteady (r.voiceIndex, r.parameterIndex);
    const float* shared = sharedSteady ? r.bufferList->readBuffer (r.voiceIndex, r.parameterIndex) : nullptr;
    const float* from = nullptr;
    float* d = nullptr;
    // A target of the voice's own that only stands for one value: with the amount holding still
    // as well, the value is all the plain routes below read of it; any other route reads the
    // buffer, so it is filled first, as a reset would have filled it.
    const float* pendingIn = nullptr;
    if (r.targetBuffer != nullptr)
    {
        d = r.targetBuffer;
        for (size_t t = 0; t < pendingTargetCount; ++t)
        {
            PendingValue& p = pendingTargets[t];
            if (p.buffer != d || p.length == 0)
                continue;
            const bool plain = (r.logarithmic && r.frequencyMapped) || (! r.mapped && ! r.quantise && ! r.logarithmic);
            if (p.length >= n && plain && (amountSteady || holdsOneValue (amount, n)))
                pendingIn = &p.value;
            else
                vec::set (p.value, d, std::min (p.length, n));
            p.length = 0;
        }
    }
    else if (n == r.bufferList->subBlockLength)
        d = r.bufferList->getBufferToOverwrite (r.voiceIndex, r.parameterIndex, from);
    else
        d = r.bufferList->getBuffer (r.voiceIndex, r.parameterIndex);
    if (d == nullptr)
        return;
    // A parameter without copies is written where every voice reads it, so what the list knows
    // of its values no longer holds.
    if (d == shared)
        sharedSteady = false;
    if (from == nullptr)
        from = d;
    written = d;

    float k = scale * r.scale;

    // Whether the amount and the values under it each hold one value; with a source that holds
    // still too, so does the result.
    // A pending target stands for one value under an amount found to hold still.
    auto held = [&] {
        if (pendingIn != nullptr)
            return true;
        return (amountSteady || holdsOneValue (amount, n)) && (sharedSteady || holdsOneValue (from, n));
    };
    const float* in = pendingIn != nullptr ? pendingIn : from;

    // A frequency held in notes whose curve is the frequency mapping is linear in notes already:
    // its normalised position is the note's place between the range's notes. Working there gives
    // the result of the round trip through Hz without an exponential and a logarithm per sample.
    if (r.logarithmic && r.frequencyMapped)
    {
        const float span = r.highNote - r.lowNote;
        const float depth = (centred ? 0.02f : 0.01f) * span;
        addDepthClamped<true> (centred, source, amount, depth, r.lowNote, r.highNote, in, d, n, held(), sourceSteady);
        return;
    }

    if (centred)
        k *= 2.0f;
    // A plain linear destination, the common case, needs nothing more of its entry.
    if (! r.mapped && ! r.quantise && ! r.logarithmic)
    {
        addDepthClamped<false> (centred, source, amount, k, r.minimum, r.maximum, in, d, n, held(), sourceSteady);
        return;
    }

    // The depth applies where the destination is linear: in Hz for a frequency held in notes, in
    // the normalised range for a mapped parameter, in table positions for a table.
    auto& e = *r.entry;
    const Parameter* p = e.parameter;
    const bool mapped = r.mapped;
    const bool table = r.table;
    if (r.logarithmic)
    {
        notesToHz (from, d, n);
        from = d;
    }
    else if (from != d && (mapped || table))
    {
        // The mappings and the table search work in place.
        vec::copy (from, d, n);
        from = d;
    }
    if (mapped)
    {
        e.fromValue (r.minimum, r.maximum, d, n);
        k = centred ? 0.01f * 2.0f : 0.01f;
    }
    if (table)
        for (size_t i = 0; i < n; ++i)
            d[i] = p->nearestValueIndex (d[i], i > 0 ? d[i - 1] : 0.0f);

    // The range is in the destination's own units, so a frequency is held inside it before it
    // goes back to notes.
    if (! mapped && ! r.quantise)
    {
        addDepthClamped<false> (centred, source, amount, k, r.minimum, r.maximum, from, d, n, false, false);
    }
    else
    {
        const float* depth = source;
        if (centred)
        {
            vec::subC (source, 0.5f, scratch, n);
            depth = scratch;
        }
        ModulationDepth::addProduct (depth, amount, k, from, d, n);
        if (mapped)
            e.toValue (r.minimum, r.maximum, d, n);
        if (r.quantise)
        {
            vec::round (d, d, n);
            if (table)
                indicesToTableValues (p->values, d, n);
        }
        vec::clamp (d, d, n, r.minimum, r.maximum);
    }
    if (r.logarithmic)
        hzToNotes (d, d, n);
}

void bindDestinations (ModulationDestinationCatalog& catalogue, const ParameterList& parameters,
                       ParameterBufferList* buffers, size_t voiceIndex, const LocalDestinations& local)
{
    auto findParameter = [&parameters] (const std::string& id) -> Parameter* {
        for (auto* p : parameters.hostParameters)
            if (p->id == id)
                return p;
        return nullptr;
    };

    for (auto& e : catalogue.entries)
    {
        e.perVoice = true;
        e.voiceIndex = voiceIndex;
        e.targetBuffer = nullptr;
        e.parameter = nullptr;
        e.bufferList = nullptr;

        if (e.name == "None")
            continue;
        if (e.name == "Pitch")
            e.targetBuffer = local.pitch;
        else if (e.name == "Volume")
            e.targetBuffer = local.volume;
        else if (e.name == "Pan")
            e.targetBuffer = local.pan;
        else if (e.name == "SampleOffset")
            e.targetBuffer = local.sampleOffset;
        if (e.targetBuffer != nullptr)
            continue;

        Parameter* p = findParameter (e.name);
        if (p == nullptr)
            continue;
        e.parameter = p;
        e.bufferList = buffers;

        if (p->kind == ParameterKind::Int)
        {
            e.quantise = true;
            e.toValue = nullptr;
            e.fromValue = nullptr;
            e.mapped = false;
            e.frequencyMapped = false;
            e.logarithmic = false;
            if (! p->values.empty())
            {
                e.minimum = std::min (p->values.front(), p->values.back());
                e.maximum = std::max (p->values.front(), p->values.back());
                e.scale = (float) (p->values.size() - 1) * kDepthPerPercent;
            }
            else
            {
                e.minimum = p->minimum;
                e.maximum = p->maximum;
                e.scale = std::fabs (e.maximum - e.minimum) * kDepthPerPercent;
            }
            continue;
        }

        e.quantise = false;
        e.minimum = p->minimum * p->scale;
        e.maximum = p->maximum * p->scale;
        e.scale = std::fabs (e.maximum - e.minimum) * kDepthPerPercent;
        e.logarithmic = p->kind == ParameterKind::Frequency && ! p->hasFlag (LinearFrequencySmoothing);
        e.toValue = p->toValue;
        e.fromValue = p->fromValue;
        e.mapped = e.fromValue && e.toValue;
        e.frequencyMapped = isFrequencyMapping (e);
    }

    bindingGeneration.fetch_add (1, std::memory_order_relaxed);
}
