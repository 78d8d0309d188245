#pragma once

#include "ui/kit/UIContainer.h"
#include "CurveSequencerGrid.h"
#include "CurveSequencerStep.h"
#include "CurveSequencerStepDelegate.h"

#include <memory>
#include <string>
#include <vector>

// The editor of the 16-step motion sequencer: a row of steps under a transparent grid that turns
// mouse sweeps into step values. The container links each step's segment to the value of the step
// after it (the last step in use to the first), fades the flash that marks the step being played,
// colours the steps in alternating groups and offers a step's parameter to the control editor on a
// right click.
class CurveSequencerContainer : public UIContainer, public CurveSequencerStepDelegate
{
public:
    static constexpr int maxSteps = 16;

    // The main parameter and the extras are the 16 step values, followed, when there are exactly
    // 32 in all, by the 16 steps' curve types. Fewer than 16 is an error of the design and
    // throws std::out_of_range before anything is made.
    CurveSequencerContainer (ParameterBase* mainParameter, std::vector<ParameterBase*> extraParameters, std::string containerName);
    ~CurveSequencerContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setGreyedOut (bool shouldBeGreyedOut) override;
    void refresh() override;

    void stepValueChanged (int stepIndex, float value) override;

    // The number of steps in use, clamped to 1..16: the grid maps its width onto them, the others
    // are hidden, and the last in use links to the first.
    void setStepCount (int count);

    // Makes the step flash and fade over lengthInTicks refreshes.
    void startFlash (int stepIndex, float lengthInTicks);

    int stepCount = maxSteps;
    float gridHeightFraction = 1.0f;
    // Sets the size of the colour groups; steps per group when at least 1.
    float stepGroupValue = 1.0f;
    std::unique_ptr<CurveSequencerGrid> grid;
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;

private:
    void applyColourGroups();
    void linkAllSteps();
};
