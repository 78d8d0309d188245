/*
 * Makes one OnOffContainer cell per parameter. The group's own parameter is the first one, or null
 * when the list is empty.
 */
#include "OnOffGroupContainer.h"

#include "OnOffContainer.h"

OnOffGroupContainer::OnOffGroupContainer (std::vector<Parameter*> switchParameters, std::string containerName,
                                          std::vector<std::string> options)
    : OnOffGroupContainerBase (switchParameters.empty() ? nullptr : switchParameters[0], std::move (containerName))
{
    for (size_t i = 0; i < switchParameters.size(); ++i)
    {
        std::vector<std::string> text;
        // Each cell gets at most one text, so it shows the same text on and off. Cells have no
        // name of their own.
        if (i < options.size())
            text.push_back (options[i]);
        addCell (std::make_unique<OnOffContainer> (switchParameters[i], "", std::move (text)));
    }
}
