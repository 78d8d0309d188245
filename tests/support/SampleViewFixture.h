#pragma once

#include "engine/QuillmoorDSPKernel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/views/SampleViewContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The sample view container over the real processor's parameter tree, at a size where its sample
// view is 400 x 200 pixels (with the size values all 1, the margins are 1 at the sides and 2 at
// top and bottom).
class SampleViewFixture : public ::testing::Test
{
protected:
    static constexpr int viewWidth = 400;
    static constexpr int viewHeight = 200;

    ParameterBase* entry (int index) { return processor.kernel->getParameterList()->byIndex[(size_t) index]; }

    std::vector<ParameterBase*> sampleParameters()
    {
        using namespace ParameterIds;
        std::vector<ParameterBase*> parameters;
        for (int index : { Reverse, SampleGain, SampleStart, SampleEnd, LoopStart, SamplerMode, LoopMode, LoopCrossfade })
            parameters.push_back (entry (index));
        return parameters;
    }

    // A container made and attached as the editor does, not yet refreshed.
    std::unique_ptr<SampleViewContainer> makeContainer()
    {
        auto made = std::make_unique<SampleViewContainer> (entry (ParameterIds::Sample), sampleParameters(), "");
        made->attach (tree);
        made->setBounds (0, 0, viewWidth + 2, viewHeight + 4);
        return made;
    }

    float hostValue (const char* id)
    {
        auto& p = *tree.getParameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setHost (const char* id, float plainValue)
    {
        auto& p = *tree.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // Hands the container a sample made in the test (channels of equal length) and shows it.
    void show (SampleViewContainer& c, std::vector<std::vector<float>>& channels)
    {
        std::vector<float*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data());
        c.setSampleBuffer (pointers.data(), (unsigned) pointers.size(), channels.empty() ? 0 : channels[0].size());
        c.refresh();
    }

    SampleView& viewOf (SampleViewContainer& c) { return c.getSampleView(); }
    SampleWindow& windowOf (SampleViewContainer& c) { return c.getSampleView().getWindow(); }
    SampleControlView& controlsOf (SampleViewContainer& c) { return windowOf (c).getControlView(); }
    SampleWaveform& waveformOf (SampleViewContainer& c, size_t channel = 0) { return windowOf (c).getWaveform (channel); }

    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    juce::AudioProcessorValueTreeState& tree = *processor.valueTreeState;
};
