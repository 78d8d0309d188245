#pragma once

#include "ui/kit/XYControlContainer.h"
#include "FilterView.h"

// The filter control: cutoff on x, resonance on y, over a FilterView. The editor hands it the
// filter type through the view.
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    using XYControlContainer<FilterView>::XYControlContainer;
};
