/*
 * Tests of the base64 helpers, of SampleBufferAdapter, and of the product preset parser's handling
 * of the sample. The adapter, once attached to a SampleStore, loads audio from any
 * AudioFormatReader into it, crops it, exports it as base64 24-bit WAV, and pushes the result to a
 * SampleViewTarget after each change. snapshot copies the store's current buffer out through
 * store.read for comparison. writeFile and readerFor use the framework's own writers and readers,
 * while ScriptedReader supplies readers with a chosen shape, rate, value and failure point. The
 * last tests check that preset state carries the sample both ways and that a concurrent render
 * always sees one whole sample.
 */
#include "engine/SampleBuffer.h"
#include "presets/Base64.h"
#include "presets/PresetParser.h"
#include "presets/SampleBufferAdapter.h"

#include <QuillmoorResources.h>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One step of a signed 24-bit sample as a float: 2^23 = 8388608 steps per unit of full scale, the
// error allowed after a 24-bit round trip.
constexpr double kStep24 = 1.0 / 8388608.0;

// Fills every sample with value (channel, frame), calling the function once per sample.
juce::AudioBuffer<float> makeAudio (int channels, int frames, std::function<float (int channel, int frame)> value)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, value (c, i));
    return audio;
}

// A file as the framework's writer for that format makes it.
juce::MemoryBlock writeFile (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, double rate, int bits, int quality = 0)
{
    juce::MemoryBlock bytes;
    // Allocated with new because createWriterFor takes ownership of the stream when it succeeds.
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream, rate, static_cast<unsigned> (audio.getNumChannels()), bits, {}, quality));
    if (writer == nullptr)
    {
        // On failure no writer took the stream, so it is deleted here and the empty block is
        // returned.
        delete stream;
        ADD_FAILURE() << "no writer for " << format.getFormatName();
        return bytes;
    }
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    // Destroying the writer finishes the file, writing the header sizes into bytes, which must
    // happen before they are returned.
    writer.reset();
    return bytes;
}

std::unique_ptr<juce::AudioFormatReader> readerFor (juce::AudioFormat& format, const juce::MemoryBlock& bytes)
{
    // The stream keeps its own copy of bytes (true), and the reader deletes the stream even if
    // opening fails, so the reader can outlive the block.
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (new juce::MemoryInputStream (bytes, true), true));
}

// A reader whose shape and behaviour the test sets: every frame holds `value`, and with failAt >= 0
// the read fails after writing that many frames.
class ScriptedReader : public juce::AudioFormatReader
{
public:
    ScriptedReader (int channels, juce::int64 frames, double rate, bool floats, float value, int failAt = -1)
        : juce::AudioFormatReader (nullptr, "Scripted"), value (value), failAt (failAt)
    {
        // There is no input stream; readSamples fills every request from the fields alone.
        numChannels = static_cast<unsigned> (channels);
        lengthInSamples = frames;
        sampleRate = rate;
        usesFloatingPointData = floats;
        // Integer reads are treated as full-range 32-bit values.
        bitsPerSample = 32;
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int numSamples) override
    {
        // With failAt set, only that many frames are filled: failAt 400 on a request for 1,000
        // frames fills 400 and returns false, a partial read. The start position is ignored
        // because every frame holds the same value.
        const int frames = failAt >= 0 ? std::min (failAt, numSamples) : numSamples;
        for (int c = 0; c < numDest; ++c)
            for (int i = 0; i < frames; ++i)
            {
                // Integer data is written at 32-bit full scale, so 0.5f becomes 2^30 per frame.
                if (usesFloatingPointData)
                    reinterpret_cast<float*> (dest[c])[offset + i] = value;
                else
                    dest[c][offset + i] = static_cast<int> (value * 2147483648.0f);
            }
        // The read reports failure only when failAt is set.
        return failAt < 0;
    }

private:
    float value;
    int failAt;
};

// A plain copy of a SampleBuffer taken inside store.read, so it can be inspected after the
// callback returns.
struct SampleSnapshot
{
    int numChannels = 0;
    double sampleRate = 0.0;
    uint64_t length = 0;
    std::vector<std::vector<float>> channels;
};

SampleSnapshot snapshot (SampleStore& store)
{
    SampleSnapshot s;
    // Channel data is copied out inside the callback, length frames per channel.
    store.read ([&] (const SampleBuffer& b) {
        s.numChannels = b.numChannels;
        s.sampleRate = b.sampleRate;
        s.length = b.length;
        for (int c = 0; c < b.numChannels; ++c)
            s.channels.emplace_back (b.channels[c], b.channels[c] + b.length);
    });
    return s;
}

