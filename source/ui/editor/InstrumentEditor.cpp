#include "InstrumentEditor.h"

#include "../../processor/InstrumentProcessor.h"

InstrumentEditor::InstrumentEditor (InstrumentProcessor& p, PluginDesign* design, ContainerBuilder* builder)
    : Editor (p, design, builder), instrumentProcessor (p)
{
}

InstrumentEditor::~InstrumentEditor() = default;
