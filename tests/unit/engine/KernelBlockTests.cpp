/*
 * Checks the engine's block-level helpers one object at a time, each built on its own and fed
 * constant buffers: forEachSubBlock cutting a frame count into pieces, Gain reading decibels from
 * a constant or a per-sample buffer, DryWet mixing with two laws, PeakMeter holding a level for a
 * window, and ParameterBufferList handing voices copies of shared parameter buffers. The last
 * group checks the order the list needs each sub-block: set the length, point each entry at the
 * host's buffer with setShared, then clearCopied before any voice asks. After that, voices ask
 * with getBuffer when they write and readBuffer when they only read.
 */
#include "dsp/Gain.h"
#include "engine/ParameterBufferList.h"
#include "engine/SubBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

// The cases fix the split: a run is cut into pieces of at most 4096 frames, numbered from 0.
// Inside a piece, a length that is not a power of two gives a leading power of two and then the
// rest. For 300 that is 256 and 44, both in piece 0. For 10000 it is 4096 in piece 0 and 4096 in
// piece 1. The remaining 1808 then goes to piece 2 as 1024 and 784.
TEST (SubBlocks, SegmentsSplitIntoPowersOfTwoAndPiecesOfAtMost4096)
{
    using Piece = std::tuple<size_t, size_t, int>; // offset, length, piece
    struct Case
    {
        size_t frames;
        std::vector<Piece> expected;
    };
    const Case cases[] = {
        { 1, { { 0, 1, 0 } } },
        { 256, { { 0, 256, 0 } } },
        { 300, { { 0, 256, 0 }, { 256, 44, 0 } } },
        { 4096, { { 0, 4096, 0 } } },
        { 10000, { { 0, 4096, 0 }, { 4096, 4096, 1 }, { 8192, 1024, 2 }, { 9216, 784, 2 } } },
    };

    for (const auto& c : cases)
    {
        std::vector<Piece> got;
        // Only offset, length and piece index are recorded; the callback's trailing bool is
        // ignored here.
        forEachSubBlock (c.frames, [&] (size_t o, size_t l, int piece, bool) { got.emplace_back (o, l, piece); });
        EXPECT_EQ (got, c.expected) << c.frames << " frames";
    }
}

TEST (Gain, DecibelsAsConstantOrBuffer)
{
    Gain gain;
    std::vector<float> x (8, 0.5f);
    GainParameters p;
    // -6.0206 dB is 20 * log10 (0.5), so each 0.5 input becomes 0.5 * 0.5 = 0.25.
    p.gain.setConstant (-6.0206f);
    gain.process (x.data(), 8, p);
    EXPECT_NEAR (x[0], 0.25f, 1e-5f);

    std::vector<float> db { 0.0f, -6.0206f, 6.0206f, -120.0f };
    std::vector<float> y (4, 1.0f);
    // From here the gain is read per sample in dB: 0 gives 1, -6.02 gives 0.5, +6.02 gives 2 and
    // -120 gives 10^-6.
    p.gain.setBuffer (db.data());
    gain.process (y.data(), 4, p);
    EXPECT_NEAR (y[0], 1.0f, 1e-6f);
    EXPECT_NEAR (y[1], 0.5f, 1e-5f);
    EXPECT_NEAR (y[2], 2.0f, 1e-4f);
    EXPECT_NEAR (y[3], 1e-6f, 1e-9f);
}

TEST (DryWet, MixLaws)
{
    struct Case
    {
        bool crossfade;
        float mix;
        float expected; // dry 1, wet 10
    };
    // With dry 1 and wet 10, the crossfade law keeps both at full weight at 50, which gives 11. At
    // 25 the dry stays full while the wet weighs 0.5^1.5, about 0.354, giving about 4.54. Mixes
    // below 0 or above 100 read as 0 or 100. The plain law at 50 gives 0.5 * 1 + 0.5 * 10 = 5.5.
    const Case cases[] = {
        { true, 0.0f, 1.0f },
        { true, 100.0f, 10.0f },
        { true, 50.0f, 11.0f },
        { true, -20.0f, 1.0f },
        { true, 250.0f, 10.0f },
        { true, 25.0f, 1.0f + 10.0f * std::pow (0.5f, 1.5f) },
        { false, 50.0f, 5.5f },
    };
    for (const auto& c : cases)
    {
        TandroDSP::DryWet mixer;
        mixer.crossfade = c.crossfade;
        std::vector<float> dry (4, 1.0f), wet (4, 10.0f), mix (4, c.mix);
        // Output goes into the dry buffer, so the mix runs in place over one of its inputs; only
        // the last sample is checked.
        mixer.process (dry.data(), wet.data(), dry.data(), 4, mix.data());
        EXPECT_NEAR (dry[3], c.expected, 1e-4f) << "crossfade " << c.crossfade << " mix " << c.mix;
    }
}

