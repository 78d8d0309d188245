// The plug-in's entry point: where the processor meets its editor.

#include "processor/QuillmoorProcessor.h"
#include "ui/editor/QuillmoorEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    QuillmoorProcessor::editorFactory = [] (QuillmoorProcessor& processor) -> juce::AudioProcessorEditor* {
        return new QuillmoorEditor (processor);
    };
    return new QuillmoorProcessor();
}
