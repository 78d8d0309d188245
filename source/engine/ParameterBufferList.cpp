/*
 * Builds and hands out per-sample parameter buffers. The constructor gives each listed parameter
 * either one owned, zeroed copy or, for a per-voice parameter with several voices, a slot array
 * into a pool of preallocated buffers. getBuffer lends a voice its copy, filling it from the
 * shared buffer once per generation. clearCopied returns pooled copies at the end of a sub-block
 * and advances the generation. inputHoldsOneValue caches up to four checks until setSubBlockLength
 * resets them.
 */
#include "ParameterBufferList.h"

#include "dsp/ProcessBlock.h"
#include "dsp/VectorOps.h"
#include "ModulationConnection.h"

#include <algorithm>

ParameterBufferList::ParameterBufferList (std::vector<BufferedParameter> table, size_t voices) : voiceCount (voices)
{
    std::sort (table.begin(), table.end(), [] (const auto& a, const auto& b) { return a.index < b.index; });

    for (const auto& [parameterIndex, perVoice] : table)
    {
        const auto index = (size_t) parameterIndex;
        ensure (index);
        auto& e = entries[index];
        // A shared parameter needs one copy, while a per-voice one with 14 voices gets 14 slots.
        e.copyCount = perVoice ? voiceCount : 1;
        // Cleared so that a repeated index in the table rebuilds the entry instead of appending a
        // second copy.
        e.copies.clear();
        // With a single voice, a per-voice parameter is not pooled and gets one owned copy.
        e.pooled = perVoice && voiceCount > 1;
        if (e.pooled)
        {
            e.pooledCopies.reset (new float*[e.copyCount]());
        }
        else
        {
            e.copies.emplace_back (new float[kMaxBlockSamples]);
            vec::zero (e.copies.back().get(), kMaxBlockSamples);
        }
        // Stamps start at 0 and the generation at 1, so no slot reads as copied before its first
        // request.
        e.copiedStamps.reset (new unsigned[e.copyCount]());
        e.generation = 1;
        e.hasVoiceCopies = true;
    }

    // Zeroed here, so that the audio thread never meets a fresh page.
    if (std::any_of (entries.begin(), entries.end(), [] (const Entry& e) { return e.pooled; }))
    {
        // With the default 14 voices this is 20 × 14 = 280 buffers, shared by every pooled
        // parameter.
        const size_t count = poolBuffersPerVoice * voiceCount;
        freeCopies.reserve (count);
        for (size_t i = 0; i < count; ++i)
        {
            poolStorage.emplace_back (new float[kMaxBlockSamples]);
            vec::zero (poolStorage.back().get(), kMaxBlockSamples);
            freeCopies.push_back (poolStorage.back().get());
        }
    }
}

void ParameterBufferList::ensure (size_t parameterIndex)
{
    if (parameterIndex >= entries.size())
        entries.resize (parameterIndex + 1);
}

void ParameterBufferList::copyShared (const float* shared, float* copy, const float** skippedCopy) const noexcept
{
    // The caller will overwrite every frame, so the copy is skipped and it reads the shared values
    // instead.
    if (skippedCopy != nullptr)
        *skippedCopy = shared;
    else
        vec::copy (shared, copy, std::min (subBlockLength, kMaxBlockSamples));
}

float* ParameterBufferList::getBuffer (size_t voiceIndex, size_t parameterIndex, const float** skippedCopy)
{
    ensure (parameterIndex);
    auto& e = entries[parameterIndex];

    if (e.hasVoiceCopies)
    {
        // A voice index past the entry's copies uses slot 0, the only slot of a shared entry.
        const size_t slot = voiceIndex < e.copyCount ? voiceIndex : 0;
        if (e.pooled)
        {
            float*& copy = e.pooledCopies[slot];
            if (copy == nullptr)
            {
                // Only writers beyond what the pool was sized for find it empty: their writes are
                // skipped rather than spilled into another parameter's copy.
                if (freeCopies.empty())
                    return nullptr;
                copy = freeCopies.back();
                freeCopies.pop_back();
                // Without shared values a new copy reads as zero, as a copy never written does.
                if (e.shared == nullptr)
                    vec::zero (copy, kMaxBlockSamples);
            }
            // The copy is filled at most once per generation, so later requests in the sub-block
            // return it as modulated.
            if (! e.isCopied (slot))
            {
                if (e.shared != nullptr)
                    copyShared (e.shared, copy, skippedCopy);
                // Stamped even when nothing was copied, so a copy without shared values keeps its
                // contents.
                e.copiedStamps[slot] = e.generation;
            }
            return copy;
        }
        if (slot < e.copies.size() && e.copies[slot] != nullptr)
        {
            if (! e.isCopied (slot))
            {
                if (e.shared != nullptr)
                    copyShared (e.shared, e.copies[slot].get(), skippedCopy);
                e.copiedStamps[slot] = e.generation;
            }
            return e.copies[slot].get();
        }
    }
    // Entries without copies fall back to the shared pointer, which may be null.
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
    // The sub-block's copies go back to the pool. Without shared values a copy is all a voice
    // reads, so it stays with its parameter.
    if (e.pooled && e.shared != nullptr)
        for (size_t slot = 0; slot < e.copyCount; ++slot)
            if (float*& copy = e.pooledCopies[slot]; copy != nullptr)
            {
                freeCopies.push_back (copy);
                copy = nullptr;
            }
    // On the rare wrap a stale stamp could equal the new generation: start the stamps over.
    if (++e.generation == 0)
    {
        std::fill (e.copiedStamps.get(), e.copiedStamps.get() + e.copyCount, 0u);
        e.generation = 1;
    }
}

bool ParameterBufferList::inputHoldsOneValue (const float* input, size_t n) noexcept
{
    if (input == nullptr || n == 0)
        return false;
    // Linear search over at most four entries, and a hit needs both the same pointer and the same
    // length.
    for (size_t i = 0; i < checkedInputCount; ++i)
        if (checkedInputs[i].input == input && checkedInputs[i].length == n)
            return checkedInputs[i].holds;
    const bool holds = holdsOneValue (input, n);
    // Past four distinct inputs, results are computed on each call but not cached.
    if (checkedInputCount < maxCheckedInputs)
        checkedInputs[checkedInputCount++] = { input, n, holds };
    return holds;
}