// A moving mix is applied per sample, a still one once for the block, with the same laws; out may be
// either input.
TEST (DryWet, MovingAndStillMixesFollowTheSameLaws)
{
    const float half = std::pow (0.5f, 1.5f);
    const std::vector<float> moving { 0.0f, 25.0f, 50.0f, 75.0f, 100.0f };
    // 75 mirrors 25: the wet stays at full weight and the dry drops to 0.5^1.5.
    const std::vector<float> expected { 1.0f, 1.0f + 10.0f * half, 11.0f, half + 10.0f, 10.0f };

    TandroDSP::DryWet mixer;
    std::vector<float> dry (5, 1.0f), wet (5, 10.0f);
    // Here each sample gets its own mix value and the result overwrites the wet input.
    mixer.process (dry.data(), wet.data(), wet.data(), 5, moving.data());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (wet[i], expected[i], 1e-4f) << "moving mix " << moving[i];

    for (size_t k = 0; k < 5; ++k)
    {
        // A block-long constant mix takes the still path; it must give the same value the moving
        // path gave for that mix.
        const std::vector<float> still (5, moving[k]);
        std::vector<float> d (5, 1.0f), w (5, 10.0f);
        mixer.process (d.data(), w.data(), w.data(), 5, still.data());
        EXPECT_NEAR (w[4], expected[k], 1e-4f) << "still mix " << moving[k] << ", into wet";
        std::vector<float> d2 (5, 1.0f), w2 (5, 10.0f);
        mixer.process (d2.data(), w2.data(), d2.data(), 5, still.data());
        // The comparison is exact, so the two output targets must produce bit-identical results.
        EXPECT_EQ (d2, w) << "into dry, the same as into wet";
    }
}

// A full-scale click reads 100 on this meter. It stays after 64 + 1023 = 1087 measured frames and
// is gone after one more frame.
TEST (PeakMeter, HoldsAClickForOneWindowThenReadsTheFloor)
{
    PeakMeter meter;
    std::vector<float> click (64, 0.0f);
    click[0] = 1.0f;
    meter.measure (click.data(), 64, 0);
    EXPECT_NEAR (meter.getLevel (0), 100.0f, 1e-4f);

    std::vector<float> silence (1023, 0.0f);
    meter.measure (silence.data(), silence.size(), 0);
    EXPECT_NEAR (meter.getLevel (0), 100.0f, 1e-4f) << "the click is still inside the window";

    meter.measure (silence.data(), 1, 0);
    // With offsetLevels on, silence reads 0.
    EXPECT_EQ (meter.getLevel (0), 0.0f);

    meter.offsetLevels = false;
    meter.measure (silence.data(), 8, 0);
    // With offsetLevels off, the same silence reads -120.
    EXPECT_NEAR (meter.getLevel (0), -120.0f, 1e-3f);
    // Only channel 0 was given to measure, so channel 1 keeps its starting 0.
    EXPECT_EQ (meter.getLevel (1), 0.0f) << "channels are measured apart";
}

TEST (ParameterBufferList, VoiceCopiesAreMadeOncePerSubBlock)
{
    // Each entry pairs a parameter with a flag. Parameter 3 gets a copy per voice; parameter 1,
    // flagged false, gets a single copy that every voice shares.
    ParameterBufferList list ({ { 3, true }, { 1, false } });
    std::vector<float> shared (16, 2.0f);
    list.setSubBlockLength (16);
    list.setShared (3, shared.data());
    list.clearCopied (3);

    float* v13 = list.getBuffer (13, 3);
    EXPECT_NE (v13, shared.data());
    EXPECT_EQ (list.getBuffer (14, 3), list.getBuffer (0, 3)) << "voices past the copies share copy 0";

    // The copy was filled from the shared value 2, so it now holds 2 + 5 = 7.
    v13[0] += 5.0f; // a voice modulates its own copy
    EXPECT_EQ (list.getBuffer (13, 3)[0], 7.0f) << "a second request keeps the modulation";
    EXPECT_EQ (shared[0], 2.0f);

    // clearCopied forgets the copies, so the next getBuffer refills from the shared buffer.
    list.clearCopied (3);
    EXPECT_EQ (list.getBuffer (13, 3)[0], 2.0f) << "a new sub-block starts from the shared values";

    EXPECT_EQ (list.getBuffer (0, 1), list.getBuffer (7, 1)) << "a shared entry has one copy";
    // Parameter 2 is neither listed nor given a buffer by setShared, so nothing is returned.
    EXPECT_EQ (list.getBuffer (0, 2), nullptr) << "an entry without a ramp has no buffer";
    std::vector<float> direct (16, 1.0f);
    list.setShared (0, direct.data());
    EXPECT_EQ (list.getBuffer (5, 0), direct.data()) << "unlisted parameters read the ramp's buffer itself";
}

