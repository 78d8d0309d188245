#pragma once

#include "dsp/ProcessBlock.h"

#include <cstddef>

// How the kernel cuts a segment into sub-blocks: pieces of at most kMaxBlockSamples frames, each
// rendered as the largest power of two not above its length and, when that leaves a rest, the rest.
// fn (offset, length, pieceIndex, firstOfPiece) is called for every sub-block in order.
template <typename Fn>
void forEachSubBlock (size_t numFrames, Fn&& fn)
{
    int piece = 0;
    for (size_t start = 0; start < numFrames; start += kMaxBlockSamples, ++piece)
    {
        const size_t n = numFrames - start < kMaxBlockSamples ? numFrames - start : kMaxBlockSamples;
        size_t h = 1;
        while (h * 2 <= n)
            h *= 2;
        fn (start, h, piece, true);
        if (h < n)
            fn (start + h, n - h, piece, false);
    }
}
