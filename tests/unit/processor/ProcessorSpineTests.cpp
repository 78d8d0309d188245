/*
 * Drives an InstrumentProcessor and the QuillmoorProcessor from outside and checks what reaches
 * the kernel. A RecordingKernel logs each render call together with the MIDI delivered before it.
 * This shows how processBlock splits a block at note positions, clamps late events and passes
 * controllers along. A CountingDisplay checks which notes and wheel moves reach the note display.
 * Further tests cover the rates prepareToPlay derives, bus layouts, randomizing as one undo step,
 * when smoothed changes start their ramp, and that a warmed-up render allocates nothing.
 */
#include "processor/InstrumentProcessor.h"
#include "processor/QuillmoorProcessor.h"
#include "support/AllocationCounter.h"
#include "dsp/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Three parameters: a smoothed Float and two unsmoothed kinds, Int and Bool. The constructor
// argument equals the number added.
class SpineList : public ParameterList
{
public:
    SpineList() : ParameterList (3)
    {
        addParameter (new Parameter (0, "Level", 0, 10, 5, Float));
        addParameter (new Parameter (1, "Steps", 0, 8, 2, Int, { NoSmoothing }));
        addParameter (new Parameter (2, "Switch", 0, 1, 0, Bool, { NoSmoothing }));
    }
    std::vector<size_t> getSpecialParameters() override { return {}; }
};

// Records what the processor hands it: every render with the MIDI that came before it.
class RecordingKernel : public DSPKernel
{
public:
    struct Message
    {
        uint8_t status;
        int64_t position;
    };
    struct Render
    {
        size_t frames, start;
        std::vector<Message> midi;
    };

    // Each kernel gets its own SpineList with the three parameters.
    RecordingKernel() { attachParameterList (new SpineList()); }

    void reset() override {}
    void parameterChanged (int, float) override {}
    // Only the status byte and the position go with the render. The event time goes to a separate
    // log, so a test can check that it never goes backwards.
    void handleMidiMessage (const uint8_t* bytes, int, int64_t eventTime, int64_t position) override
    {
        pending.push_back ({ bytes[0], position });
        eventTimes.push_back (eventTime);
    }
    void render (size_t frames, size_t start, int continuation) override
    {
        // The base render runs first, so its own work is still done. Then the MIDI that arrived
        // since the previous render is attached to this render and the queue is emptied, which
        // ties each message to its segment.
        DSPKernel::render (frames, start, continuation);
        renders.push_back ({ frames, start, pending });
        pending.clear();
    }

    std::vector<Message> pending;
    std::vector<Render> renders;
    std::vector<int64_t> eventTimes;
};

class SpineProcessor : public InstrumentProcessor
{
public:
    // The processor gets stereo input and stereo output plus a preset manager. recorder refers to
    // the same kernel, so tests can read its logs.
    explicit SpineProcessor (RecordingKernel* k)
        : InstrumentProcessor (k, "test", new PresetManager ("qmprs", "Default", new PresetParser()),
                               BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)),
          recorder (*k)
    {
    }
    // These tests need no editor.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    RecordingKernel& recorder;
};

class CountingDisplay : public InstrumentProcessorDelegate
{
public:
    // Only counts calls; tests install this through the processor's noteDisplay.
    void noteOn (int, bool) override { ++notesOn; }
    void noteOff (int, bool) override { ++notesOff; }
    void pitchWheelMoved (float v) override { pitch.push_back (v); }
    void modWheelMoved (float v) override { mod.push_back (v); }

    int notesOn = 0, notesOff = 0;
    std::vector<float> pitch, mod;
};

// Builds a MidiBuffer from (message, sample position) pairs.
juce::MidiBuffer midiAt (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent (message, position);
    return midi;
}
} // namespace

