#pragma once

// Told by a control editor panel after it applied or reset its value.
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;

    virtual void controlEditorClosed() = 0;
};
