// Opens the plug-in's editor in a real window through JUCE's own VST3 host and captures it.
#include "HostedBundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <vector>

// JUCE-internal on Linux; runDispatchLoopUntil exists only where modal loops are permitted.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
void pumpMessagesFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}

// $DISPLAY alone is not enough: with no server behind it the hosted editor crashes.
bool displayAvailable()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

bool run (const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return false;
    output = process.readAllProcessOutput();
    return process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
}

// Shows the editor in a real window at a fixed place and lets it paint; returns the window's id.
juce::String showOnScreen (juce::AudioProcessorEditor& editor)
{
    editor.setTopLeftPosition (20, 20);
    editor.addToDesktop (0);
    editor.setVisible (true);
    pumpMessagesFor (800);
    return juce::String ((juce::pointer_sized_uint) editor.getWindowHandle());
}

// Captures a window as the PNG artefact <name>.png (xwd, then ImageMagick) and loads it back.
juce::Image captureWindow (const juce::String& window, const juce::String& name)
{
    const auto folder = juce::File (QM_TEST_ARTEFACTS);
    EXPECT_TRUE (folder.createDirectory());
    const auto xwdFile = folder.getChildFile (name + ".xwd");
    const auto pngFile = folder.getChildFile (name + ".png");
    pngFile.deleteFile();
    juce::String output;
    EXPECT_TRUE (run ({ "xwd", "-silent", "-id", window, "-out", xwdFile.getFullPathName() }, output)) << output;
    EXPECT_TRUE (run ({ "/usr/bin/convert", xwdFile.getFullPathName(), pngFile.getFullPathName() }, output)) << output;
    xwdFile.deleteFile();
    return juce::ImageFileFormat::loadFrom (pngFile);
}
} // namespace

TEST (HostedVst3Editor, OpensAtItsDefaultSizeAndPaints)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display";
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display->userArea.getWidth() < 1750)
        GTEST_SKIP() << "the default size needs a screen at least 1750 pixels wide";

    ASSERT_EQ (scanBundle().size(), 1);
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 590);

    const auto window = showOnScreen (*editor);
    ASSERT_NE (window, "0");

    const auto image = captureWindow (window, "hosted-editor");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1400);
    EXPECT_EQ (image.getHeight(), 590);

    // The background shows at the left edge of the page area, where the first section leaves a
    // one-pixel border.
    EXPECT_EQ (image.getPixelAt (0, 200).getARGB(), 0xff1d1d1du);
    // The keyboard band under the pages: a white key, and the background in the gap between it
    // and its neighbour.
    EXPECT_EQ (image.getPixelAt (709, 575).getARGB(), 0xffeee2dfu);
    EXPECT_EQ (image.getPixelAt (709, 540).getARGB(), 0xffeee2dfu);
    EXPECT_EQ (image.getPixelAt (700, 575).getARGB(), 0xff1d1d1du);
    // The SAMPLE tab (the second of six across the width, from y 58) is on: filled flat.
    EXPECT_EQ (image.getPixelAt (240, 61).getARGB(), 0xffeee2dfu);
    // The GENERAL tab is off: its gradient is no flat background.
    EXPECT_NE (image.getPixelAt (10, 61).getARGB(), 0xff1d1d1du);

    editor.reset();
    instance.reset();
}