// The view side of the adapter: remembers what it was last told.
struct RecordingView : SampleViewTarget
{
    // Stores the delegate the adapter registers. calls counts setSampleBuffer invocations, so
    // tests can tell whether a change reached the view, and channels keeps the exact table pointer
    // passed in.
    void setSampleViewDelegate (SampleViewDelegate* d) override { delegate = d; }
    void setSampleBuffer (float* const* table, unsigned n, uint64_t frames) override
    {
        ++calls;
        channels = table;
        numChannels = n;
        length = frames;
    }

    SampleViewDelegate* delegate = nullptr;
    int calls = 0;
    float* const* channels = nullptr;
    unsigned numChannels = 0;
    uint64_t length = 0;
};

// What a render sees of a sample made of one constant: true when every frame in use holds it.
bool holdsOneConstant (const SampleBuffer& s)
{
    // Every used frame of every channel is compared with channel 0, frame 0; a render that mixes
    // frames of two loaded samples returns false.
    for (int c = 0; c < s.numChannels; ++c)
        for (uint64_t i = 0; i < s.length; ++i)
            if (s.channels[c][i] != s.channels[0][0])
                return false;
    return true;
}

class SampleBufferAdapterTest : public ::testing::Test
{
protected:
    // Each test starts with the adapter attached to the fixture's store; without attach, loads
    // fail, as DoesNothingBeforeAStoreIsAttached shows.
    SampleBufferAdapterTest() { adapter.attach (&store); }

    // Loads a recognisable sample so that "unchanged" can be checked.
    void loadMarker()
    {
        // Mono, 321 frames, 22050 Hz, all 0.25: a shape and value that no other test sample
        // shares.
        ASSERT_TRUE (adapter.loadFromReader (std::make_unique<ScriptedReader> (1, 321, 22050.0, true, 0.25f)));
    }

    void expectMarker()
    {
        const auto s = snapshot (store);
        EXPECT_EQ (s.numChannels, 1);
        EXPECT_EQ (s.sampleRate, 22050.0);
        ASSERT_EQ (s.length, 321u);
        EXPECT_EQ (s.channels[0][0], 0.25f);
        EXPECT_EQ (s.channels[0][320], 0.25f);
    }

    // A 1,000-frame mono sample whose frame i holds i / 1000, so that each frame names itself.
    void loadRamp()
    {
        // Written at 32 bits so the ramp comes back close enough for ASSERT_FLOAT_EQ in the crop
        // tests.
        const auto audio = makeAudio (1, 1000, [] (int, int i) { return static_cast<float> (i) / 1000.0f; });
        juce::WavAudioFormat wav;
        ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, writeFile (wav, audio, 44100.0, 32))));
    }

    SampleStore store;
    SampleBufferAdapter adapter;
};
} // namespace

// ---- base64 -------------------------------------------------------------------------------------

TEST (Base64, EncodesWithStandardAlphabetAndPadding)
{
    // The empty input encodes to the empty string; the last case exercises the two
    // non-alphanumeric characters of the alphabet.
    const std::pair<std::string, std::string> cases[] = {
        { "", "" }, { "a", "YQ==" }, { "ab", "YWI=" }, { "abc", "YWJj" }, { "abcd", "YWJjZA==" },
        { "\xfb\xff\xbf", "+/+/" },
    };
    for (const auto& [bytes, text] : cases)
    {
        EXPECT_EQ (base64Encode (bytes.data(), bytes.size()), text) << bytes;
        EXPECT_EQ (base64Decode (text), bytes) << text;
    }
}

TEST (Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    // Decoding stops at the first character outside the alphabet, padding included. "YW Jj"
    // decodes only "YW", one whole byte; "YQ==YWJj" stops at the first "="; a lone "Y" carries six
    // bits, too few for a byte.
    EXPECT_EQ (base64Decode ("YW Jj"), "a");
    EXPECT_EQ (base64Decode ("YWJj\nYWJj"), "abc");
    EXPECT_EQ (base64Decode ("YQ==YWJj"), "a");
    EXPECT_EQ (base64Decode ("Y"), "") << "six bits make no byte";
}

