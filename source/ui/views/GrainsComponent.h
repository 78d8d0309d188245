#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// The animated layer over the granulizer's grid: it repaints about 30 times a second and draws a
// white frame. No source of grains feeds it, so the frame is all it draws.
class GrainsComponent : public juce::AnimatedAppComponent
{
public:
    GrainsComponent();

    void update() override {}
    void paint (juce::Graphics& g) override;
};
