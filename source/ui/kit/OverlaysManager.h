#pragma once

#include "AlertOverlay.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Overlay;

// The header's overlays: the message panel and the preset browser, which the header makes. The
// manager owns both; the editor adds them to its window, lays them out and removes them before
// the manager goes.
class OverlaysManager
{
public:
    explicit OverlaysManager (std::unique_ptr<Overlay> presetBrowser);
    virtual ~OverlaysManager();

    OverlaysManager (const OverlaysManager&) = delete;
    OverlaysManager& operator= (const OverlaysManager&) = delete;

    // The alert overlay, then the preset browser; not owning.
    std::vector<Overlay*> overlays;
    std::unique_ptr<Overlay> presetBrowser;
    std::unique_ptr<AlertOverlay> alertOverlay;
};
