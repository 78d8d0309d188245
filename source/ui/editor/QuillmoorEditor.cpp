#include "QuillmoorEditor.h"

#include "../../processor/QuillmoorProcessor.h"
#include "../kit/ContainerBuilder.h"
#include "QuillmoorDesign.h"

QuillmoorEditor::QuillmoorEditor (QuillmoorProcessor& p) : InstrumentEditor (p, new QuillmoorDesign(), new ContainerBuilder())
{
    startListening();
}

QuillmoorEditor::~QuillmoorEditor()
{
    stopListening();
}
