#pragma once

#include "engine/GranularSampler.h"
#include "engine/Sampler.h"
#include "ui/kit/UIView.h"

#include <cstdint>
#include <vector>

// Where the voices are playing: a vertical line per read head and a dot per grain (in its channel's
// lane, moved up or down by its pan), each as opaque as its gain or amplitude.
class SampleReadHeadsView : public UIView
{
public:
    SampleReadHeadsView();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Called on every editor tick with the read heads and grains of all voices. Repaints only when
    // something is or was shown, so an idle instrument costs nothing.
    void setReadHeads (std::vector<ReadHeadDisplay> newReadHeads, std::vector<GrainDisplay> newGrains);

    const std::vector<ReadHeadDisplay>& getReadHeads() const noexcept { return readHeads; }
    const std::vector<GrainDisplay>& getGrains() const noexcept { return grains; }

    // Set with the sample window's; decides the grains' lanes.
    uint64_t channelCount = 2;

private:
    std::vector<ReadHeadDisplay> readHeads;
    std::vector<GrainDisplay> grains;
};
