#pragma once

#include "ui/kit/PresetButtonLookAndFeel.h"
#include "ui/kit/WebPageOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetDirectory;
struct PackInfo;

// The panel at the left of the preset browser that describes the shown preset's folder: its image,
// name, number of presets and description, and a button that opens the folder's web page.
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    // Shows the folder; the folder's lists are only read.
    void update (PresetDirectory* folder);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ImageComponent image;
    juce::Label nameLabel;
    juce::Label countLabel;
    juce::Label descriptionLabel;
    juce::ImageButton webLinkButton;
    PresetButtonLookAndFeel lookAndFeel;
    // The last address that was safe to open, as it is handed to the browser; the button is shown only
    // while the shown folder has one.
    juce::String webAddress;
    // Not owned: the pack information of the last folder shown.
    const PackInfo* shownInfo = nullptr;
    // Opens the web address; tests give it a launcher of their own.
    WebPageOpener webPageOpener;
};
