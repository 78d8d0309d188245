#pragma once

#include "Overlay.h"

// A message panel over the pages: one centred white text; any press closes it.
class AlertOverlay : public Overlay
{
public:
    AlertOverlay();
    ~AlertOverlay() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    // The owner puts the message here before showing the overlay.
    juce::Label messageLabel;
};
