#include "VolumeAndPanStage.h"

#include "dsp/VectorOps.h"

#include <algorithm>

namespace
{
// 1 - pan on channel 0, 1 + pan on the others, held in [0, 1].
constexpr float panSlope (size_t channel) noexcept
{
    return channel == 0 ? -1.0f : 1.0f;
}

// sum += ((x e) clamp(1 - p)) g on the left and sum += ((x e) clamp(1 + p)) g on the right, without
// the pan factors when the pan is centred and without the volume when it is 1 throughout (a factor
// of 1 changes no bits either way).
template <bool panned, bool levelled>
void addEnvelopedStereo (const float* __restrict left, const float* __restrict right, const float* __restrict envelope,
                         const float* __restrict pan, const float* __restrict gain, float* __restrict sumLeft,
                         float* __restrict sumRight, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        float l = left[i] * envelope[i];
        float r = right[i] * envelope[i];
        if constexpr (panned)
        {
            l = l * std::min (std::max (1.0f + panSlope (0) * pan[i], 0.0f), 1.0f);
            r = r * std::min (std::max (1.0f + panSlope (1) * pan[i], 0.0f), 1.0f);
        }
        if constexpr (levelled)
        {
            l = l * gain[i];
            r = r * gain[i];
        }
        sumLeft[i] = sumLeft[i] + l;
        sumRight[i] = sumRight[i] + r;
    }
}
} // namespace

void PanStage::process (float* io, size_t n, size_t channel, const float* panBuffer)
{
    if (vec::equalsThroughout (panBuffer, n, 0.0f))
        return;

    PanLaw::mulClampedLine (io, panBuffer, 1.0f, panSlope (channel), 0.0f, 1.0f, io, n);
}

VolumeAndPanStage::VolumeAndPanStage()
{
    vec::set (1.0f, volume.data, volume.capacity);
    pending[0] = { volume.data, 1.0f, 0 };
    pending[1] = { panStage.pan.data, 0.0f, 0 };
}

void VolumeAndPanStage::clear (size_t n) noexcept
{
    pending[0].length = n;
    pending[1].length = n;
}

void VolumeAndPanStage::process (float* io, size_t n, size_t channel)
{
    const float* pan = panStage.pan.data;
    const float* gain = volume.data;
    // A factor of 1 changes no bits, so a volume at 1 is not applied.
    const bool level = ! unity (n);
    if (centred (n) || vec::equalsThroughout (pan, n, 0.0f))
    {
        if (level)
            vec::mul (io, gain, io, n);
        return;
    }

    // Pan and volume in one pass.
    const float slope = panSlope (channel);
    for (size_t i = 0; i < n; ++i)
    {
        const float factor = std::min (std::max (1.0f + slope * pan[i], 0.0f), 1.0f);
        io[i] = level ? io[i] * factor * gain[i] : io[i] * factor;
    }
}

void VolumeAndPanStage::addStereo (const float* left, const float* right, const float* envelope, float* sumLeft,
                                   float* sumRight, size_t n) const noexcept
{
    const float* pan = panStage.pan.data;
    const float* gain = volume.data;
    const bool isCentred = centred (n) || vec::equalsThroughout (pan, n, 0.0f);
    // Only a clear sets the volume to 1 without a write noted since.
    const bool isUnity = unity (n);
    if (isCentred && isUnity)
        addEnvelopedStereo<false, false> (left, right, envelope, pan, gain, sumLeft, sumRight, n);
    else if (isCentred)
        addEnvelopedStereo<false, true> (left, right, envelope, pan, gain, sumLeft, sumRight, n);
    else if (isUnity)
        addEnvelopedStereo<true, false> (left, right, envelope, pan, gain, sumLeft, sumRight, n);
    else
        addEnvelopedStereo<true, true> (left, right, envelope, pan, gain, sumLeft, sumRight, n);
}
