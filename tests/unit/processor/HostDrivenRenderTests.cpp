// The instrument driven as hosts drive it: host blocks of any size, state restores, resets and
// panic messages. What it plays must not depend on the host's block size or on what was played
// before.
#include "dsp/Random.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int C4 = 60, E4 = 64, G4 = 67;

using Events = std::vector<std::pair<size_t, juce::MidiMessage>>;

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }

// A host transport that plays from the first beat and moves on with every block.
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    double ppq = 0.0;
};

// Renders channel 0 in host blocks of `block` frames; with a play head, its position follows.
std::vector<float> renderInBlocks (QuillmoorProcessor& processor, size_t frames, int block, const Events& events,
                                   PlayingHead* head = nullptr)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    for (size_t done = 0; done < frames; done += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, frames - done);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& [frame, message] : events)
            if (frame >= done && frame < done + (size_t) n)
                midi.addEvent (message, (int) (frame - done));
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        if (head != nullptr)
            head->ppq += n / kRate * 2.0;
    }
    return out;
}

// The sounding stretches of a render: first and last non-zero frame of each run of sound.
struct Sounding
{
    size_t start, end;
};

std::vector<Sounding> soundings (const std::vector<float>& x)
{
    std::vector<Sounding> out;
    bool inside = false;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (x[i] == 0.0f)
        {
            inside = false;
            continue;
        }
        if (! inside)
            out.push_back ({ i, i });
        out.back().end = i;
        inside = true;
    }
    return out;
}
} // namespace

// The arpeggiator's release events carry their own frames; the voices must release there, not at
// a frame that depends on where the host's blocks happen to begin.
TEST (ArpeggiatedNotes, StartAndEndAtTheSameFramesWhateverTheHostBlockSize)
{
    struct Case
    {
        const char* name;
        float syncMode;
        bool hostPlays;
        double noteFrames; // gate plus the 2 ms release
    };
    const Case cases[] = {
        { "free 250 ms", 0.0f, false, 5512.5 + 88.0 },
        { "host-locked 1/16 at 120 bpm", 2.0f, true, 2756.0 + 88.0 },
    };

    for (const auto& c : cases)
    {
        for (const bool mono : { false, true })
        {
            std::vector<std::vector<Sounding>> byBlockSize;
            for (const int block : { 64, 512, 2048, 4096 })
            {
                ProcessorHarness h (kRate, block);
                h.loadSample (441000, measure::constant (1.0f));
                PlayingHead head;
                if (c.hostPlays)
                    h.processor->setPlayHead (&head);
                h.setParameter ("ArpeggiatorState", 1.0f);
                h.setParameter ("ArpeggiatorSyncMode", c.syncMode);
                h.setParameter ("ArpeggiatorSyncRate", 3.0f); // 1/16
                h.setParameter ("ArpeggiatorGate", 50.0f);
                h.setParameter ("AmpRelease", 2.0f);
                h.setParameter ("PolyMode", mono ? 0.0f : 1.0f);

                // The keys go down at the start of the second host block: the rate parameters
                // glide over the first (a rate read at a render's start is that render's rate).
                const auto keys = (size_t) block;
                const auto out = renderInBlocks (*h.processor, keys + 50000, block,
                                                 { { keys, on (G4) }, { keys, on (C4) }, { keys, on (E4) } },
                                                 c.hostPlays ? &head : nullptr);
                // Free notes are timed from the keys, host-locked ones from the host's first beat.
                const size_t origin = c.hostPlays ? 0 : keys;
                auto notes = soundings (out);
                for (auto& n : notes)
                {
                    n.start -= origin;
                    n.end -= origin;
                }
                ASSERT_GE (notes.size(), 4u) << c.name << ", block " << block;
                for (size_t k = 0; k + 1 < notes.size(); ++k) // the last may be cut by the render's end
                    EXPECT_NEAR ((double) (notes[k].end - notes[k].start), c.noteFrames, 20.0)
                        << c.name << (mono ? ", mono" : ", poly") << ", block " << block << ", note " << k;
                byBlockSize.push_back (notes);
            }

            for (size_t b = 1; b < byBlockSize.size(); ++b)
            {
                ASSERT_EQ (byBlockSize[b].size(), byBlockSize[0].size()) << c.name;
                for (size_t k = 0; k + 1 < byBlockSize[0].size(); ++k)
                {
                    EXPECT_NEAR ((double) byBlockSize[b][k].start, (double) byBlockSize[0][k].start, 2.0) << c.name << ", note " << k;
                    EXPECT_NEAR ((double) byBlockSize[b][k].end, (double) byBlockSize[0][k].end, 2.0) << c.name << ", note " << k;
                }
            }
        }
    }
}

