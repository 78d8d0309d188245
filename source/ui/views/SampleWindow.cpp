/*
 * Builds one waveform lane per channel, the read-heads view and the cursor view, stacked in that
 * order. resized divides the height equally among the channel lanes and spreads both overlays over
 * the whole window.
 */
#include "SampleWindow.h"

#include <algorithm>

SampleWindow::SampleWindow (SampleControlViewDelegate* delegate)
    : readHeadsView (std::make_unique<SampleReadHeadsView>()), controlView (std::make_unique<SampleControlView> (delegate))
{
    // The window itself ignores clicks, but its children, such as the cursors, still receive them.
    setInterceptsMouseClicks (false, true);
    for (uint64_t c = 0; c < maxChannelCount; ++c)
        waveforms.push_back (std::make_unique<SampleWaveform>());

    // Back to front: the lanes, the read heads, the cursors.
    for (auto& waveform : waveforms)
        addAndMakeVisible (*waveform);
    addAndMakeVisible (*readHeadsView);
    addAndMakeVisible (*controlView);
}

SampleWindow::~SampleWindow() = default;

void SampleWindow::setChannelCount (uint64_t count)
{
    channelCount = count;
    readHeadsView->channelCount = count;
}

void SampleWindow::resized()
{
    const int width = getWidth();
    if (channelCount > 0)
    {
        // The lane height stays a float: 301 pixels for 2 channels gives lanes starting at 0 and
        // 150, each 150 high. A count of 0 leaves the lanes' bounds unchanged.
        const float lane = (float) getHeight() / (float) channelCount;
        // The min keeps a channel count above maxChannelCount from indexing past the lanes.
        for (uint64_t j = 0; j < std::min (channelCount, maxChannelCount); ++j)
            waveforms[j]->setBounds (0, (int) ((float) j * lane), std::max (width, 0), std::max ((int) lane, 0));
    }
    readHeadsView->setBounds (0, 0, width, getHeight());
    controlView->setBounds (0, 0, width, getHeight());
}
