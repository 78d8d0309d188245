#pragma once

#include "ui/kit/XYControlView.h"

// A spring-loaded joystick pad: the point rests in the middle and is always drawn, crossed by two
// lines instead of tinting the pad. It starts held: only a hold switch lets it spring back.
class XYMidiView : public XYControlView
{
public:
    XYMidiView()
    {
        restX = 0.5f;
        restY = 0.5f;
        hold = true;
        hideWhenIdle = false;
        showShading = false;
    }
};