TEST (Base64, EveryByteSurvivesARoundTrip)
{
    std::string bytes;
    // 770 bytes made from (i * 151 + 7) & 0xff; because 151 is odd, the first 256 values take
    // every byte value once. The prefix lengths 0 to 3 cover each padding case.
    for (int i = 0; i < 256 * 3 + 2; ++i)
        bytes += static_cast<char> ((i * 151 + 7) & 0xff);
    for (size_t n : { size_t (0), size_t (1), size_t (2), size_t (3), size_t (256), bytes.size() })
        EXPECT_EQ (base64Decode (base64Encode (bytes.data(), n)), bytes.substr (0, n)) << n;
}

TEST (Base64, WholeEncodingsAreToldFromCutOrDamagedTexts)
{
    // The cases show what counts as whole. Unpadded input is accepted when its length mod 4 is not
    // 1, but "YWJjZ" is rejected. Padding must complete a group exactly, so "YQ=" and "YQ==="
    // fail. "=" is allowed only at the end, and spaces, line breaks and foreign characters are
    // rejected.
    const std::pair<const char*, bool> cases[] = {
        { "YWJj", true }, { "YWI=", true }, { "YQ==", true }, { "YWJjZA", true },
        { "YWJjZ", false }, { "YQ=", false }, { "YQ===", false }, { "YW=j", false }, { "YW Jj", false },
        { "YWJj\n", false }, { "YWJj*", false },
    };
    for (const auto& [text, whole] : cases)
        EXPECT_EQ (isWholeBase64 (text), whole) << text;
}

// ---- loading ------------------------------------------------------------------------------------

TEST_F (SampleBufferAdapterTest, LoadsSixteenBitStereoWavAsTheFileValuesOver32768)
{
    // Every value is a multiple of 1/32768 in [-1, 1), so a 16-bit file stores it exactly; for
    // example, channel 1, frame 1 gives (37 + 1000) % 65536 - 32768 = -31731, that is
    // -31731/32768.
    const auto audio = makeAudio (2, 1000, [] (int c, int i) { return static_cast<float> ((i * 37 + c * 1000) % 65536 - 32768) / 32768.0f; });
    juce::WavAudioFormat wav;
    ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, writeFile (wav, audio, 48000.0, 16))));

    const auto s = snapshot (store);
    EXPECT_EQ (s.numChannels, 2);
    EXPECT_EQ (s.sampleRate, 48000.0);
    ASSERT_EQ (s.length, 1000u);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (s.channels[(size_t) c][(size_t) i], audio.getSample (c, i)) << c << "/" << i;
}

TEST_F (SampleBufferAdapterTest, LoadsEveryBasicFormatFromItsOwnWriter)
{
    struct Case
    {
        std::unique_ptr<juce::AudioFormat> format;
        int bits;
        int channels;
        double tolerance;
    };
    // Tolerances: one 24-bit step for WAV and AIFF, one 16-bit step for FLAC, and a loose 0.05 for
    // lossy Ogg Vorbis.
    Case cases[] = {
        { std::make_unique<juce::WavAudioFormat>(), 24, 1, kStep24 },
        { std::make_unique<juce::AiffAudioFormat>(), 24, 2, kStep24 },
        { std::make_unique<juce::FlacAudioFormat>(), 16, 2, 1.0 / 32768.0 },
        { std::make_unique<juce::OggVorbisAudioFormat>(), 32, 2, 0.05 },
    };

    for (auto& test : cases)
    {
        SCOPED_TRACE (test.format->getFormatName());
        const auto audio = makeAudio (test.channels, 4410, [] (int c, int i) {
            // 441 Hz times the channel number at 44100 Hz gives exactly 100 frames per cycle on
            // channel 0.
            return 0.5f * std::sin (2.0f * 3.14159265f * 441.0f * (c + 1) * static_cast<float> (i) / 44100.0f);
        });
        // Passes the last quality option, index size () - 1.
        ASSERT_TRUE (adapter.loadFromReader (readerFor (*test.format, writeFile (*test.format, audio, 44100.0, test.bits,
                                                                             test.format->getQualityOptions().size() - 1))));

        const auto s = snapshot (store);
        EXPECT_EQ (s.numChannels, test.channels);
        EXPECT_EQ (s.sampleRate, 44100.0);
        ASSERT_EQ (s.length, 4410u);
        double worst = 0.0;
        // Only frames 100 to 4309 are compared; the first and last 100 frames are skipped.
        for (int c = 0; c < test.channels; ++c)
            for (int i = 100; i < 4310; ++i)
                worst = std::max (worst, std::abs ((double) s.channels[(size_t) c][(size_t) i] - audio.getSample (c, i)));
        EXPECT_LE (worst, test.tolerance);
    }
}

