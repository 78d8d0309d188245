#include "VolumeAndPanStage.h"

#include "../dsp/VectorOps.h"

void PanStage::process (float* io, size_t n, size_t channel, const float* panBuffer)
{
    if (vec::equalsThroughout (panBuffer, n, 0.0f))
        return;

    // 1 - pan on channel 0, 1 + pan on the others, held in [0, 1].
    vec::mulClampedLine (io, panBuffer, 1.0f, channel == 0 ? -1.0f : 1.0f, 0.0f, 1.0f, io, n);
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
