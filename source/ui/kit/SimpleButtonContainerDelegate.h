#pragma once

class SimpleButtonContainer;

// Told when an unbound push button of the kit is clicked.
class SimpleButtonContainerDelegate
{
public:
    virtual ~SimpleButtonContainerDelegate() = default;

    virtual void simpleButtonClicked (SimpleButtonContainer* button) = 0;
};
