#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// Eight sine curves in four colours, two rows of four, scrolling sideways with time at about 60
// frames a second over a faint blue wash, inside a white frame. A click freezes them; the next
// lets them run on from where they stopped.
class MultiCurvesComponent : public juce::AnimatedAppComponent
{
public:
    MultiCurvesComponent();

    // Adds the time since the last frame unless paused.
    void update() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The scroll offset in steps at a time in milliseconds.
    static float offsetAt (float timeMs);
    // The phase of step s of curve k in row r at a scroll offset.
    float phaseAt (int row, int curve, float step, float offset) const;

    bool paused = false;
    // Milliseconds of running time.
    float time = 0.0f;
    float halfHeight = 0.0f;
    float xStep = 0.0f;
    float phaseStep = 0.0f;
    // Per curve: the shade of row 0, then the darker shade of row 1.
    juce::Colour curveColours[4][2];

    static constexpr int steps = 70;
};
