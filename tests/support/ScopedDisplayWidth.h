#pragma once

#include "ui/editor/Editor.h"

#include <functional>

// The main display's width as the editors made while it lives see it; 0 is no display, which
// gives them the default size whatever screen the test runs on.
class ScopedDisplayWidth
{
public:
    explicit ScopedDisplayWidth (int width = 0) : saved (Editor::mainDisplayWidth)
    {
        Editor::mainDisplayWidth = [width] { return width; };
    }
    ~ScopedDisplayWidth() { Editor::mainDisplayWidth = saved; }

    ScopedDisplayWidth (const ScopedDisplayWidth&) = delete;
    ScopedDisplayWidth& operator= (const ScopedDisplayWidth&) = delete;

private:
    std::function<int()> saved;
};