TEST_F (SampleBufferAdapterTest, KeepsTheFirstTwoChannelsAndTheFirst2646000Frames)
{
    juce::WavAudioFormat wav;
    // Channel c holds 0.125 * (c + 1); only channels 0 and 1 are kept, holding 0.125 and 0.25.
    const auto six = makeAudio (6, 100, [] (int c, int) { return 0.125f * static_cast<float> (c + 1); });
    ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, writeFile (wav, six, 44100.0, 16))));
    auto s = snapshot (store);
    ASSERT_EQ (s.numChannels, 2);
    EXPECT_EQ (s.channels[0][50], 0.125f);
    EXPECT_EQ (s.channels[1][50], 0.25f);

    // 3,000,000 frames, silent until frame 2645999. The kept sample ends on a 0.5 at maxFrames -
    // 1, so that frame is the last kept: 2,646,000 frames, 60 seconds at 44100 Hz.
    const auto tooLong = makeAudio (1, 3000000, [] (int, int i) { return i >= 2645999 ? 0.5f : 0.0f; });
    ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, writeFile (wav, tooLong, 44100.0, 16))));
    s = snapshot (store);
    EXPECT_EQ (s.numChannels, 1);
    ASSERT_EQ (s.length, SampleBuffer::maxFrames);
    EXPECT_EQ (s.channels[0][SampleBuffer::maxFrames - 1], 0.5f);
}

TEST_F (SampleBufferAdapterTest, BadFilesLeaveTheCurrentSampleUnchanged)
{
    loadMarker();
    juce::WavAudioFormat wav;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto good = writeFile (wav, makeAudio (2, 1000, [] (int, int) { return 0.5f; }), 44100.0, 16);

    const auto readerOf = [&] (const void* data, size_t size) {
        return std::unique_ptr<juce::AudioFormatReader> (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false)));
    };

    // 4,000 copies of one byte, which no registered format recognises.
    std::string garbage (4000, '\x5a');
    juce::MemoryBlock wrongHeader (good);
    // Overwriting the first byte of the header makes the WAV reader reject the file.
    wrongHeader[0] = 'X';
    // A valid WAV with zero frames, which loading must refuse rather than store an empty sample.
    const auto zeroFrames = writeFile (wav, juce::AudioBuffer<float> (2, 0), 44100.0, 16);

    // Each of these returns false and leaves the marker: a null reader, readerOf giving no reader
    // for bytes that cannot be read, a zero-frame file, a read failing part-way, and a zero or NaN
    // rate.
    EXPECT_FALSE (adapter.loadFromReader (nullptr));
    EXPECT_FALSE (adapter.loadFromReader (readerOf (good.getData(), 20))) << "cut inside the header";
    EXPECT_FALSE (adapter.loadFromReader (readerOf (garbage.data(), garbage.size())));
    EXPECT_FALSE (adapter.loadFromReader (readerOf (wrongHeader.getData(), wrongHeader.getSize())));
    EXPECT_FALSE (adapter.loadFromReader (readerFor (wav, zeroFrames)));
    EXPECT_FALSE (adapter.loadFromReader (std::make_unique<ScriptedReader> (2, 1000, 44100.0, false, 0.5f, 400)))
        << "a read that fails part-way";
    EXPECT_FALSE (adapter.loadFromReader (std::make_unique<ScriptedReader> (2, 1000, 0.0, true, 0.5f)));
    EXPECT_FALSE (adapter.loadFromReader (std::make_unique<ScriptedReader> (2, 1000, std::nan (""), true, 0.5f)));
    expectMarker();
}

TEST_F (SampleBufferAdapterTest, WavCutInsideItsDataLoadsTheFramesPresentThenSilence)
{
    juce::WavAudioFormat wav;
    const auto whole = writeFile (wav, makeAudio (1, 1000, [] (int, int) { return 0.5f; }), 44100.0, 16);
    // 16-bit mono uses 2 bytes per frame, so dropping 1,000 bytes removes the last 500 frames
    // while the header still claims 1,000.
    const juce::MemoryBlock cut (whole.getData(), whole.getSize() - 1000); // 500 frames short

    // The load succeeds with the header's length; frames missing from the data read as 0.
    ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, cut)));
    const auto s = snapshot (store);
    ASSERT_EQ (s.length, 1000u);
    EXPECT_EQ (s.channels[0][400], 0.5f);
    EXPECT_EQ (s.channels[0][600], 0.0f);
}

