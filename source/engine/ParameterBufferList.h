#pragma once

#include "../processor/BufferedParameters.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Per parameter index, the per-sample values of the current sub-block. Per-voice parameters get
// one private copy per voice, made from the shared buffer at its first use in a sub-block, so a
// voice can modulate its copy in place without touching the others. All copies exist from
// construction: the audio thread never allocates here.
class ParameterBufferList
{
public:
    struct Entry
    {
        float* shared = nullptr;
        bool hasVoiceCopies = false;
        std::vector<std::unique_ptr<float[]>> copies;
        std::unique_ptr<bool[]> copied;
        size_t copyCount = 1;
    };

    ParameterBufferList() = default;
    // Builds the entries of a table of buffered parameters.
    explicit ParameterBufferList (std::vector<BufferedParameter> table, size_t voiceCount = 14);
    virtual ~ParameterBufferList() = default;

    void ensure (size_t parameterIndex);

    // The buffer to read (and, for a voice, to modulate in place); null when the parameter has none.
    float* getBuffer (size_t voiceIndex, size_t parameterIndex);

    // Registration of one sub-block, by the kernel.
    void setSubBlockLength (size_t n) noexcept { subBlockLength = n; }
    void setShared (size_t parameterIndex, float* buffer) noexcept;
    void clearCopied (size_t parameterIndex) noexcept;

    std::vector<Entry> entries;
    size_t voiceCount = 14;
    size_t displayVoice = 0;
    size_t subBlockLength = 0;
};
