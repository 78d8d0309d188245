// The unit tests make processors directly, not through the plug-in's entry point: the product's
// editor factory is set here, before any test runs, as the entry point sets it.

#include "processor/QuillmoorProcessor.h"
#include "ui/editor/QuillmoorEditor.h"

namespace
{
const bool editorFactorySet = [] {
    QuillmoorProcessor::editorFactory = [] (QuillmoorProcessor& processor) -> juce::AudioProcessorEditor* {
        return new QuillmoorEditor (processor);
    };
    return true;
}();
} // namespace
