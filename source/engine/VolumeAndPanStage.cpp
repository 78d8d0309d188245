#include "VolumeAndPanStage.h"

#include "../dsp/VectorOps.h"

void PanStage::process (float* io, size_t n, size_t channel, const float* panBuffer)
{
    if (vec::allEqual (panBuffer, n, 0.0f))
        return;

    if (channel == 0)
        vec::subCRev (1.0f, panBuffer, work.data, n);
    else
        vec::addC (panBuffer, 1.0f, work.data, n);
    vec::clamp (work.data, work.data, n, 0.0f, 1.0f);
    vec::mul (io, work.data, io, n);
}

VolumeAndPanStage::VolumeAndPanStage()
{
    vec::set (1.0f, volume.data, volume.capacity);
}

void VolumeAndPanStage::clear (size_t n) noexcept
{
    vec::set (1.0f, volume.data, n);
    vec::zero (panStage.pan.data, n);
}

void VolumeAndPanStage::process (float* io, size_t n, size_t channel)
{
    panStage.process (io, n, channel, panStage.pan.data);
    vec::mul (io, volume.data, io, n);
}