TEST (Segmentation, NotesSplitTheBlockAndComeFirstInTheirSegment)
{
    auto* kernel = new RecordingKernel();
    SpineProcessor processor (kernel);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    auto midi = midiAt ({
        { juce::MidiMessage::controllerEvent (1, 1, 64), 0 },
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100 },
        { juce::MidiMessage::controllerEvent (1, 7, 10), 200 }, // controllers never split
        { juce::MidiMessage::noteOff (1, 60), 300 },
        { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 300 }, // same position: one split
    });
    processor.processBlock (buffer, midi);

    // Note messages at 100 and 300 split the 512-frame block into 0-100, 100-300 and 300-512,
    // giving 100, 200 and 212 frames. The controllers at 0 and 200 stay in their segment without
    // splitting it.
    const auto& r = kernel->renders;
    ASSERT_EQ (r.size(), 3u);
    EXPECT_EQ (r[0].frames, 100u);
    EXPECT_EQ (r[0].start, 0u);
    EXPECT_EQ (r[1].frames, 200u);
    EXPECT_EQ (r[1].start, 100u);
    EXPECT_EQ (r[2].frames, 212u);
    EXPECT_EQ (r[2].start, 300u);

    ASSERT_EQ (r[1].midi.size(), 2u);
    EXPECT_EQ (r[1].midi[0].status, 0x90);
    EXPECT_EQ (r[1].midi[0].position, 100);
    // Within a segment the note that opened it comes first, then the controller at 200.
    EXPECT_EQ (r[1].midi[1].status, 0xb0);
    ASSERT_EQ (r[2].midi.size(), 2u);
    EXPECT_EQ (r[2].midi[0].status, 0x80);
    // A note-on with velocity 0 keeps its 0x90 status, and both notes at 300 land in the same
    // segment.
    EXPECT_EQ (r[2].midi[1].status, 0x90);

    EXPECT_TRUE (midi.isEmpty()) << "the host gets no MIDI back";
}

TEST (Segmentation, BlockWithoutMidiIsOneSegmentAndOutOfRangePositionsAreClamped)
{
    auto* kernel = new RecordingKernel();
    SpineProcessor processor (kernel);
    processor.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    ASSERT_EQ (kernel->renders.size(), 1u);
    EXPECT_EQ (kernel->renders[0].frames, 64u);

    kernel->renders.clear();
    // In a 64-frame block a note-off at 900 is clamped to frame 63, so the block splits into 63
    // frames and then 1.
    auto late = midiAt ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                          { juce::MidiMessage::noteOff (1, 60), 900 } });
    processor.processBlock (buffer, late);
    ASSERT_EQ (kernel->renders.size(), 2u);
    EXPECT_EQ (kernel->renders[0].frames, 63u);
    EXPECT_EQ (kernel->renders[1].start, 63u);
    EXPECT_EQ (kernel->renders[1].midi[0].position, 63) << "a note past the block is kept, at its last frame";

    ASSERT_GE (kernel->eventTimes.size(), 2u);
    // Event times handed to the kernel do not go backwards across the blocks.
    EXPECT_GE (kernel->eventTimes.back(), kernel->eventTimes.front());
}

TEST (Processor, PrepareStoresSinglePrecisionRateAndTwentyMillisecondRamp)
{
    struct Case
    {
        double rate;
        uint64_t ramp;
    };
    // The ramp is 20 ms of frames less one: 44100 * 0.02 = 882 gives 881, 48000 gives 959 and
    // 96000 gives 1919.
    for (const auto& c : { Case { 44100.0, 881 }, Case { 48000.0, 959 }, Case { 96000.0, 1919 } })
    {
        QuillmoorProcessor processor;
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.kernel->rampSamples, c.ramp) << c.rate;
        EXPECT_EQ (processor.kernel->getParameterList()->rampSamples, c.ramp);
        // The kernel's rate has passed through float, so it is compared with the rate rounded the
        // same way.
        EXPECT_EQ (processor.kernel->sampleRate, (double) (float) c.rate);
        EXPECT_FLOAT_EQ (processor.kernel->nyquist, (float) c.rate / 2.0f);
        EXPECT_FLOAT_EQ (processor.kernel->inverseNyquist, 2.0f / (float) c.rate);
    }
}

TEST (Processor, IdentityBusesAndLayouts)
{
    QuillmoorProcessor processor;
    EXPECT_EQ (processor.getName(), "Tandro Quillmoor 2");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.isInstrument());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Main Output");
    EXPECT_EQ (processor.selectedPage, 1);
    EXPECT_EQ (processor.productCode, "tndrqlmr");

    auto layoutWith = [] (juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };
    const auto stereo = juce::AudioChannelSet::stereo();
    // Stereo or mono output is accepted with every input tried here, including 5.1; a 5.1 output
    // is refused.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (stereo, stereo)));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (stereo, juce::AudioChannelSet::mono())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1(), stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutWith (stereo, juce::AudioChannelSet::create5point1())));
}

