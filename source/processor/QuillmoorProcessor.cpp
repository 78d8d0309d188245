#include "QuillmoorProcessor.h"

#include "../engine/QuillmoorDSPKernel.h"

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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmoorProcessor();
}
