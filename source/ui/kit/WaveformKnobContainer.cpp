#include "WaveformKnobContainer.h"

WaveformKnobContainer::WaveformKnobContainer (Parameter* knobParameter, std::string containerName, const std::string& waveformNames)
    : KnobContainer (knobParameter, std::move (containerName), {})
{
    // The icon name's first token names the icon; the waveform names follow it.
    lookAndFeel.drawIcon = true;
    lookAndFeel.iconName = juce::String (waveformNames).startsWith ("waveform") ? waveformNames : "waveform|" + waveformNames;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}