TEST (Processor, DiceIsOneUndoStep)
{
    auto* kernel = new RecordingKernel();
    SpineProcessor processor (kernel);
    auto& tree = *processor.valueTreeState;
    // Reads a parameter's plain value by converting its normalized value through its range.
    auto plain = [&] (const char* id) { return tree.getParameter (id)->convertFrom0to1 (tree.getParameter (id)->getValue()); };

    const std::vector<float> before { plain ("Level"), plain ("Steps"), plain ("Switch") };
    // A fixed seed makes the random values, and so the inequality below, repeatable.
    Random::seed (42);
    processor.randomizeParameters();
    ASSERT_NE ((std::vector<float> { plain ("Level"), plain ("Steps"), plain ("Switch") }), before);
    // Randomizing leaves a reset pending in the kernel.
    EXPECT_TRUE (kernel->resetPending.load());
    EXPECT_EQ (kernel->getParameterValue (0), plain ("Level")) << "the host change reaches the kernel";

    // The tree takes parameter values on its timer; copying the state flushes them now.
    processor.copyState();
    processor.undoManager.undo();
    // One undo brings all three values back, so the random changes formed a single step.
    EXPECT_EQ ((std::vector<float> { plain ("Level"), plain ("Steps"), plain ("Switch") }), before);
}

TEST (Processor, NoteDisplayGetsChannelOneWheelsAndEveryNote)
{
    auto* kernel = new RecordingKernel();
    SpineProcessor processor (kernel);
    processor.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);

    CountingDisplay display;
    auto midi = midiAt ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                          { juce::MidiMessage::pitchWheel (2, 16383), 1 },
                          { juce::MidiMessage::pitchWheel (1, 16383), 2 },
                          { juce::MidiMessage::controllerEvent (1, 1, 127), 3 } });

    // This block has a note, wheels and a controller, but nothing is counted because no display is
    // set.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (display.notesOn, 0) << "no display set: no call";

    processor.noteDisplay.set (&display);
    // Notes count on any channel, channel 3 included, and a note-on at velocity 0 counts as a
    // note-off. Wheels reach the display only from channel 1.
    midi = midiAt ({ { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0 },
                     { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0), 1 },
                     { juce::MidiMessage::pitchWheel (2, 16383), 2 },
                     { juce::MidiMessage::pitchWheel (1, 16383), 3 },
                     { juce::MidiMessage::controllerEvent (1, 1, 127), 4 } });
    processor.processBlock (buffer, midi);
    // The display is cleared before it goes out of scope.
    processor.noteDisplay.set (nullptr);

    EXPECT_EQ (display.notesOn, 1);
    EXPECT_EQ (display.notesOff, 1);
    ASSERT_EQ (display.pitch.size(), 1u) << "a channel-2 bend reaches the kernel only";
    // The top pitch-wheel value, 16383, shows as 1.0, as does controller 1 at 127.
    EXPECT_FLOAT_EQ (display.pitch[0], 1.0f);
    ASSERT_EQ (display.mod.size(), 1u);
    EXPECT_FLOAT_EQ (display.mod[0], 1.0f);
}

TEST (Processor, SmoothedChangesFromAnotherThreadWaitForTheNextRender)
{
    auto* kernel = new RecordingKernel();
    SpineProcessor processor (kernel);
    processor.prepareToPlay (44100.0, 64);

    auto* level = kernel->getParameterList()->getParameter (0);
    // Normalized 1.0 on the 0-10 Level range is 10.
    processor.valueTreeState->getParameter ("Level")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (kernel->getParameterValue (0), 10.0f) << "the target is visible at once";
    EXPECT_EQ (level->smoother->ramp->getRemaining(), 0u) << "the ramp itself starts on the audio thread";

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    // After one 64-frame block the ramp reports 881 frames remaining, the ramp length at 44100
    // from the preparation test.
    EXPECT_EQ (level->smoother->ramp->getRemaining(), 881u);
}

TEST (Processor, WarmRenderAllocatesNothing)
{
    QuillmoorProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    auto makeMidi = [] {
        return midiAt ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10 },
                         { juce::MidiMessage::controllerEvent (1, 1, 64), 20 },
                         { juce::MidiMessage::pitchWheel (1, 12000), 30 },
                         { juce::MidiMessage::noteOff (1, 60), 400 } });
    };

    // Warm-up blocks with the same MIDI run before counting, so allocations made on first use fall
    // outside the count.
    for (int warm = 0; warm < 4; ++warm)
    {
        auto midi = makeMidi();
        processor.processBlock (buffer, midi);
    }

    const uint8_t keyDown[] = { 0x90, 64, 100 };
    const uint8_t keyUp[] = { 0x80, 64, 0 };
    // Two on-screen keyboard messages are queued, so the counted block also goes through that
    // path.
    processor.keyboardMidi.push (keyDown, 3, 0);
    processor.keyboardMidi.push (keyUp, 3, 0);

    auto midi = makeMidi();
    size_t allocations = 0;
    {
        ScopedAllocationCount count;
        processor.processBlock (buffer, midi);
        // A host parameter change between the counted blocks is part of the measured work.
        processor.valueTreeState->getParameter ("Volume")->setValueNotifyingHost (0.3f);
        processor.processBlock (buffer, midi);
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0u);
}
