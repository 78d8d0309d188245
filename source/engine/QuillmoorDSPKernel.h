#pragma once

#include "DSPKernel.h"

// The product kernel. For now it holds the parameter list and renders silence; the engine stages
// arrive one by one.
class QuillmoorDSPKernel : public DSPKernel
{
public:
    QuillmoorDSPKernel();

    void reset() override {}
    void parameterChanged (int, float) override {}
    void render (size_t numFrames, size_t startFrame, int continuation) override;
};
