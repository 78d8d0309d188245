#pragma once

#include "ui/kit/ContainerBuilder.h"

// The builder of the editor: the kit's widgets, and the views for the view codes (sample view,
// filters, envelopes, curves, sequencers, effect and modulation views).
class ViewContainerBuilder : public ContainerBuilder
{
public:
    using ContainerBuilder::ContainerBuilder;

    UIContainer* createContainer (ParameterBase* parameter, std::string name, unsigned typeCode,
                                  std::vector<ParameterBase*> extraParameters, std::vector<std::string> options,
                                  std::vector<juce::Colour> colours) override;
};
