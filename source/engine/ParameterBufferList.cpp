#include "ParameterBufferList.h"

#include "../dsp/ProcessBlock.h"
#include "../dsp/VectorOps.h"

#include <algorithm>

ParameterBufferList::ParameterBufferList (std::vector<BufferedParameter> table, size_t voices) : voiceCount (voices)
{
    std::sort (table.begin(), table.end(), [] (const auto& a, const auto& b) { return a.index < b.index; });

    for (const auto& [parameterIndex, perVoice] : table)
    {
        const auto index = (size_t) parameterIndex;
        ensure (index);
        auto& e = entries[index];
        e.copyCount = perVoice ? voiceCount : 1;
        e.copies.clear();
        for (size_t i = 0; i < e.copyCount; ++i)
        {
            e.copies.emplace_back (new float[kMaxBlockSamples]);
            vec::zero (e.copies.back().get(), kMaxBlockSamples);
        }
        e.copiedStamps.reset (new unsigned[e.copyCount]());
        e.generation = 1;
        e.hasVoiceCopies = true;
    }
}

void ParameterBufferList::ensure (size_t parameterIndex)
{
    if (parameterIndex >= entries.size())
        entries.resize (parameterIndex + 1);
}

float* ParameterBufferList::getBuffer (size_t voiceIndex, size_t parameterIndex)
{
    ensure (parameterIndex);
    auto& e = entries[parameterIndex];

    if (e.hasVoiceCopies)
    {
        const size_t slot = voiceIndex < e.copyCount ? voiceIndex : 0;
        if (slot < e.copies.size() && e.copies[slot] != nullptr)
        {
            if (! e.isCopied (slot))
            {
                if (e.shared != nullptr)
                    vec::copy (e.shared, e.copies[slot].get(), std::min (subBlockLength, kMaxBlockSamples));
                e.copiedStamps[slot] = e.generation;
            }
            return e.copies[slot].get();
        }
    }
    return e.shared;
}

void ParameterBufferList::setShared (size_t parameterIndex, float* buffer) noexcept
{
    if (parameterIndex < entries.size())
        entries[parameterIndex].shared = buffer;
}

void ParameterBufferList::clearCopied (size_t parameterIndex) noexcept
{
    if (parameterIndex >= entries.size())
        return;
    auto& e = entries[parameterIndex];
    if (! e.hasVoiceCopies)
        return;
    // On the rare wrap a stale stamp could equal the new generation: start the stamps over.
    if (++e.generation == 0)
    {
        std::fill (e.copiedStamps.get(), e.copiedStamps.get() + e.copyCount, 0u);
        e.generation = 1;
    }
}
