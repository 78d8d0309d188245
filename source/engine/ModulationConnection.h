#pragma once

#include "processor/ModulationDestinations.h"

#include <algorithm>
#include <cstddef>

class ParameterBufferList;
class ParameterList;

// A buffer of the voice's own that stands for one value through its first length frames without
// holding it in memory, as a voice's volume and pan do between their reset and the first route into
// them. A route into it reads the value, fills the buffer only where it has to read the buffer, and
// sets length to 0 once it wrote.
struct PendingValue
{
    float* buffer = nullptr;
    float value = 0.0f;
    size_t length = 0;
};

// One assignable route: a source, scaled by an amount in percent, added into the destination chosen
// from a catalogue.
class ModulationConnection
{
public:
    // Adds source x amount into the chosen destination over n frames. A bipolar source drives a
    // bipolar destination around its centre (source - 0.5, twice the depth). scratch holds n floats.
    void apply (size_t n, const float* source, float* scratch, ModulationDestinationCatalog& catalogue,
                bool bipolarSource, float scale);

    // The index of the parameter the chosen destination modulates, or -1 for none or a buffer of
    // the voice's own.
    int destinationParameter (ModulationDestinationCatalog& catalogue);

    int destinationIndex = 0;
    // The amount parameter's buffer of the current sub-block, set before every use.
    const float* amount = nullptr;
    // Set with the amount by a caller that knows the buffer holds one value through the sub-block,
    // so that its first value tells whether the amount is 0; otherwise the buffer is looked at.
    bool amountSteady = false;
    // Set with the amount by a caller that knows the source holds one value through the sub-block,
    // so that it is not looked at for that.
    bool sourceSteady = false;
    // The buffer the last apply() wrote, or null when it left its destination alone.
    float* written = nullptr;
    // The voice's buffers that may stand for a value they do not hold yet; set with the amount.
    PendingValue* pendingTargets = nullptr;
    size_t pendingTargetCount = 0;

private:
    // What a route reads of its catalogue entry every sub-block, copied when the destination is
    // chosen or the catalogue bound anew: the entries of a voice's catalogues span many cache
    // lines, and the connection's own line is at hand anyway.
    struct Route : ModulationTarget
    {
        // Null for a choice outside the catalogue or an entry bound to nothing.
        ModulationDestination* entry = nullptr;
        size_t parameterIndex = 0;
        // The range's ends in notes, for a frequency under the frequency mapping.
        float lowNote = 0.0f;
        float highNote = 0.0f;
        bool table = false;
    };

    // The route of the chosen destination, copied anew where it changed.
    const Route& currentRoute (ModulationDestinationCatalog& catalogue);

    Route route;
    const ModulationDestinationCatalog* routeCatalogue = nullptr;
    int routeIndex = -1;
    unsigned routeBinding = 0;
};

// The voice's own destinations, which no parameter backs.
struct LocalDestinations
{
    float* pitch = nullptr;
    float* volume = nullptr;
    float* pan = nullptr;
    float* sampleOffset = nullptr;
};

// Binds every entry of a catalogue to what it modulates for one voice: a local buffer, or a
// parameter's per-voice buffer with the parameter's range, depth and mappings. Entries that name
// nothing known stay unbound and are never modulated. Allocates; call when the voice is prepared.
void bindDestinations (ModulationDestinationCatalog& catalogue, const ParameterList& parameters,
                       ParameterBufferList* buffers, size_t voiceIndex, const LocalDestinations& local);

// Whether every value of x has the bits of the first (n > 0).
bool holdsOneValue (const float* x, size_t n) noexcept;

// The buffer an entry modulates in the current sub-block, or null.
float* destinationBuffer (ModulationDestination& entry);

// One-pass loops of this block alone.
namespace ModulationDepth
{
// dst = a x b x k + in, the product formed first and then scaled, in one pass; in may be dst.
inline void addProduct (const float* a, const float* b, float k, const float* in, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * b[i] * k + in[i];
}

// addProduct, then the sum held in [lo, hi], in one pass.
inline void addProductClamped (const float* a, const float* b, float k, float lo, float hi, const float* in, float* dst,
                               size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        float sum = std::max (a[i] * b[i] * k + in[i], lo);
        sum = std::min (sum, hi);
        dst[i] = sum;
    }
}

inline void addProduct (const float* a, const float* b, float k, float* dst, size_t n) noexcept
{
    addProduct (a, b, k, dst, dst, n);
}

inline void addProductClamped (const float* a, const float* b, float k, float lo, float hi, float* dst, size_t n) noexcept
{
    addProductClamped (a, b, k, lo, hi, dst, dst, n);
}
} // namespace ModulationDepth
