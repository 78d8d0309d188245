#pragma once

#include "StepSequencerStep.h"

#include <memory>
#include <string>
#include <vector>

// A row of step parameters edited as bars, one step per parameter (the main one first). Sixteen
// steps are laid out side by side; a seventeenth and later exist but stay hidden, and with fewer
// parameters only the steps that exist are laid out, each a sixteenth of the width.
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> furtherSteps, std::string containerName);
    ~StepSequencerContainer() override;

    // The steps take the mouse; the container itself offers nothing.
    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // Repaints the steps whose parameter changed since the last tick.
    void refresh() override;

    std::vector<std::unique_ptr<StepSequencerStep>> steps;
    int stepCount = 16;
};
