#pragma once

#include "ControlEditorItem.h"

#include <vector>

// The owner of the containers (the editor): opens the control editor on a right click.
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;

    // One row per item; the containers never offer more than two.
    virtual void showControlEditor (std::vector<ControlEditorItem> items) = 0;
};
