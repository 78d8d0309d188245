#include "QuillmoorDSPKernel.h"

#include "../dsp/VectorOps.h"
#include "../processor/QuillmoorParameterList.h"

QuillmoorDSPKernel::QuillmoorDSPKernel()
{
    attachParameterList (new QuillmoorParameterList());

    for (auto* p : parameterList->hostParameters)
        setParameterValue (p->index, p->defaultValue, 0);
    defaultsApplied = true;
}

void QuillmoorDSPKernel::render (size_t numFrames, size_t startFrame, int continuation)
{
    DSPKernel::render (numFrames, startFrame, continuation);

    for (int c = 0; c < numChannels && outputChannels != nullptr; ++c)
        if (outputChannels[c] != nullptr)
            vec::zero (outputChannels[c] + startFrame, numFrames);
}