namespace
{
// A host state holding only a sample (a sine of the given length and channel count), in the
// plug-in's own layout, wrapped as JUCE's VST3 host keeps a plug-in's component state.
juce::MemoryBlock hostStateWithSample (double seconds, int channels)
{
    // A 16-bit PCM WAV file, written by hand: the host has no audio file formats of its own.
    const auto frames = (int) (seconds * 44100.0);
    const auto dataBytes = (juce::uint32) (frames * channels * 2);
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + dataBytes));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort ((short) channels);
    wav.writeInt (44100);
    wav.writeInt (44100 * channels * 2);
    wav.writeShort ((short) (channels * 2));
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt ((int) dataBytes);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            wav.writeShort ((short) std::lround (16000.0 * std::sin (0.03 * i)));
    juce::XmlElement parameters ("Parameters");
    parameters.setAttribute ("sample_data", juce::Base64::toBase64 (wav.getData(), wav.getDataSize()));
    parameters.setAttribute ("PresetName", "Default");
    parameters.setAttribute ("HasPresetBeenModified", 1);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (parameters, chunk);

    juce::XmlElement wrapped ("VST3PluginState");
    wrapped.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (wrapped, state);
    return state;
}

double energyOfANote (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    double energy = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
        midi.clear();
        energy += buffer.getRMSLevel (0, 0, 256);
    }
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    buffer.clear();
    instance.processBlock (buffer, midi);
    return energy;
}
} // namespace

// The sample changing under the open editor, between stereo and mono and from very long to very
// short, as restored projects change it: the window keeps painting and the instrument keeps playing.
TEST (HostedVst3Editor, SurvivesTheSampleChangingBetweenStereoAndMono)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display";

    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto window = showOnScreen (*editor);
    ASSERT_NE (window, "0");

    const std::vector<std::pair<double, int>> samples { { 20.0, 2 }, { 0.05, 1 }, { 2.0, 2 }, { 2.0, 1 }, { 0.05, 2 }, { 20.0, 1 } };
    for (const auto& [seconds, channels] : samples)
    {
        SCOPED_TRACE (juce::String (seconds) + " s, " + juce::String (channels) + " channel(s)");
        const auto state = hostStateWithSample (seconds, channels);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessagesFor (120);
        EXPECT_GT (energyOfANote (*instance), 0.01);
        pumpMessagesFor (60);
    }

    const auto image = captureWindow (window, "hosted-editor-after-sample-changes");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), editor->getWidth());

    editor.reset();
    instance->releaseResources();
    instance.reset();
}

// The complete window as a user meets it: each of the six pages chosen by a real click at its tab
// (through the X server, as a mouse click arrives), captured as a PNG for a person to look at.
TEST (HostedVst3Editor, EachPageIsChosenByAClickAtItsTab)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display";
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display->userArea.getWidth() < 1750)
        GTEST_SKIP() << "the default size needs a screen at least 1750 pixels wide";

    ASSERT_EQ (scanBundle().size(), 1);
    auto instance = instantiate (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 1400);
    ASSERT_EQ (editor->getHeight(), 590);
    const auto window = showOnScreen (*editor);
    ASSERT_NE (window, "0");

    // Six tabs share the width below the 57-pixel header, from y 58, each 233 pixels wide.
    constexpr int tabs = 6;
    constexpr int tabWidth = 233;
    constexpr int tabTop = 58;
    for (int page = 0; page < tabs; ++page)
    {
        const int left = 1 + page * tabWidth;
        juce::String output;
        ASSERT_TRUE (run ({ "xdotool", "mousemove", "--window", window, juce::String (left + tabWidth / 2), juce::String (tabTop + 20),
                            "click", "1" },
                          output))
            << output;
        // Moved away again, so that no tab is drawn highlighted under the pointer.
        run ({ "xdotool", "mousemove", "--window", window, "700", "2" }, output);
        pumpMessagesFor (600);

        const auto image = captureWindow (window, "editor-page-" + juce::String (page + 1));
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), 1400);
        EXPECT_EQ (image.getPixelAt (left + 6, tabTop + 3).getARGB(), 0xffeee2dfu) << "page " << page + 1;
        for (int other = 0; other < tabs; ++other)
            if (other != page)
                EXPECT_NE (image.getPixelAt (1 + other * tabWidth + 6, tabTop + 3).getARGB(), 0xffeee2dfu)
                    << "page " << page + 1 << ", tab " << other + 1;
    }

    editor.reset();
    instance.reset();
}
