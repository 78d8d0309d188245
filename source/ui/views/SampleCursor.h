#pragma once

#include "ui/kit/UIView.h"
#include "SampleCursorDelegate.h"

// A draggable marker over the sample: a line on one edge with a fading flag beside it. Its colour
// is the accent colour. A left-button drag puts the line under the pointer and reports the
// position, clamped to the parent's width; the position itself is set by the owner.
class SampleCursor : public UIView
{
public:
    // Side 0: line on the left edge, flag to the right; side 1: line on the right edge.
    SampleCursor (int index, SampleCursorDelegate* delegate);
    ~SampleCursor() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    int side = 0;
    // Fraction of the sample.
    float position = 0.0f;
    const int index;
    bool pressed = false;

private:
    SampleCursorDelegate* delegate;
};
