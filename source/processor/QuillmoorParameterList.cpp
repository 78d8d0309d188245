#include "QuillmoorParameterList.h"

QuillmoorParameterList::QuillmoorParameterList() : ParameterList (160)
{
    addParameter (new Parameter (0, "Volume", -60.0f, 12.0f, 0.0f, ParameterKind::Decibels));
    addUIParameter (new ParameterUI (1, "Peak", 2));
    addParameter (new Parameter (2, "PitchBend", 1.0f, 12.0f, 2.0f, ParameterKind::Int, { NoSmoothing }));
    addParameter (new Parameter (3, "Glide", 0.0f, 4000.0f, 0.0f, ParameterKind::Milliseconds));
    addParameter (new Parameter (18, "Record", 0.0f, 1.0f, 0.0f, ParameterKind::Bool, { NoSmoothing }));
}
