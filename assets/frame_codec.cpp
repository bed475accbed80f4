// The frame codec's expander: 12-bit LZW, most significant bit first, a dictionary
// that fills up to code 4094 and then stays as it is.
#include "assets/frame_codec.h"

#include <new>
#include <type_traits>

#include "win16/kernel.h"

#include "module/module_guard.h"   // last

// The state is dropped by freeing its memory, without a destructor call.
static_assert(std::is_trivially_destructible_v<FrameDecoder>);

uint16_t ReadFrameCode(FrameDecoder& decoder) {
    while (decoder.bitCount <= 24) {
        uint32_t byte = 0;
        if (decoder.inputPosition < decoder.inputLength) {
            byte = decoder.input[decoder.inputPosition];
            decoder.inputPosition += 1;
        } else if (decoder.paddingBytes < 0xFFFF) {
            decoder.paddingBytes += 1;
        }
        decoder.bitBuffer |= byte << (24 - decoder.bitCount);
        decoder.bitCount = static_cast<int16_t>(decoder.bitCount + 8);
    }
    uint16_t code = static_cast<uint16_t>(decoder.bitBuffer >> (32 - CodeBits));
    decoder.bitBuffer <<= CodeBits;
    decoder.bitCount = static_cast<int16_t>(decoder.bitCount - CodeBits);
    // The made-up zero bytes sit at the bottom of what the reader holds; once
    // fewer bits are left than they supplied, this code drew on them.
    if (static_cast<int32_t>(decoder.paddingBytes) * 8 > decoder.bitCount) decoder.inputOverrun = 1;
    return code;
}

int16_t UnwindCode(FrameDecoder& decoder, int16_t start, uint16_t code) {
    if (start < 0 || code >= TableEntries) return -1;
    int16_t position = start;
    // Every step stores one byte, so the stack bounds the walk: a chain that loops
    // on itself fails here instead of running on.
    while (code >= FirstFreeCode) {
        if (position >= static_cast<int16_t>(DecodeStackBytes)) return -1;
        decoder.decodeStack[position] = decoder.appendTable[code];
        position = static_cast<int16_t>(position + 1);
        code = decoder.prefixTable[code];
    }
    if (position >= static_cast<int16_t>(DecodeStackBytes)) return -1;
    decoder.decodeStack[position] = static_cast<uint8_t>(code);
    return position;
}

namespace {

// Copies decodeStack[top] down to decodeStack[0] to the output; 0 when that would
// pass the output's capacity (nothing is written then).
int16_t WriteString(FrameDecoder& decoder, int16_t top) {
    uint32_t length = static_cast<uint32_t>(top) + 1;
    if (decoder.outputCapacity - decoder.outputPosition < length) return 0;
    for (int16_t i = top; i >= 0; --i) {
        decoder.output[decoder.outputPosition] = decoder.decodeStack[i];
        decoder.outputPosition += 1;
    }
    return 1;
}

int16_t ExpandStream(FrameDecoder& decoder) {
    uint16_t code = ReadFrameCode(decoder);
    if (decoder.inputOverrun) return -1;
    if (decoder.outputPosition >= decoder.outputCapacity) return -1;
    // The first code is a literal in any well-formed stream; whatever it is, its
    // low byte is what goes out, as the original wrote it.
    decoder.output[decoder.outputPosition] = static_cast<uint8_t>(code);
    decoder.outputPosition += 1;
    decoder.oldCode = code;
    decoder.firstChar = static_cast<uint8_t>(code);

    for (;;) {
        uint16_t newCode = ReadFrameCode(decoder);
        if (decoder.inputOverrun) return -1;
        if (newCode == EndCode) break;
        int16_t top;
        if (newCode >= decoder.nextCode) {
            // A code not yet defined: a well-formed stream sends only the one about
            // to be defined, which is oldCode's string and its own first byte again.
            // Any higher code is decoded the same way, not refused, as the saver did.
            decoder.decodeStack[0] = decoder.firstChar;
            top = UnwindCode(decoder, 1, decoder.oldCode);
        } else {
            top = UnwindCode(decoder, 0, newCode);
        }
        if (top < 0) return -1;
        decoder.firstChar = decoder.decodeStack[top];
        if (!WriteString(decoder, top)) return -1;
        if (decoder.nextCode <= MaxCode) {
            decoder.prefixTable[decoder.nextCode] = decoder.oldCode;
            decoder.appendTable[decoder.nextCode] = decoder.firstChar;
            decoder.nextCode += 1;
        }
        decoder.oldCode = newCode;
    }
    return 0;
}

}  // namespace

int16_t DecodeFrameStream(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                          uint32_t outputCapacity, uint32_t* outputLength) {
    if (outputLength) *outputLength = 0;
    if (!input) inputLength = 0;
    if (!output) outputCapacity = 0;

    // The tables take some 23 KB: global memory for the length of one decode.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FrameDecoder));
    if (!memory) return -1;
    void* block = GlobalLock(memory);
    if (!block) {
        GlobalFree(memory);
        return -1;
    }
    FrameDecoder& decoder = *new (block) FrameDecoder{};
    decoder.input = input;
    decoder.inputLength = inputLength;
    decoder.output = output;
    decoder.outputCapacity = outputCapacity;

    int16_t result = ExpandStream(decoder);
    if (outputLength) *outputLength = decoder.outputPosition;
    GlobalUnlock(memory);
    GlobalFree(memory);
    return result;
}
