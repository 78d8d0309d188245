#pragma once

#include "ui/kit/LayoutGroup.h"
#include "ui/kit/PageItem.h"
#include "PluginDesign.h"

#include <memory>
#include <string>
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
    Section* addSection (std::vector<LayoutGroup> columns, std::string title, juce::Colour colour, bool hideTitle = false);
    void addPage (std::vector<PageItem> items, std::string name);

    std::unique_ptr<juce::XmlElement> makerLogo;
    std::unique_ptr<juce::XmlElement> productLogo;
    // The sections and pages in order of creation, each page after its sections; destroyed from
    // the back.
    std::vector<std::unique_ptr<juce::Component>> parts;
    std::vector<Page*> pageList;
};
