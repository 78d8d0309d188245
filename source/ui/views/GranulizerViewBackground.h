#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A floor grid seen in perspective: lines receding to a horizon and cross lines at even depths,
// drawn from a path cached until the next resize.
class GranulizerViewBackground : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The grid for a view of this size: 17 depth lines, then 7 cross lines from depth 2 to 14.
    static juce::Path makeGridPath (float width, float height);

    // Empty until the first paint after a resize.
    juce::Path gridPath;
};
