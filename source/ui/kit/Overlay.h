#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the editor's full-area panels (the control editor, the preset browser, the message
// panel): a dark, semi-transparent rounded panel; a press beside the panel closes the overlay.
// The owner shows it and brings it to the front; it hides itself.
class Overlay : public juce::Component
{
public:
    Overlay() = default;
    ~Overlay() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The panel; a press outside it (its right and bottom edges included) hides the overlay.
    juce::Rectangle<int> contentArea;
    // Alpha of the panel colour, 0..1.
    float opacity = 1.0f;

    // The editor's background colour, which the panel takes.
    static constexpr juce::uint32 panelColour = 0xff1d1d1d;
};
