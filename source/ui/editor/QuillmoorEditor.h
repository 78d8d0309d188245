#pragma once

#include "InstrumentEditor.h"

class QuillmoorProcessor;

// The product's editor: the instrument editor built from the product's design.
class QuillmoorEditor : public InstrumentEditor
{
public:
    explicit QuillmoorEditor (QuillmoorProcessor& processor);
    ~QuillmoorEditor() override;
};
