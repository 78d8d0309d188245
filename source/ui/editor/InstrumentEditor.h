#pragma once

#include "Editor.h"

class InstrumentProcessor;

// The editor of an instrument: an Editor with a band across the bottom of the window for the
// keyboard and wheels panel.
class InstrumentEditor : public Editor
{
public:
    InstrumentEditor (InstrumentProcessor& processor, PluginDesign* design, ContainerBuilder* builder);
    ~InstrumentEditor() override;

    InstrumentProcessor& instrumentProcessor;
};
