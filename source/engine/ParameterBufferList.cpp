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
        e.copied.reset (new bool[e.copyCount]());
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
            if (! e.copied[slot])
            {
                if (e.shared != nullptr)
                    vec::copy (e.shared, e.copies[slot].get(), std::min (subBlockLength, kMaxBlockSamples));
                e.copied[slot] = true;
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
    if (e.hasVoiceCopies)
        std::fill (e.copied.get(), e.copied.get() + e.copyCount, false);
}