TEST_F (SampleBufferAdapterTest, TruncatesTheRateAndSilencesNonFiniteFloats)
{
    // The fractional rate 44100.5 is truncated to 44100, here on the integer data path.
    ASSERT_TRUE (adapter.loadFromReader (std::make_unique<ScriptedReader> (1, 10, 44100.5, false, 0.5f)));
    EXPECT_EQ (snapshot (store).sampleRate, 44100.0);

    // NaN floats on every channel are replaced by 0.
    ASSERT_TRUE (adapter.loadFromReader (std::make_unique<ScriptedReader> (2, 10, 48000.0, true, std::numeric_limits<float>::quiet_NaN())));
    const auto s = snapshot (store);
    EXPECT_EQ (s.channels[0][3], 0.0f);
    EXPECT_EQ (s.channels[1][9], 0.0f);
}

TEST (SampleBufferAdapter, DoesNothingBeforeAStoreIsAttached)
{
    SampleBufferAdapter adapter;
    // Without a store, loading fails, cropping has no effect and export returns an empty string.
    EXPECT_FALSE (adapter.loadFromReader (std::make_unique<ScriptedReader> (1, 10, 44100.0, true, 0.5f)));
    adapter.crop (0.0f, 0.5f);
    EXPECT_EQ (adapter.exportBase64Wav(), "");
}

// ---- cropping -----------------------------------------------------------------------------------

TEST_F (SampleBufferAdapterTest, CropKeepsTheChosenStretchCountedFromTheAudibleStart)
{
    struct Case
    {
        float start, end;
        bool reversed;
        uint64_t firstFrame, length;
    };
    // Crop bounds are fractions of the length, clamped to [0, 1], and counted from the audible
    // start, which is the end when reversed. For example, 0.25 to 0.5 reversed on 1,000 frames
    // keeps frames 500 to 749; 0.9 to 3 reversed clamps to 0.9 to 1 and keeps frames 0 to 99;
    // equal bounds keep nothing.
    const Case cases[] = {
        { 0.25f, 0.75f, false, 250, 500 },
        { 0.25f, 0.5f, false, 250, 250 },
        { 0.25f, 0.5f, true, 500, 250 },
        { 0.0f, 1.0f, false, 0, 1000 },
        { 0.0f, 1.0f, true, 0, 1000 },
        { -0.5f, 2.0f, false, 0, 1000 },
        { 0.9f, 3.0f, true, 0, 100 },
        { 0.5f, 0.5f, false, 500, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << ".." << c.end << (c.reversed ? " reversed" : ""));
        // The ramp is reloaded for each case because every crop shortens it.
        loadRamp();
        store.setReversed (c.reversed);
        adapter.crop (c.start, c.end);

        const auto s = snapshot (store);
        ASSERT_EQ (s.length, c.length);
        EXPECT_EQ (s.numChannels, 1);
        EXPECT_EQ (s.sampleRate, 44100.0);
        for (uint64_t i = 0; i < c.length; ++i)
            ASSERT_FLOAT_EQ (s.channels[0][i], static_cast<float> (c.firstFrame + i) / 1000.0f) << i;
    }
}

TEST_F (SampleBufferAdapterTest, CropWithStartAfterEndOrNaNChangesNothing)
{
    loadRamp();
    // A crop with start after end, or with a NaN bound, is ignored; the ramp stays 1,000 frames
    // ending at 0.999.
    adapter.crop (0.75f, 0.25f);
    adapter.crop (std::nanf (""), 0.5f);
    adapter.crop (0.0f, std::nanf (""));
    const auto s = snapshot (store);
    ASSERT_EQ (s.length, 1000u);
    EXPECT_FLOAT_EQ (s.channels[0][999], 0.999f);
}

// ---- export -------------------------------------------------------------------------------------

