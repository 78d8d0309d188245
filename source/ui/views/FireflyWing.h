#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One wing of the firefly: wings 0 and 1 are the blue upper pair, 2 and 3 the white lower pair;
// the even wings are mirrored so that every root lies at the centre of the firefly. A folded wing
// is drawn darker.
class FireflyWing : public juce::Component
{
public:
    explicit FireflyWing (int wingIndex);

    void paint (juce::Graphics& g) override;

    // The outline in its 1000 x 1000 design square, rooted at the left edge.
    static juce::Path makeUpperWing();
    static juce::Path makeLowerWing();
    // The wing's colour at a fold of 0 (spread) to 1 (folded).
    static juce::Colour colourAt (bool upper, float fold);

    const int index;
    float fold = 0.0f;
};
