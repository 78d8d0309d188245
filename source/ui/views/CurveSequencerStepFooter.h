#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The row under a motion-sequencer step that shows the step's curve type as an icon.
class CurveSequencerStepFooter : public juce::Component
{
public:
    CurveSequencerStepFooter();

    void paint (juce::Graphics& g) override;

    // The icon for a curve type in a footer of the given size; empty for an unknown type.
    static juce::Path createIcon (int type, float width, float height);

    // Written by the step's parameter listener on any thread; drawn at the next repaint.
    std::atomic<int> curveType { 0 };
    juce::Colour colour { 0xff00b8f8 };
    bool greyedOut = false;
};