TEST_F (SampleBufferAdapterTest, ExportIsA24BitWavThatAnIndependentDecoderReadsBack)
{
    // Frame 0 holds +1 and -1, the ends of the 24-bit range; the tolerance of just over one step
    // lets +1 come back as the largest positive code.
    const auto audio = makeAudio (2, 1000, [] (int c, int i) {
        if (i == 0)
            return c == 0 ? 1.0f : -1.0f;
        return 0.9f * std::sin (0.05f * static_cast<float> (i) + static_cast<float> (c));
    });
    juce::WavAudioFormat wav;
    // A 32-bit source, so the stored floats differ from audio only by float rounding before
    // export.
    ASSERT_TRUE (adapter.loadFromReader (readerFor (wav, writeFile (wav, audio, 32000.0, 32))));

    const auto text = adapter.exportBase64Wav();
    ASSERT_FALSE (text.empty());
    // One unbroken padded string: a length that is a multiple of 4, with no spaces or line breaks.
    EXPECT_EQ (text.size() % 4, 0u);
    EXPECT_EQ (text.find_first_of ("\r\n "), std::string::npos);

    // Python's own base64 and wave modules, strict about the alphabet.
    juce::TemporaryFile file (".b64");
    ASSERT_TRUE (file.getFile().replaceWithText (juce::String (text)));
    // wave reports sample width in bytes, so 3 means 24 bits. The frames are printed as
    // little-endian signed 3-byte integers, interleaved frame by frame.
    const char* script = "import base64, io, sys, wave\n"
                         "data = base64.b64decode(open(sys.argv[1]).read(), validate=True)\n"
                         "w = wave.open(io.BytesIO(data))\n"
                         "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                         "raw = w.readframes(w.getnframes())\n"
                         "print(' '.join(str(int.from_bytes(raw[i:i + 3], 'little', signed=True)) for i in range(0, len(raw), 3)))\n";
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", "-c", script, file.getFile().getFullPathName() }));
    std::istringstream out (python.readAllProcessOutput().toStdString());
    // A non-zero exit means the strict base64 decode or the WAV parse failed.
    ASSERT_EQ (python.getExitCode(), 0u);

    int channels = 0, width = 0, rate = 0, frames = 0;
    out >> channels >> width >> rate >> frames;
    EXPECT_EQ (channels, 2);
    EXPECT_EQ (width, 3);
    EXPECT_EQ (rate, 32000);
    ASSERT_EQ (frames, 1000);
    // The loops follow the interleaved order: every channel of one frame, then the next frame.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            long value = 0;
            ASSERT_TRUE (out >> value);
            // Each integer times one 24-bit step must land within about a step of the original
            // value.
            ASSERT_NEAR (value * kStep24, audio.getSample (c, i), kStep24 * 1.0001) << c << "/" << i;
        }
}

TEST_F (SampleBufferAdapterTest, ExportedEmptySampleIsAWavWithoutFramesThatLoadsAsNothing)
{
    loadRamp();
    // Cropping 0.5 to 0.5 empties the sample; the export is still a readable WAV header with zero
    // frames at 24 bits.
    adapter.crop (0.5f, 0.5f);
    const auto text = adapter.exportBase64Wav();
    const auto bytes = base64Decode (text);

    juce::WavAudioFormat wav;
    auto reader = readerFor (wav, juce::MemoryBlock (bytes.data(), bytes.size()));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 0);
    EXPECT_EQ (reader->bitsPerSample, 24u);

    loadMarker();
    // The zero-frame file is refused, so the marker stays.
    EXPECT_FALSE (adapter.loadFromReader (std::move (reader))) << "a file without frames changes nothing";
    expectMarker();
}

// ---- the sample view ----------------------------------------------------------------------------

TEST_F (SampleBufferAdapterTest, TheViewIsShownTheSampleAtOnceAndAfterEveryChangeUntilItIsCleared)
{
    loadRamp();
    RecordingView view;
    // setView registers the adapter as delegate and pushes the current sample at once: one call, 1
    // channel, 1,000 frames.
    adapter.setView (&view);
    EXPECT_EQ (view.delegate, &adapter);
    EXPECT_EQ (view.calls, 1);
    EXPECT_EQ (view.numChannels, 1u);
    EXPECT_EQ (view.length, 1000u);

    // Crops and loads through the delegate each push again, and the table passed is the store's
    // own channel array, not a copy.
    view.delegate->cropSample (0.0f, 0.5f);
    EXPECT_EQ (view.calls, 2);
    EXPECT_EQ (view.length, 500u);
    store.read ([&] (const SampleBuffer& s) { EXPECT_EQ (view.channels[0], s.channels[0]); });

    view.delegate->loadSample (std::make_unique<ScriptedReader> (2, 77, 44100.0, true, 0.5f));
    EXPECT_EQ (view.calls, 3);
    EXPECT_EQ (view.numChannels, 2u);
    EXPECT_EQ (view.length, 77u);
    EXPECT_EQ (view.channels[1][76], 0.5f);

    // A null reader fails and pushes nothing; canLoadSample rejects null and accepts a one-frame
    // reader.
    view.delegate->loadSample (nullptr);
    EXPECT_EQ (view.calls, 3);
    EXPECT_FALSE (view.delegate->canLoadSample (nullptr));
    EXPECT_TRUE (view.delegate->canLoadSample (std::make_unique<ScriptedReader> (1, 1, 44100.0, true, 0.0f)));

    // After the view is cleared, loads no longer reach it, so the count stays at 3.
    adapter.setView (nullptr);
    loadRamp();
    EXPECT_EQ (view.calls, 3);
}

