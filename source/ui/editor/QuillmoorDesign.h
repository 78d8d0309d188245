#pragma once

#include "PluginDesign.h"

#include <memory>
#include <vector>

class Section;

// The product's design: six pages of coloured sections, the control descriptions of the
// parameters they show, and the enable and switch rules.
class QuillmoorDesign : public PluginDesign
{
public:
    QuillmoorDesign();
    ~QuillmoorDesign() override;

    std::vector<Page*> createPages() override;
    std::map<int, ControlDescription> createControlDescriptions() override;
    juce::XmlElement* getProductLogo() override;
    juce::XmlElement* getMakerLogo() override;
    std::vector<juce::String> getPresetCategories() override;
    bool usesPresetPacks() override;

private:
    std::unique_ptr<juce::XmlElement> makerLogo;
    std::unique_ptr<juce::XmlElement> productLogo;
    // In order of creation: each page after its sections.
    std::vector<std::unique_ptr<Section>> sections;
    std::vector<std::unique_ptr<Page>> ownedPages;
};
