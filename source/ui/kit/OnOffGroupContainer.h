#pragma once

#include "OnOffGroupContainerBase.h"

// A grid of on/off switches, one per parameter.
class OnOffGroupContainer : public OnOffGroupContainerBase
{
public:
    // options[i] is the text of switch i; switches past the options show ON and OFF.
    OnOffGroupContainer (std::vector<Parameter*> switchParameters, std::string containerName, std::vector<std::string> options);
};