// ---- the preset parser's sample and the built-in sample -----------------------------------------

TEST (DefaultSample, IsAShortSixteenBitStereoWavAt44100)
{
    juce::WavAudioFormat wav;
    // The stream reads the embedded resource in place (false, no copy), which outlives the reader.
    // The checks require 1 to 2 seconds of audio and under 1 MiB of data.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (QuillmoorResources::DefaultSample_wav, (size_t) QuillmoorResources::DefaultSample_wavSize, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_GE (reader->lengthInSamples, 44100);
    EXPECT_LE (reader->lengthInSamples, 2 * 44100);
    EXPECT_LT (QuillmoorResources::DefaultSample_wavSize, 1 << 20);
}

class QuillmoorPresetParserTest : public ::testing::Test
{
protected:
    // The parser owns its adapter; each test attaches it to the fixture's store.
    QuillmoorPresetParserTest() { parser.sampleBufferAdapter.attach (&store); }

    SampleStore store;
    QuillmoorPresetParser parser;
};

TEST_F (QuillmoorPresetParserTest, MissingOrEmptySampleDataLoadsTheBuiltInSample)
{
    for (const char* xml : { "<Parameters/>", "<Parameters sample_data=\"\"/>" })
    {
        SCOPED_TRACE (xml);
        // A distinct sample is loaded first, so the built-in one is seen replacing it.
        parser.sampleBufferAdapter.loadFromReader (std::make_unique<ScriptedReader> (1, 10, 8000.0, true, 0.5f));
        // With no sample_data attribute, or an empty one, the built-in stereo 44.1 kHz sample is
        // loaded.
        parser.readExtrasFromState (*juce::parseXML (xml));

        const auto s = snapshot (store);
        EXPECT_EQ (s.numChannels, 2);
        EXPECT_EQ (s.sampleRate, 44100.0);
        EXPECT_GE (s.length, 44100u);
        float peak = 0.0f;
        for (float v : s.channels[0])
            peak = std::max (peak, std::abs (v));
        EXPECT_GT (peak, 0.1f) << "the built-in sample is audible";
    }
}

TEST_F (QuillmoorPresetParserTest, StateCarriesTheSampleBothWays)
{
    const auto audio = makeAudio (2, 3000, [] (int c, int i) { return 0.7f * std::sin (0.01f * static_cast<float> (i * (c + 2))); });
    juce::WavAudioFormat wav;
    // 96 kHz and 32 bits, so the precision of the round trip is limited only by the 24-bit export.
    ASSERT_TRUE (parser.sampleBufferAdapter.loadFromReader (readerFor (wav, writeFile (wav, audio, 96000.0, 32))));

    juce::ValueTree state ("Parameters");
    // addExtrasToState makes sample_data the first attribute, ahead of PresetName set afterwards.
    parser.addExtrasToState (state);
    state.setProperty ("PresetName", "Default", nullptr);
    const auto xml = state.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getAttributeName (0), "sample_data");

    SampleStore otherStore;
    QuillmoorPresetParser other;
    other.sampleBufferAdapter.attach (&otherStore);
    // A second parser with its own store rebuilds the sample from the XML alone: exact channels,
    // rate and length, with values within one 24-bit step.
    other.readExtrasFromState (*xml);

    const auto s = snapshot (otherStore);
    EXPECT_EQ (s.numChannels, 2);
    EXPECT_EQ (s.sampleRate, 96000.0);
    ASSERT_EQ (s.length, 3000u);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (s.channels[(size_t) c][(size_t) i], audio.getSample (c, i), kStep24 * 1.0001);
}

