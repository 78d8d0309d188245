#pragma once

#include "processor/BufferedParameters.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Per parameter index, the per-sample values of the current sub-block. Per-voice parameters get
// one private copy per voice, made from the shared buffer when the voice first asks to write in a
// sub-block, so a voice can modulate its copy in place without touching the others; a voice that
// only reads is handed the shared buffer until it writes.
//
// A voice writes only the few parameters its modulation routes and in-place limits reach, so the
// copies of per-voice parameters come from one pool rather than one buffer per parameter and
// voice: a copy goes back to the pool when its sub-block ends.
// All buffers exist from construction: the audio thread never allocates here.
class ParameterBufferList
{
public:
    struct Entry
    {
        float* shared = nullptr;
        // The shared buffer holds one value through the sub-block (a settled ramp).
        bool sharedSteady = false;
        bool hasVoiceCopies = false;
        // Per-parameter copies (a shared entry's one copy); a per-voice entry takes its copies
        // from the pools and points at them here, null until its first copy.
        std::vector<std::unique_ptr<float[]>> copies;
        std::unique_ptr<float*[]> pooledCopies;
        bool pooled = false;
        // A copy is current when its stamp equals the entry's generation; clearing every copy of a
        // sub-block moves the generation on.
        std::unique_ptr<unsigned[]> copiedStamps;
        unsigned generation = 1;
        size_t copyCount = 1;

        bool isCopied (size_t slot) const noexcept { return copiedStamps[slot] == generation; }
    };

    ParameterBufferList() = default;
    // Builds the entries of a table of buffered parameters.
    explicit ParameterBufferList (std::vector<BufferedParameter> table, size_t voiceCount = 14);
    virtual ~ParameterBufferList() = default;

    void ensure (size_t parameterIndex);

    // The buffer to modulate in place: the voice's own copy for a parameter that has copies (made
    // from the shared values at the first request of a sub-block), otherwise the shared buffer;
    // null when the parameter has none.
    float* getBuffer (size_t voiceIndex, size_t parameterIndex) { return getBuffer (voiceIndex, parameterIndex, nullptr); }

    // As getBuffer, for a caller that writes all of the sub-block's frames of the buffer from
    // values it reads first: when the voice's copy would be made now it is left unfilled and
    // `from` is the shared buffer to read instead; otherwise `from` is the returned buffer.
    float* getBufferToOverwrite (size_t voiceIndex, size_t parameterIndex, const float*& from)
    {
        from = nullptr;
        float* buffer = getBuffer (voiceIndex, parameterIndex, &from);
        if (from == nullptr)
            from = buffer;
        return buffer;
    }

    // The buffer to read: the voice's copy when this sub-block made one, otherwise the shared
    // buffer, so reading copies nothing. The values equal those getBuffer would give; the pointer
    // may stop showing the voice's values once the voice asks getBuffer for the same parameter, so
    // read again after modulating.
    const float* readBuffer (size_t voiceIndex, size_t parameterIndex)
    {
        if (parameterIndex < entries.size())
        {
            const auto& e = entries[parameterIndex];
            if (! e.hasVoiceCopies)
                return e.shared;
            // Without shared values a copy keeps what was last written into it, so the copy is
            // what a voice reads then, as it is once the voice modulated it.
            if (e.shared != nullptr && ! e.isCopied (voiceIndex < e.copyCount ? voiceIndex : 0))
                return e.shared;
        }
        return getBuffer (voiceIndex, parameterIndex);
    }

    // Whether the buffer readBuffer gives holds one value through the sub-block, as far as the
    // kernel told: a copy of a voice counts as moving.
    bool readsSteady (size_t voiceIndex, size_t parameterIndex) const noexcept
    {
        if (parameterIndex >= entries.size())
            return false;
        const auto& e = entries[parameterIndex];
        if (! e.sharedSteady || e.shared == nullptr)
            return false;
        return ! e.hasVoiceCopies || ! e.isCopied (voiceIndex < e.copyCount ? voiceIndex : 0);
    }

    // Registration of one sub-block, by the kernel.
    void setSubBlockLength (size_t n) noexcept
    {
        subBlockLength = n;
        checkedInputCount = 0;
    }

    // Whether an input every voice may read in this sub-block, and nothing writes until the next
    // one (the mod wheel, the motion sequencer), holds one value through its first n frames: looked
    // at once per sub-block, by whichever voice asks first.
    bool inputHoldsOneValue (const float* input, size_t n) noexcept;
    void setShared (size_t parameterIndex, float* buffer) noexcept;
    void setSharedSteady (size_t parameterIndex, bool steady) noexcept
    {
        if (parameterIndex < entries.size())
            entries[parameterIndex].sharedSteady = steady;
    }
    void clearCopied (size_t parameterIndex) noexcept;

    // Pool buffers per voice: at most 14 modulation routes and 3 in-place writes of a voice reach
    // distinct parameters in one sub-block.
    static constexpr size_t poolBuffersPerVoice = 20;

    std::vector<Entry> entries;
    size_t voiceCount = 14;
    size_t displayVoice = 0;
    size_t subBlockLength = 0;

private:
    // With skippedCopy, a copy due now is not made; skippedCopy is set to the shared values.
    float* getBuffer (size_t voiceIndex, size_t parameterIndex, const float** skippedCopy);
    void copyShared (const float* shared, float* copy, const float** skippedCopy) const noexcept;

    std::vector<std::unique_ptr<float[]>> poolStorage;
    // The inputs of this sub-block looked at so far.
    struct CheckedInput
    {
        const float* input;
        size_t length;
        bool holds;
    };
    static constexpr size_t maxCheckedInputs = 4;
    CheckedInput checkedInputs[maxCheckedInputs] {};
    size_t checkedInputCount = 0;
    // Pool buffers holding no copy; reserved to the pool's size, so pushing never allocates.
    std::vector<float*> freeCopies;
};