TEST (ParameterBufferList, ReadingVoicesShareTheHostBufferUntilTheyWrite)
{
    ParameterBufferList list ({ { 3, true } });
    std::vector<float> shared (16, 2.0f);
    list.setSubBlockLength (16);
    list.setShared (3, shared.data());
    list.clearCopied (3);

    // readBuffer hands back the host's buffer itself until this voice has asked for a writable
    // copy.
    EXPECT_EQ (list.readBuffer (4, 3), shared.data()) << "a voice that only reads copies nothing";
    float* own = list.getBuffer (4, 3);
    own[0] = 9.0f;
    // The switch comes from the getBuffer call itself, not from any check of what was written.
    EXPECT_EQ (list.readBuffer (4, 3), own) << "once it writes, the voice reads its modulated copy";
    EXPECT_EQ (list.readBuffer (5, 3), shared.data());
    EXPECT_EQ (shared[0], 2.0f);

    list.clearCopied (3);
    EXPECT_EQ (list.readBuffer (4, 3), shared.data()) << "a new sub-block reads the host's values again";
    EXPECT_EQ (list.getBuffer (4, 3)[0], 2.0f);
}

// The table has kPool + 1 per-voice parameters (ids 0 to kPool) against a pool of
// poolBuffersPerVoice * 2 copies, so one voice can use up the whole pool.
TEST (ParameterBufferList, CopiesComeFromAPoolThatRefusesRatherThanAliasesAndRefillsEverySubBlock)
{
    constexpr size_t kVoices = 2;
    constexpr size_t kPool = ParameterBufferList::poolBuffersPerVoice * kVoices;
    std::vector<BufferedParameter> table;
    for (size_t p = 0; p <= kPool; ++p)
        table.push_back ({ (int) p, true });
    ParameterBufferList list (table, kVoices);
    std::vector<std::vector<float>> shared;
    for (size_t p = 0; p <= kPool; ++p)
        shared.emplace_back (16, (float) p);
    list.setSubBlockLength (16);

    // Three sub-blocks alternate the writing voice 0, 1, 0; each must again get a full pool after
    // clearCopied.
    for (int subBlock = 0; subBlock < 3; ++subBlock)
    {
        for (size_t p = 0; p <= kPool; ++p)
        {
            list.setShared (p, shared[p].data());
            list.clearCopied (p);
        }

        // One voice writes as many parameters as the pool holds; each copy starts from its own
        // parameter's values and keeps what the voice writes into it.
        const size_t voice = (size_t) subBlock % kVoices;
        std::vector<float*> copies;
        for (size_t p = 0; p < kPool; ++p)
        {
            float* copy = list.getBuffer (voice, p);
            ASSERT_NE (copy, nullptr) << "sub-block " << subBlock << ", parameter " << p;
            EXPECT_EQ (copy[0], (float) p);
            copy[0] += 100.0f;
            copies.push_back (copy);
        }
        for (size_t p = 0; p < kPool; ++p)
        {
            EXPECT_EQ (list.readBuffer (voice, p), copies[p]);
            EXPECT_EQ (copies[p][0], (float) p + 100.0f) << "no two parameters share a copy";
        }
        // The pool is spent by the first voice, so the other voice's write request for one more
        // parameter gets nullptr.
        EXPECT_EQ (list.getBuffer (1 - voice, kPool), nullptr) << "a writer past the pool is refused, never aliased";
        EXPECT_EQ (list.readBuffer (1 - voice, 0), shared[0].data());
        // The +100 went only into copies; the host's buffers keep their values.
        EXPECT_EQ (shared[3][0], 3.0f);
    }
}
