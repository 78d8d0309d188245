/*
 * Tests the sample view container: buffers handed over by other threads must reach the view's
 * refresh tick whole, dropped or chosen audio files load through a delegate, the chooser gets a
 * wildcard, and the builder creates and binds the container. Each test builds a container through
 * the fixture or the builder and calls refresh to pull pending state into the view. It then reads
 * the waveform, window and control views through the fixture's accessors. File tests write real
 * WAV files into a scratch folder, and path loading uses a recording delegate to see which lengths
 * reach it.
 */
#include "presets/PresetManager.h"
#include "presets/PresetParser.h"
#include "support/SampleViewFixture.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using ViewsSampleHandOver = SampleViewFixture;
using ViewsSampleFiles = SampleViewFixture;
using ViewsSampleContainer = SampleViewFixture;

// A folder of the test's own files, removed afterwards.
struct ScratchFolder
{
    // getNonexistentChildFile gives each instance a fresh directory, and the destructor deletes it
    // with every file written in it, even when an ASSERT ends the test early.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // A 16-bit WAV of the given length; the channels hold different constant values.
    juce::File writeWav (const juce::String& name, int frames, int channels = 2)
    {
        auto file = folder.getChildFile (name);
        // Channel c holds 0.25 × (c + 1) throughout, so a stereo file is 0.25 on the left and 0.5
        // on the right; the tests only look at length and channel count.
        juce::AudioBuffer<float> audio (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, 0.25f * (float) (c + 1));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, (unsigned) channels, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sample-view", "", false);
};

// Counts what the sample view asks of its delegate.
struct RecordingDelegate : SampleViewDelegate
{
    // Accepts exactly when a reader could be created, so the recorded loads show which paths
    // produced a readable file.
    bool canLoadSample (std::unique_ptr<juce::AudioFormatReader> reader) override { return reader != nullptr; }
    void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) override
    {
        // Records each load's frame count, or -1 for a null reader, so a test can compare the
        // whole sequence of loads with one vector.
        loadedLengths.push_back (reader != nullptr ? reader->lengthInSamples : -1);
    }
    void cropSample (float, float) override {}

    std::vector<juce::int64> loadedLengths;
};
} // namespace

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsSampleHandOverThreads = ViewsSampleHandOver;

