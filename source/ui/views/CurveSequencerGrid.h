#pragma once

#include "CurveSequencerStep.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// One guide line of the motion sequencer grid, at a step value 0..1.
struct CurveSequencerGridLine
{
    float position;
    juce::String label;
    bool labelBelow = false;
    // The line is drawn at 0.8 times this alpha.
    float alpha = 0.4f;
};

// The transparent layer over the motion sequencer's steps: guide lines with optional labels, the
// step separators and a frame; and the mouse. A press or drag sets the step under the pointer to
// the pointer's height (snapped to the nearest guide line when snapping is on), so that one sweep
// draws across several steps; in the footer row a click cycles a step's curve type and a drag
// copies it to other steps. Message thread only.
class CurveSequencerGrid : public juce::Component
{
public:
    CurveSequencerGrid();
    ~CurveSequencerGrid() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Replaces the guide lines; labels of a longer earlier list stay, empty.
    void setGridLines (std::vector<CurveSequencerGridLine> lines);

    // The step under a horizontal position (pixels from the grid's left edge), within the steps in use.
    int stepAt (int x) const;
    // A value 0..1, snapped to the nearest guide line when snapping is on.
    float snapped (float v) const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    float gridHeightFraction = 0.88f;
    bool snap = false;
    // Not owned; in step order.
    std::vector<CurveSequencerStep*> steps;
    bool greyedOut = false;
    int stepCount = 16;
    bool footerPress = false;
    int pressedStep = -1;
    std::vector<CurveSequencerGridLine> gridLines;
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font labelFont;

private:
    void addLabel();
    void placeLabels();
    void setCurveType (CurveSequencerStep& step, int type);
};