namespace
{
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage controller (int channel, int number, int value = 0)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

QuillmoorDSPKernel& kernelOf (ProcessorHarness& h) { return static_cast<QuillmoorDSPKernel&> (*h.processor->kernel); }
} // namespace

// Hosts send these on panic and on transport stop: notes must not stay stuck.
TEST (PanicMessages, AllNotesOffReleasesEveryHeldNoteOnAnyChannelAsNoteOffsWould)
{
    for (const int number : { 123, 124, 125, 126, 127 })
    {
        ProcessorHarness h (kRate, 512);
        h.loadSample (441000, measure::constant (1.0f));
        const auto out = h.render (3 * 44100, { { 0, on (48) }, { 100, on (C4) }, { 22050, controller (5, number) } });

        EXPECT_GT (measure::peak (out, 20000, 22050), 0.1f) << number;
        EXPECT_GT (measure::peak (out, 22050, 22100), 0.1f) << "released, not cut: " << number;
        // The default release is 500 ms.
        EXPECT_EQ (measure::peak (out, 22050 + 22050 + 512, out.size()), 0.0f) << number;
        EXPECT_EQ (kernelOf (h).notes.numHeldKeys(), 0) << number;
    }
}

TEST (PanicMessages, AllNotesOffLeavesWhatTheSustainPedalHolds)
{
    ProcessorHarness h (kRate, 512);
    h.loadSample (441000, measure::constant (1.0f));
    auto out = h.render (2 * 44100, { { 0, controller (1, 64, 127) }, { 0, on (48) }, { 22050, controller (1, 123) } });
    EXPECT_GT (measure::peak (out, out.size() - 4410, out.size()), 0.1f) << "the pedal holds the note";
    EXPECT_EQ (kernelOf (h).notes.numHeldKeys(), 1);

    out = h.render (2 * 44100, { { 0, controller (1, 64, 0) } });
    EXPECT_EQ (measure::peak (out, 22050 + 512, out.size()), 0.0f) << "the pedal let go";
    EXPECT_EQ (kernelOf (h).notes.numHeldKeys(), 0);
}

TEST (PanicMessages, AllSoundOffSilencesEveryVoiceAtOnceAndForgetsEveryNote)
{
    for (const bool arpeggiated : { false, true })
    {
        ProcessorHarness h (kRate, 512);
        h.loadSample (441000, measure::constant (1.0f));
        h.setParameter ("AmpRelease", 3000.0f);
        h.setParameter ("ArpeggiatorState", arpeggiated ? 1.0f : 0.0f);
        h.setParameter ("ArpeggiatorGate", 100.0f);
        const auto out = h.render (3 * 44100, { { 0, controller (1, 64, 127) }, { 0, on (48) }, { 0, on (C4) }, { 22050, controller (16, 120) } });

        EXPECT_GT (measure::peak (out, 20000, 22050), 0.1f) << arpeggiated;
        // A fade of at most 128 frames, so that the cut does not click.
        EXPECT_EQ (measure::peak (out, 22050 + 128, out.size()), 0.0f) << arpeggiated;
        EXPECT_EQ (kernelOf (h).notes.numHeldKeys(), 0) << arpeggiated;
        EXPECT_TRUE (kernelOf (h).arpStage->arpeggiator->soundingNotes.empty()) << arpeggiated;
    }
}

namespace
{
// Renders both channels of a note at frame 0 (released after a second) into one sequence.
std::vector<float> renderNote (ProcessorHarness& h, size_t frames, const Events& extra = {})
{
    Events events { { 0, on (C4) }, { 44100, off (C4) } };
    events.insert (events.end(), extra.begin(), extra.end());
    const auto stereo = measure::renderStereo (h, frames, events);
    auto out = stereo.left;
    out.insert (out.end(), stereo.right.begin(), stereo.right.end());
    return out;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    EXPECT_EQ (a.size(), b.size());
    float d = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::fabs (a[i] - b[i]));
    return d;
}
} // namespace