// Lengths identify the call: 1,000 to 2,999 come from writer A (k = length − 1,000, stereo when k
// is even), 4,000 to 4,499 from writer B, and 3,333 is A's final call, made after B finishes, so
// the last tick must show it.
TEST_F (ViewsSampleHandOverThreads, EveryTickShowsOneWholeCallAndTheLastCallWins)
{
    auto container = makeContainer();
    container->refresh();
    auto& window = windowOf (*container);

    // Writer A: even calls name a stereo pair, odd calls a mono buffer; call k has 1,000 + k
    // frames. Writer B, at the same time: the pair swapped, 4,000 + j frames. The buffers never
    // change, so every tick may read them.
    constexpr int callsA = 2000, callsB = 500;
    std::vector<float> left (5000, 0.5f), right (5000, -0.5f), mono (5000, 0.25f);
    float* stereoChannels[] { left.data(), right.data() };
    float* swappedChannels[] { right.data(), left.data() };
    float* monoChannels[] { mono.data() };

    // doneB holds writer A's final call back until B is finished; done stops the main thread's
    // ticking loop.
    std::atomic<bool> doneB { false }, done { false };
    std::thread writerB ([&] {
        for (int j = 0; j < callsB; ++j)
            container->setSampleBuffer (swappedChannels, 2, 4000 + (uint64_t) j);
        doneB = true;
    });
    std::thread writerA ([&] {
        auto& gain = *tree.getParameter ("SampleGain");
        auto& reverse = *tree.getParameter ("Reverse");
        for (int k = 0; k < callsA; ++k)
        {
            if (k % 2 == 0)
                container->setSampleBuffer (stereoChannels, 2, 1000 + (uint64_t) k);
            else
                container->setSampleBuffer (monoChannels, 1, 1000 + (uint64_t) k);
            if (k % 7 == 0)
            {
                gain.setValueNotifyingHost (gain.convertTo0to1 (k % 2 == 0 ? 3.0f : -12.0f));
                reverse.setValueNotifyingHost (k % 2 == 0 ? 1.0f : 0.0f);
            }
        }
        // Waiting for B makes the 3,333-frame mono buffer, −6 dB gain and reverse flag the last
        // values written by either thread.
        while (! doneB)
            std::this_thread::yield();
        container->setSampleBuffer (monoChannels, 1, 3333);
        gain.setValueNotifyingHost (gain.convertTo0to1 (-6.0f));
        reverse.setValueNotifyingHost (1.0f);
        done = true;
    });

    int ticks = 0;
    auto check = [&] {
        container->refresh();
        ++ticks;
        const auto& first = window.getWaveform (0);
        const auto& second = window.getWaveform (1);
        const auto length = first.getLength();
        ASSERT_EQ (viewOf (*container).getSampleLength(), length);
        if (length < 1000)
            return; // nothing handed over yet
        // Writer B only sends the swapped pair, so a length of 4,000 or more must show right
        // first, left second, both at full length.
        if (length >= 4000)
        {
            ASSERT_EQ (window.getChannelCount(), 2u) << length;
            ASSERT_EQ (first.getChannel(), right.data()) << length;
            ASSERT_EQ (second.getChannel(), left.data()) << length;
            ASSERT_EQ (second.getLength(), length);
            return;
        }
        // A's final call is checked after the joins instead.
        if (length == 3333)
            return;
        // Example: length 1,005 gives k = 5, an odd call, so the window must show one channel
        // pointing at the mono buffer.
        const auto k = length - 1000;
        const bool stereo = k % 2 == 0;
        ASSERT_EQ (window.getChannelCount(), stereo ? 2u : 1u) << "call " << k;
        ASSERT_EQ (first.getChannel(), stereo ? left.data() : mono.data()) << "call " << k;
        if (stereo)
        {
            ASSERT_EQ (second.getChannel(), right.data());
            ASSERT_EQ (second.getLength(), length);
        }
    };
    while (! done)
    {
        check();
        // An ASSERT inside the lambda only returns from the lambda, so the loop has to stop here
        // on the first fatal failure itself.
        if (::testing::Test::HasFatalFailure())
            break;
    }
    writerA.join();
    writerB.join();
    check();

    EXPECT_EQ (window.getWaveform (0).getLength(), 3333u) << "the last call wins";
    EXPECT_EQ (window.getChannelCount(), 1u);
    // −6 dB is 10^(−6/20) ≈ 0.501 as a linear gain.
    EXPECT_NEAR (window.getWaveform (0).displayGain, 0.501f, 0.001f) << "SampleGain -6 dB";
    EXPECT_TRUE (window.getWaveform (0).reversed);
    EXPECT_GT (ticks, 1);
}

