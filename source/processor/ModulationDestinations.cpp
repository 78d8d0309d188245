/*
 * Builds the ordered destination list of each modulation source from fixed tables and hands out
 * one shared instance per source. The constructor appends the common table first and then the
 * tables of earlier sources, so a common entry has the same position in every catalogue.
 * makeDestinationRange turns a catalogue into the integer choice range whose positions index those
 * entries.
 */
#include "ModulationDestinations.h"

#include <array>
#include <memory>
#include <mutex>

namespace
{
// A name alone gives scale 1, a 0..1 range and a unipolar entry.
struct CatalogEntry
{
    const char* name;
    float scale = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool bipolar = false;
};

// What every source may drive: the voice's own destinations and the parameters of the voice and
// the effects.
const CatalogEntry kCommonEntries[] = {
    { "None", 0.0f },
    { "Volume", 0.01f, 0.0f, 2.0f, true },
    { "Pan", 0.01f, -1.0f, 1.0f, true },
    { "Pitch", ModulationDestinationCatalog::pitchScale, 0.0f, 1000.0f },
    { "VibratoSpeed" },
    { "VibratoAmount", 0.005f },
    { "SampleGain" },
    { "Octave" },
    { "Tune" },
    { "Fine" },
    { "SampleOffset", 1.0f, -100.0f, 100.0f },
    { "GranularSpeed" },
    { "GrainSize" },
    { "VolumeSpread" },
    { "InnerTurbulence" },
    { "CloudWindow" },
    { "CloudRate" },
    { "CloudPosition" },
    { "PreFilterDrive" },
    { "PreFilterBlend" },
    { "PreFilterStrength" },
    { "FilterCutoff" },
    { "FilterResonance" },
    { "FilterEnvelope" },
    { "FilterKeyboard" },
    { "AmpAttack" },
    { "AmpDecay" },
    { "AmpSustain" },
    { "AmpRelease" },
    { "FilterAttack" },
    { "FilterDecay" },
    { "FilterSustain" },
    { "FilterRelease" },
    { "DelayLowPass" },
    { "DelayHighPass" },
    { "DelayStereo" },
    { "DelayFreeTime" },
    { "DelayFeedback" },
    { "DelayMix" },
    { "ReverbPreDelay" },
    { "ReverbLowCut" },
    { "ReverbLength" },
    { "ReverbColor" },
    { "ReverbMix" },
    { "ReverbRoomSize" },
    { "ReverbModulationRate" },
    { "ReverbModulationAmount" },
    { "ReverbShimmerPitch" },
    { "ReverbShimmerDelayTime" },
    { "ReverbShimmerAmount" },
};

// The parameters of the earlier sources, which only later sources may drive.
const CatalogEntry kLfo1Entries[] = { { "Lfo1FreeRate" }, { "Lfo1Amount1" }, { "Lfo1Amount2" } };
const CatalogEntry kLfo2Entries[] = { { "Lfo2FreeRate" }, { "Lfo2Amount1" }, { "Lfo2Amount2" } };
const CatalogEntry kEnvelopeEntries[] = {
    { "EnvelopeAttack" }, { "EnvelopeDecay" },   { "EnvelopeSustain" },
    { "EnvelopeRelease" }, { "EnvelopeAmount1" }, { "EnvelopeAmount2" },
};
} // namespace

// The catalogues hold 50 common entries for source 0, then 53, 56 and 62 for sources 1, 2 and 3.
// Source 4 gets the same 62 as source 3, since no table is added above 3.
ModulationDestinationCatalog::ModulationDestinationCatalog (int source)
{
    // Copies only the catalogue fields. perVoice keeps its default, and the target pointers and
    // mappings stay empty for whoever resolves the entry.
    auto append = [this] (const auto& table) {
        for (const auto& e : table)
        {
            ModulationDestination d;
            d.name = e.name;
            d.scale = e.scale;
            d.bipolar = e.bipolar;
            d.minimum = e.minimum;
            d.maximum = e.maximum;
            entries.push_back (std::move (d));
        }
    };

    append (kCommonEntries);
    if (source >= 1)
        append (kLfo1Entries);
    if (source >= 2)
        append (kLfo2Entries);
    if (source >= 3)
        append (kEnvelopeEntries);
}

ModulationDestinationCatalog* ModulationDestinationCatalog::forSource (int source)
{
    static std::mutex lock;
    static std::array<std::unique_ptr<ModulationDestinationCatalog>, kSourceCount> shared;

    if (source < 0 || source >= kSourceCount)
        return nullptr;

    // The lock is held through construction, so two threads asking first for the same source share
    // one build. The unique_ptr is never reset, so the returned pointer stays valid.
    const std::lock_guard<std::mutex> guard (lock);
    auto& slot = shared[(size_t) source];
    if (slot == nullptr)
        slot = std::make_unique<ModulationDestinationCatalog> (source);
    return slot.get();
}

// Linear scan in catalogue order. For a common name the result is the same in every source's
// catalogue.
int ModulationDestinationCatalog::positionOf (const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return (int) i;
    return -1;
}

ParameterRange makeDestinationRange (ModulationDestinationCatalog* catalog)
{
    // The catalogue must be non-null. The range runs from 0 to size - 1 (for source 0 that is
    // 0..49), and the choice text at each position is that entry's name, so position and text stay
    // aligned.
    ParameterRange range (0.0f, (float) catalog->entries.size() - 1.0f, ParameterKind::Int, { NoSmoothing });
    // Kept so that the Parameter built from this range can reach its catalogue.
    range.destinations = catalog;
    for (const auto& entry : catalog->entries)
        range.choices.push_back (entry.name);
    return range;
}