// A project that starts with a note on its first beat: the note plays with the restored settings,
// not with a glide from the ones the instance had before.
TEST (RestoredSettings, TheFirstNoteAfterARestoreOrAPresetLoadPlaysAsAFreshInstanceDoes)
{
    juce::MemoryBlock chunk;
    juce::ValueTree preset;
    {
        ProcessorHarness source (kRate, 512);
        source.loadSample (88200, measure::sine (441.0));
        source.setParameter ("AmpAttack", 400.0f);
        source.setParameter ("Volume", -12.0f);
        source.setParameter ("FilterState", 1.0f);
        source.setParameter ("FilterCutoff", 300.0f);
        source.processor->getStateInformation (chunk);
        preset = source.processor->copyState();
    }

    // The reference: the restored instance plays its note once everything has settled.
    ProcessorHarness settled (kRate, 512);
    settled.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    settled.render (44100);
    const auto reference = renderNote (settled, 3 * 44100);
    // The attack of 400 ms is linear, and the envelope squares it.
    EXPECT_LT (measure::peak (reference, 0, 2205), 0.05f * measure::peak (reference, 13230, 17640));

    ProcessorHarness fresh (kRate, 512);
    fresh.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_LT (largestDifference (renderNote (fresh, 3 * 44100), reference), 1.0e-6f) << "fresh instance";

    for (const bool viaPreset : { false, true })
    {
        ProcessorHarness used (kRate, 512);
        used.loadSample (88200, measure::sine (441.0));
        used.setParameter ("FilterState", 1.0f);
        used.setParameter ("Glide", 300.0f);
        used.render (2 * 44100, { { 0, on (E4) }, { 100, on (G4) }, { 22050, off (E4) }, { 22050, off (G4) } });

        if (viaPreset)
            used.processor->loadPresetState (preset);
        else
            used.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_LT (largestDifference (renderNote (used, 3 * 44100), reference), 1.0e-6f) << (viaPreset ? "preset" : "state");
    }
}

// An offline render must not depend on what the instance played before: after the host prepares
// or resets it, the same MIDI gives the same audio, bit for bit, as the first render of a fresh
// instance with the same settings.
TEST (HostReset, TheSameMidiRendersTheSameAfterPrepareOrReset)
{
    using Settings = std::vector<std::pair<const char*, float>>;
    const std::pair<const char*, Settings> cases[] = {
        { "glide", { { "Glide", 2300.0f } } },
        { "mono glide", { { "Glide", 2300.0f }, { "PolyMode", 0.0f } } },
        { "LFO, effects, arpeggiator and motion sequencer",
          { { "Lfo1Amount1", 60.0f }, { "Lfo1FreeRate", 3.0f }, { "DelayState", 1.0f }, { "ReverbState", 1.0f },
            { "ArpeggiatorState", 1.0f }, { "MotionSeqState", 1.0f }, { "MotionSeqAmount1", 70.0f },
            { "MotionSeqStep02", 1.0f }, { "FilterState", 1.0f } } },
    };

    for (const auto& [name, settings] : cases)
    {
        ProcessorHarness h (kRate, 512);
        h.loadSample (88200, measure::sine (441.0));
        for (const auto& [id, value] : settings)
            h.setParameter (id, value);

        auto take = [&h] {
            Random::seed (11);
            return renderNote (h, 2 * 44100, { { 11025, on (G4) }, { 44100, off (G4) } });
        };

        h.processor->prepareToPlay (kRate, 512); // the first render of a fresh instance
        const auto first = take();
        ASSERT_GT (measure::peak (first, 0, first.size()), 0.01f) << name;

        h.processor->prepareToPlay (kRate, 512);
        EXPECT_EQ (take(), first) << name << ", after prepareToPlay";

        h.render (10000, { { 0, on (E4) } }); // a note still held when the host resets
        h.processor->reset();
        h.render (1, { { 0, off (E4) } });
        h.processor->reset();
        EXPECT_EQ (take(), first) << name << ", after reset";
    }
}