TEST_F (QuillmoorPresetParserTest, CorruptSampleDataLeavesTheCurrentSample)
{
    juce::WavAudioFormat wav;
    const auto bytes = writeFile (wav, makeAudio (1, 2000, [] (int, int) { return 0.5f; }), 44100.0, 24);
    const auto text = base64Encode (bytes.getData(), bytes.getSize());

    parser.sampleBufferAdapter.loadFromReader (std::make_unique<ScriptedReader> (1, 321, 22050.0, true, 0.25f));
    for (const auto& corrupt : {
             // Each text damages either the base64 or the WAV inside it: a foreign character, a
             // cut to whole groups, or a valid encoding of just the first four bytes of a header.
             // Every one must leave the 321-frame marker.
             text.substr (0, 40) + "!" + text.substr (41),   // a stray character in the header
             text.substr (0, text.size() - 200) + "*" + text.substr (text.size() - 199), // ... in the data
             text.substr (0, text.size() / 2 / 4 * 4),       // cut in half
             text.substr (0, text.size() - 4),                // the last three bytes lost
             std::string ("not base64 at all"),
             base64Encode ("RIFF", 4) })
    {
        parser.loadSampleData (juce::String (corrupt));
        const auto s = snapshot (store);
        ASSERT_EQ (s.length, 321u) << corrupt.substr (0, 60);
        EXPECT_EQ (s.sampleRate, 22050.0);
    }

    // The intact text then loads its 2,000 frames, so each failure above came from the damage
    // alone.
    parser.loadSampleData (juce::String (text));
    EXPECT_EQ (snapshot (store).length, 2000u) << "the intact text loads";
}

// ---- changing the sample while the audio thread plays it ----------------------------------------

// Loads, crops and state restores run on two threads while a third renders; every render must
// see one whole sample: each loaded sample holds one constant, which cropping keeps. Run under
// ThreadSanitizer as well.
// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using QuillmoorPresetParserTestThreads = QuillmoorPresetParserTest;

TEST_F (QuillmoorPresetParserTestThreads, RendersSeeOneWholeSampleWhileLoadsAndCropsRepeat)
{
    juce::WavAudioFormat wav;
    std::vector<juce::MemoryBlock> files;
    std::vector<juce::String> states;
    for (int k = 1; k <= 6; ++k)
    {
        // Sample k holds k * 1000 / 32768, exact at 16 bits, with k % 2 + 1 channels and 800 +
        // 300k frames, so any two samples differ in value.
        const float value = static_cast<float> (k * 1000) / 32768.0f;
        files.push_back (writeFile (wav, makeAudio (k % 2 + 1, 800 + 300 * k, [value] (int, int) { return value; }), 44100.0, 16));
        states.push_back (juce::String (base64Encode (files.back().getData(), files.back().getSize())));
    }

    // The render thread runs until both writers have finished and at least 10 renders are done.
    std::atomic<int> writersLeft { 2 };
    std::atomic<int> tornRenders { 0 };
    std::atomic<int> renders { 0 };
    std::thread audio ([&] {
        while (writersLeft.load() > 0 || renders.load() < 10)
        {
            // enterRender hands out the sample to use until leaveRender; a mix of two samples
            // counts as torn.
            if (! holdsOneConstant (store.enterRender()))
                tornRenders.fetch_add (1);
            store.leaveRender();
            renders.fetch_add (1);
        }
    });

    std::thread fileLoads ([&] {
        for (int i = 0; i < 200; ++i)
        {
            // Loads and crops on one thread; cropping a constant sample keeps it constant.
            parser.sampleBufferAdapter.loadSample (readerFor (wav, files[(size_t) i % files.size()]));
            if (i % 3 == 0)
                parser.sampleBufferAdapter.cropSample (0.1f, 0.9f);
        }
        writersLeft.fetch_sub (1);
    });
    std::thread stateLoads ([&] {
        for (int i = 0; i < 100; ++i)
        {
            // State loads on a second thread step through the six states by 5 each time; the
            // periodic exports must never be empty while the race runs.
            parser.loadSampleData (states[(size_t) (i * 5) % states.size()]);
            if (i % 10 == 0)
            {
                EXPECT_FALSE (parser.sampleBufferAdapter.exportBase64Wav().empty());
            }
        }
        writersLeft.fetch_sub (1);
    });

    fileLoads.join();
    stateLoads.join();
    audio.join();
    EXPECT_EQ (tornRenders.load(), 0);
    // Confirms the render thread really ran during the test.
    EXPECT_GE (renders.load(), 10);
}
