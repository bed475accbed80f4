// The frame codec: expands one 12-bit LZW stream, a frame resource, into the
// bytes of the frame file. It knows nothing of BMP files; the loader reads the
// sizes out of what it produces.
#pragma once

#include <cstdint>

#include "assets/frame_codec_format.h"

// The decoder's state. It lives for exactly one DecodeFrameStream call, which
// sets it up cleared and drops it before returning.
struct FrameDecoder {
    // Code e (256 to 4094) stands for the string of prefixTable[e] followed by
    // appendTable[e]; strings exist only as these chains.
    uint16_t prefixTable[TableEntries]{};
    uint8_t appendTable[TableEntries]{};
    // One string is assembled here back to front, then copied out reversed.
    uint8_t decodeStack[DecodeStackBytes]{};
    // The fast path's view of the same dictionary: while every code of the
    // stream has been defined or is the one about to be, code e's string is
    // already in the output, stringLength[e] bytes from stringStart[e].
    // Only entries below nextCode are read, so these need no clearing.
    uint32_t stringStart[TableEntries];
    uint16_t stringLength[TableEntries];
    uint16_t nextCode{FirstFreeCode};
    uint16_t oldCode{0};
    uint8_t firstChar{0};
    // The code reader: valid bits sit at the top of bitBuffer.
    uint32_t bitBuffer{0};
    int16_t bitCount{0};
    // Input: next byte to read; bytes beyond the end read as 0 and are counted in
    // paddingBytes, and a code that draws on them sets inputOverrun.
    const uint8_t* input{nullptr};
    uint32_t inputLength{0};
    uint32_t inputPosition{0};
    uint16_t paddingBytes{0};
    int16_t inputOverrun{0};
    // Output: one flat buffer; positions run past 64 KiB without any break.
    uint8_t* output{nullptr};
    uint32_t outputCapacity{0};
    uint32_t outputPosition{0};
};

// Expands the stream of inputLength bytes into output, from its start. Returns 0
// when the stream was expanded up to its end code, -1 when there is no memory for
// the decoder, a string outgrows the decode stack, the output would pass
// outputCapacity, or the input ends before the end code (the two bytes the reader
// takes in behind the end code may be missing). Nothing is ever read past the
// input or written past the capacity. When outputLength is given it receives the
// number of bytes written (also on failure).
int16_t DecodeFrameStream(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                          uint32_t* outputLength = nullptr);

// The same expansion with every string unwound through the prefix and append
// tables, as the format defines it: the reference that DecodeFrameStream (which
// copies strings it has already written) must match in result, output and
// length for every input.
int16_t DecodeFrameStreamByChains(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                                  uint32_t* outputLength = nullptr);

// The next code of the stream, 0 to 4095.
uint16_t ReadFrameCode(FrameDecoder& decoder);

// Stores the string of code into decodeStack from position start upwards, last
// byte first; returns the position of its first byte, or -1 when it does not fit.
int16_t UnwindCode(FrameDecoder& decoder, int16_t start, uint16_t code);
