#pragma once

#include "ui/kit/UIView.h"
#include "SampleControlView.h"
#include "SampleReadHeadsView.h"
#include "SampleWaveform.h"

#include <cstdint>
#include <memory>
#include <vector>

// The zoomable content of the sample view: one waveform lane per channel, the read heads over them
// and the cursors on top. It is as wide as the zoomed sample, so a fraction of the sample maps to
// the same fraction of its width.
class SampleWindow : public UIView
{
public:
    static constexpr uint64_t maxChannelCount = 2;

    explicit SampleWindow (SampleControlViewDelegate* delegate);
    ~SampleWindow() override;

    void resized() override;

    // Sets the window's and the read heads' channel count; the lanes follow at the next layout.
    void setChannelCount (uint64_t count);
    uint64_t getChannelCount() const noexcept { return channelCount; }

    SampleWaveform& getWaveform (size_t channel) { return *waveforms[channel]; }
    SampleReadHeadsView& getReadHeadsView() { return *readHeadsView; }
    SampleControlView& getControlView() { return *controlView; }

    // Set when the channel count changed; the container's refresh shows the right lanes, lays the
    // window out again and clears it.
    bool channelLayoutPending = false;

private:
    uint64_t channelCount = maxChannelCount;
    std::unique_ptr<SampleReadHeadsView> readHeadsView;
    std::unique_ptr<SampleControlView> controlView;
    std::vector<std::unique_ptr<SampleWaveform>> waveforms;
};
