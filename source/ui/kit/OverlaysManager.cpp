/*
 * Creates the alert overlay and lists it before the preset browser. The destructor empties that
 * list, then frees the browser before the alert.
 */
#include "OverlaysManager.h"

#include "Overlay.h"

OverlaysManager::OverlaysManager (std::unique_ptr<Overlay> browser) : presetBrowser (std::move (browser))
{
    alertOverlay = std::make_unique<AlertOverlay>();
    overlays = { alertOverlay.get(), presetBrowser.get() };
}

OverlaysManager::~OverlaysManager()
{
    overlays.clear();
    presetBrowser.reset();
    alertOverlay.reset();
}
