/*
 * Builds and lays out the step views of a step sequencer. The constructor puts the first parameter
 * ahead of the others and creates one label-less step per parameter, null ones included. attach
 * connects every step to the tree and hands on the delegate; refresh then repaints only steps
 * whose change flag was set.
 */
#include "StepSequencerContainer.h"

#include <algorithm>

StepSequencerContainer::StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> furtherSteps,
                                                std::string containerName)
    : UIContainer (firstStep, std::move (containerName))
{
    needsRefresh = true;
    // The container takes no clicks itself, while its children do.
    setInterceptsMouseClicks (false, true);
    furtherSteps.insert (furtherSteps.begin(), firstStep);
    for (auto* p : furtherSteps)
    {
        auto step = std::make_unique<StepSequencerStep> (p, p != nullptr ? p->id : std::string());
        step->showLabel = false;
        step->labelRowHeight = 0.0f;
        step->titleLabel.setVisible (false);
        step->resized();
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }
}

StepSequencerContainer::~StepSequencerContainer() = default;

void StepSequencerContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    for (auto& step : steps)
    {
        step->attach (tree);
        // The delegate is copied at attach time, so one set on the container afterwards does not
        // reach the steps.
        step->delegate = delegate;
    }
}

void StepSequencerContainer::refresh()
{
    for (auto& step : steps)
        if (step->takeChange())
            step->repaint();
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float x0 = left;
    const float y0 = getTopMargin() + labelRowHeight;
    const float w = (float) getWidth() - (left + getRightMargin());
    const float h = (float) getHeight() - labelRowHeight - (getTopMargin() + getBottomMargin());
    for (auto& step : steps)
        step->setVisible (false);
    // The slot width always divides by stepCount: with w = 320 each step is 20 wide, and any
    // unused slots stay empty.
    const float s = w / (float) stepCount;
    const int shown = std::min (stepCount, (int) steps.size());
    for (int i = 0; i < shown; ++i)
    {
        auto& step = *steps[(size_t) i];
        step.setBounds ((int) (x0 + (float) i * s), (int) y0, (int) s, (int) h);
        step.setVisible (true);
    }
}
