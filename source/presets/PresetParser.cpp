#include "PresetParser.h"

#include "Base64.h"

#include <QuillmoorResources.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// A WAV whose RIFF header counts more bytes than are present was cut short; its reader would pad
// the missing frames with silence instead of failing.
bool isCutShortWav (const std::string& bytes)
{
    if (bytes.size() < 8 || bytes.compare (0, 4, "RIFF") != 0)
        return false;

    const auto* size = reinterpret_cast<const unsigned char*> (bytes.data() + 4);
    const uint64_t riffSize = uint64_t (size[0]) | (uint64_t (size[1]) << 8) | (uint64_t (size[2]) << 16) | (uint64_t (size[3]) << 24);
    return riffSize + 8 > bytes.size();
}
} // namespace

QuillmoorPresetParser::QuillmoorPresetParser()
{
    formatManager.registerBasicFormats();
}

void QuillmoorPresetParser::addExtrasToState (juce::ValueTree& state)
{
    state.setProperty (sampleDataKey, juce::String (sampleBufferAdapter.exportBase64Wav()), nullptr);
}

void QuillmoorPresetParser::readExtrasFromState (const juce::XmlElement& stateXml)
{
    loadSampleData (stateXml.getStringAttribute (sampleDataKey));
}

void QuillmoorPresetParser::loadSampleData (const juce::String& base64Wav)
{
    std::unique_ptr<juce::InputStream> stream;

    if (base64Wav.isEmpty())
    {
        stream = std::make_unique<juce::MemoryInputStream> (QuillmoorResources::DefaultSample_wav,
                                                            static_cast<size_t> (QuillmoorResources::DefaultSample_wavSize), true);
    }
    else
    {
        const std::string_view text (base64Wav.toRawUTF8(), base64Wav.getNumBytesAsUTF8());
        if (! isWholeBase64 (text))
            return;

        const auto bytes = base64Decode (text);
        if (isCutShortWav (bytes))
            return;
        stream = std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true);
    }

    sampleBufferAdapter.loadFromReader (std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (std::move (stream))));
}
