#pragma once

#include "dsp/ProcessBlock.h"
#include "ModulationConnection.h"

#include <algorithm>
#include <cstddef>

// Balance by gain: a centred pan keeps both channels at full level, a hard pan silences the other
// side.
class PanStage
{
public:
    virtual ~PanStage() = default;

    // pan is -1 (left) .. 1 (right) per sample.
    void process (float* io, size_t numFrames, size_t channel, const float* pan);

    FloatBuffer pan;
};

// The last stage of a voice: pan, then the linear volume that the modulation destinations drive.
class VolumeAndPanStage
{
public:
    VolumeAndPanStage();
    virtual ~VolumeAndPanStage() = default;

    // Before each sub-block's modulation: volume 1, pan centred. The buffers only stand for those
    // values (see pending) until a route writes them; nothing else reads them.
    void clear (size_t numFrames) noexcept;
    // Tells that a modulation wrote into buffer, which may be the volume or the pan.
    void noteWrite (const float* buffer) noexcept
    {
        for (auto& p : pending)
            if (buffer == p.buffer)
                p.length = 0;
    }
    // The volume and the pan while they stand for 1 and centred, for the routes into them.
    PendingValue* pendingValues() noexcept { return pending; }
    static constexpr size_t pendingCount = 2;
    void process (float* io, size_t numFrames, size_t channel);
    // A voice's channels 0 and 1 times the envelope, then through process, added into sumLeft and
    // sumRight: each sum gets the same bits as those three passes and an add, in one pass for both.
    void addStereo (const float* left, const float* right, const float* envelope, float* sumLeft, float* sumRight,
                    size_t numFrames) const noexcept;

    FloatBuffer volume;
    PanStage panStage;

private:
    // The volume at 1 and the pan centred, for as many frames from the start as nothing wrote them
    // since the last clear: the buffers themselves are not filled then.
    PendingValue pending[pendingCount];
    bool unity (size_t n) const noexcept { return pending[0].length >= n; }
    bool centred (size_t n) const noexcept { return pending[1].length >= n; }
};

// One-pass loops of this block alone.
namespace PanLaw
{
// dst = a x clamp(offset + slope x b, lo, hi), in one pass.
inline void mulClampedLine (const float* a, const float* b, float offset, float slope, float lo, float hi,
                            float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        float factor = std::max (offset + slope * b[i], lo);
        factor = std::min (factor, hi);
        dst[i] = a[i] * factor;
    }
}
} // namespace PanLaw