TEST_F (ViewsSampleFiles, OnlyReadableAudioFilesAreWelcomeAndADroppedOneBecomesTheSample)
{
    ScratchFolder scratch;
    const auto wav = scratch.writeWav ("tone.wav", 1234);
    const auto text = scratch.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");
    const auto subfolder = scratch.folder.getChildFile ("more");
    subfolder.createDirectory();

    // The view is wired to the preset parser's sample buffer adapter, so a drop goes through that
    // delegate into the kernel's sample store.
    auto& adapter = static_cast<QuillmoorPresetManager&> (*processor.presetManager).getParser().sampleBufferAdapter;
    auto container = makeContainer();
    adapter.setView (container.get());
    container->refresh();
    auto& view = viewOf (*container);
    ASSERT_EQ (container->getSampleViewDelegate(), &adapter);

    struct Case
    {
        juce::StringArray files;
        bool welcome;
    };
    // Only the first path decides: a WAV followed by a text file is welcome, the reverse is not,
    // and folders, text files and an empty list are refused.
    const std::vector<Case> cases {
        { { wav.getFullPathName() }, true },
        { { subfolder.getFullPathName() }, false },
        { { text.getFullPathName() }, false },
        { {}, false },
        { { wav.getFullPathName(), text.getFullPathName() }, true },
        { { text.getFullPathName(), wav.getFullPathName() }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (view.isInterestedInFileDrag (c.files), c.welcome) << c.files.joinIntoString (", ");

    view.fileDragEnter ({ wav.getFullPathName() }, 10, 10);
    EXPECT_TRUE (view.isDragHovering());
    // Two files are dropped but only the first, of 1,234 frames, may load; the drop also ends the
    // hover begun by fileDragEnter.
    view.filesDropped ({ wav.getFullPathName(), scratch.writeWav ("other.wav", 99).getFullPathName() }, 10, 10);
    EXPECT_FALSE (view.isDragHovering());

    uint64_t loaded = 0;
    // The store holds the new sample at once, while the view keeps its old length until refresh.
    static_cast<QuillmoorDSPKernel&> (*processor.kernel).sampleStore.read ([&] (const SampleBuffer& s) { loaded = s.length; });
    EXPECT_EQ (loaded, 1234u) << "only the first dropped file is loaded";
    EXPECT_NE (view.getSampleLength(), 1234u) << "the view follows at its next tick";
    container->refresh();
    EXPECT_EQ (view.getSampleLength(), 1234u);
    EXPECT_EQ (waveformOf (*container).getLength(), 1234u);
    EXPECT_EQ (windowOf (*container).getChannelCount(), 2u);

    // Without a delegate nothing is welcome and nothing loads.
    container->setSampleViewDelegate (nullptr);
    // With the delegate removed, the dropped third file is refused and the store still holds 1,234
    // frames.
    EXPECT_FALSE (view.isInterestedInFileDrag ({ wav.getFullPathName() }));
    view.filesDropped ({ scratch.writeWav ("third.wav", 777).getFullPathName() }, 0, 0);
    static_cast<QuillmoorDSPKernel&> (*processor.kernel).sampleStore.read ([&] (const SampleBuffer& s) { loaded = s.length; });
    EXPECT_EQ (loaded, 1234u);

    // Clears the adapter's view before the local container is destroyed, since the adapter belongs
    // to the processor and outlives the test.
    adapter.setView (nullptr);
}

TEST_F (ViewsSampleFiles, AChosenPathLoadsUnlessItsPartAfterTheLastBackslashIsEmpty)
{
    ScratchFolder scratch;
    const auto plain = scratch.writeWav ("plain.wav", 100);
    // On Linux a backslash is an ordinary character of a file name.
    const auto withBackslash = scratch.writeWav ("a\\b.wav", 200);
    const auto text = scratch.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");
    struct Case
    {
        juce::String path;
        std::vector<juce::int64> loaded;
    };
    // A path ending in a backslash has nothing after it and is refused; empty, missing, relative
    // and non-audio paths also load nothing.
    const std::vector<Case> cases {
        { plain.getFullPathName(), { 100 } },
        { withBackslash.getFullPathName(), { 200 } }, // the whole path, not just "b.wav"
        { scratch.folder.getFullPathName() + "\\", {} },
        { {}, {} },
        { scratch.folder.getChildFile ("missing.wav").getFullPathName(), {} },
        { text.getFullPathName(), {} },
        { "relative.wav", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // A fresh container and delegate per case make each expected vector the loads of one call
        // alone.
        auto container = makeContainer();
        RecordingDelegate delegate;
        container->setSampleViewDelegate (&delegate);
        container->loadChosenPath (c.path);
        EXPECT_EQ (delegate.loadedLengths, c.loaded);
    }
}

TEST_F (ViewsSampleFiles, TheChooserOffersEveryRegisteredFormat)
{
    auto container = makeContainer();
    EXPECT_EQ (viewOf (*container).getFileWildcard(), "*.wav,*.bwf,*.aiff,*.aif,*.flac,*.ogg");
}

TEST_F (ViewsSampleContainer, TheBuilderMakesItForCode31BoundToTheEightSampleParameters)
{
    using namespace ParameterIds;
    // Host values 20, 60 and −6 dB appear after attach as waveform positions 0.2 and 0.6 and a
    // display gain of about 0.501.
    setHost ("SampleStart", 20.0f);
    setHost ("SampleEnd", 60.0f);
    setHost ("SampleGain", -6.0f);
    ViewContainerBuilder builder { DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags) };
    std::unique_ptr<UIContainer> made (builder.createContainer (entry (Sample), "", 31, sampleParameters(), {}, {}));
    auto* container = dynamic_cast<SampleViewContainer*> (made.get());
    ASSERT_NE (container, nullptr);
    EXPECT_TRUE (container->needsRefresh);
    EXPECT_EQ (container->parameter, entry (Sample));

    container->attach (tree);
    EXPECT_EQ (container->getSampleStartParameter(), tree.getParameter ("SampleStart"));
    EXPECT_EQ (container->getSampleEndParameter(), tree.getParameter ("SampleEnd"));
    auto& waveform = waveformOf (*container);
    EXPECT_FLOAT_EQ (waveform.getSampleStart(), 0.2f);
    EXPECT_FLOAT_EQ (waveform.getSampleEnd(), 0.6f);
    EXPECT_NEAR (waveform.displayGain, 0.501f, 0.001f);

    setHost ("SampleEnd", 90.0f);
    container->refresh();
    EXPECT_FLOAT_EQ (waveform.getSampleEnd(), 0.9f);
    EXPECT_FLOAT_EQ (controlsOf (*container).getCursor (SampleControlView::sampleEndCursor).position, 0.9f);
}

TEST_F (ViewsSampleContainer, ParametersTheTreeLacksAreSkipped)
{
    using namespace ParameterIds;
    // The UI-only "Sample" entry stands where a host parameter is expected.
    auto parameters = sampleParameters();
    // The UI-only entry in the start slot and a list cut before loopModeSlot leave the start, the
    // loop mode and every later slot without a tree parameter.
    parameters[SampleViewContainer::sampleStartSlot] = entry (Sample);
    parameters.resize (SampleViewContainer::loopModeSlot);
    SampleViewContainer container (entry (Sample), parameters, "");
    container.attach (tree);
    container.setBounds (0, 0, viewWidth + 2, viewHeight + 4);
    EXPECT_EQ (container.getSampleStartParameter(), nullptr);

    auto& start = controlsOf (container).getCursor (SampleControlView::sampleStartCursor);
    uitest::pressDragRelease (start, { { 2.0f, 50.0f }, { 200.0f, 50.0f } });
    EXPECT_FLOAT_EQ (hostValue ("SampleStart"), 0.0f) << "nothing to set";

    setHost ("SampleEnd", 40.0f);
    setHost ("LoopCrossfade", 40.0f);
    // A change to the UI entry's own id makes the next refresh re-read: the bound end moves to
    // 0.4, while start and crossfade, unbound, stay at 0.
    container.parameterChanged ("Sample", 1.0f);
    container.refresh();
    EXPECT_FLOAT_EQ (waveformOf (container).getSampleEnd(), 0.4f);
    EXPECT_FLOAT_EQ (waveformOf (container).getSampleStart(), 0.0f);
    EXPECT_FLOAT_EQ (controlsOf (container).getCrossfade(), 0.0f) << "LoopCrossfade was not given";
}
