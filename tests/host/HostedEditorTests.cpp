// Opens the plug-in's editor in a real window through JUCE's own VST3 host and captures it.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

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
} // namespace

TEST (HostedVst3Editor, OpensAtItsDefaultSizeAndPaints)
{
    if (! displayAvailable())
        GTEST_SKIP() << "needs a display";
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display->userArea.getWidth() < 1750)
        GTEST_SKIP() << "the default size needs a screen at least 1750 pixels wide";

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, QM_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 590);

    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessagesFor (800);
    const auto window = (juce::pointer_sized_uint) editor->getWindowHandle();
    ASSERT_NE (window, 0u);

    const auto folder = juce::File (QM_TEST_ARTEFACTS);
    ASSERT_TRUE (folder.createDirectory());
    const auto xwdFile = folder.getChildFile ("hosted-editor.xwd");
    const auto pngFile = folder.getChildFile ("hosted-editor.png");
    pngFile.deleteFile();
    juce::String output;
    ASSERT_TRUE (run ({ "xwd", "-silent", "-id", juce::String (window), "-out", xwdFile.getFullPathName() }, output)) << output;
    ASSERT_TRUE (run ({ "/usr/bin/convert", xwdFile.getFullPathName(), pngFile.getFullPathName() }, output)) << output;
    xwdFile.deleteFile();

    const auto image = juce::ImageFileFormat::loadFrom (pngFile);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1400);
    EXPECT_EQ (image.getHeight(), 590);

    // The background shows at the left edge of the page area, where the first section leaves a
    // one-pixel border, and in the band reserved for the keyboard.
    EXPECT_EQ (image.getPixelAt (0, 200).getARGB(), 0xff1d1d1du);
    EXPECT_EQ (image.getPixelAt (700, 570).getARGB(), 0xff1d1d1du);
    // The SAMPLE tab (the second of six across the width, from y 58) is on: filled flat.
    EXPECT_EQ (image.getPixelAt (240, 61).getARGB(), 0xffeee2dfu);
    // The GENERAL tab is off: its gradient is no flat background.
    EXPECT_NE (image.getPixelAt (10, 61).getARGB(), 0xff1d1d1du);

    editor.reset();
    instance.reset();
}
