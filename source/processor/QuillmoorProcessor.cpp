#include "QuillmoorProcessor.h"

#include "../engine/QuillmoorDSPKernel.h"
#include "ParameterIds.h"

QuillmoorProcessor::QuillmoorProcessor()
    : InstrumentProcessor (new QuillmoorDSPKernel(), "tndrqlmr", new QuillmoorPresetManager(),
                           BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true))
{
    selectedPage = 1;
}

QuillmoorProcessor::~QuillmoorProcessor() = default;

juce::AudioProcessorEditor* QuillmoorProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void QuillmoorProcessor::adjustRestoredState (juce::ValueTree& state)
{
    // A restored project or a loaded preset never starts a recording: a project saved while
    // recording would otherwise record again when reopened and replace its own sample.
    const juce::String record (juce::CharPointer_UTF8 (kernel->getParameterList()->getParameter (ParameterIds::Record)->id.c_str()));
    state.getChildWithProperty ("id", record).setProperty ("value", 0.0f, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmoorProcessor();
}
