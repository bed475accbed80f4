// The frame codec's expander: 12-bit LZW, most significant bit first, a dictionary
// that fills up to code 4094 and then stays as it is.
#include "assets/frame_codec.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "win16/kernel.h"

#include "module/module_guard.h"  // last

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

// Reads the first code and writes its low byte; false on failure.
bool StartStream(FrameDecoder& decoder) {
    uint16_t code = ReadFrameCode(decoder);
    if (decoder.inputOverrun) return false;
    if (decoder.outputPosition >= decoder.outputCapacity) return false;
    // The first code is a literal in any well-formed stream; whatever it is, its
    // low byte is what goes out, as the original wrote it.
    decoder.output[decoder.outputPosition] = static_cast<uint8_t>(code);
    decoder.outputPosition += 1;
    decoder.oldCode = code;
    decoder.firstChar = static_cast<uint8_t>(code);
    return true;
}

// The rest of the stream, every string unwound through the tables.
int16_t ExpandByChains(FrameDecoder& decoder) {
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

// Code number k of the stream (from 0), which must lie wholly inside the input.
inline uint16_t CodeAt(const uint8_t* input, uint32_t k) {
    uint32_t at = k + (k >> 1);  // 12 bits a code: byte 1.5 k
    if (k & 1) return static_cast<uint16_t>(((input[at] & 0x0F) << 8) | input[at + 1]);
    return static_cast<uint16_t>((input[at] << 4) | (input[at + 1] >> 4));
}

// The rest of the stream while it stays well formed: each code's string is a
// copy of output already written (a dictionary string is the previous string
// and the first byte of the one after it, and those lie side by side in the
// output), so nothing is unwound. The prefix and append tables are kept as
// well; at the first code beyond the one about to be defined, whose chain may
// run through codes never defined, the reader is set back to that code and the
// table walk takes over, so every stream expands exactly as by the chains. A
// string here is at most 3840 bytes, well within the decode stack; the input
// and output bounds are checked as the table walk checks them, in its order.
int16_t ExpandByCopies(FrameDecoder& decoder) {
    const uint8_t* input = decoder.input;
    uint8_t* output = decoder.output;
    const uint32_t capacity = decoder.outputCapacity;
    // Code k lies inside the input when its last bit does: 12 (k + 1) <= 8 length.
    const uint32_t codesInInput = static_cast<uint32_t>((static_cast<uint64_t>(decoder.inputLength) * 8) / CodeBits);
    uint32_t position = decoder.outputPosition;
    uint32_t oldStart = position - 1;  // the previous string, as written
    uint32_t oldLength = 1;
    uint16_t oldCode = decoder.oldCode;
    uint16_t nextCode = decoder.nextCode;
    int16_t result = 0;
    for (uint32_t k = 1;; ++k) {
        if (k >= codesInInput) {
            result = -1;
            break;
        }
        uint16_t code = CodeAt(input, k);
        if (code == EndCode) break;
        uint32_t length;
        if (code < FirstFreeCode) {
            if (position >= capacity) {
                result = -1;
                break;
            }
            output[position] = static_cast<uint8_t>(code);
            length = 1;
        } else if (code < nextCode) {
            length = decoder.stringLength[code];
            if (capacity - position < length) {
                result = -1;
                break;
            }
            std::memcpy(output + position, output + decoder.stringStart[code], length);
        } else if (code == nextCode) {
            // The code about to be defined: the previous string and its first byte.
            length = oldLength + 1;
            if (capacity - position < length) {
                result = -1;
                break;
            }
            std::memcpy(output + position, output + oldStart, oldLength);
            output[position + oldLength] = output[oldStart];
        } else {
            decoder.outputPosition = position;
            decoder.oldCode = oldCode;
            decoder.firstChar = output[oldStart];
            decoder.nextCode = nextCode;
            // The reader as it stands after code k - 1.
            decoder.bitBuffer = 0;
            decoder.bitCount = 0;
            decoder.inputPosition = 0;
            decoder.paddingBytes = 0;
            for (uint32_t i = 0; i < k; ++i) ReadFrameCode(decoder);
            return ExpandByChains(decoder);
        }
        if (nextCode <= MaxCode) {
            decoder.prefixTable[nextCode] = oldCode;
            decoder.appendTable[nextCode] = output[position];
            decoder.stringStart[nextCode] = oldStart;
            decoder.stringLength[nextCode] = static_cast<uint16_t>(oldLength + 1);
            nextCode += 1;
        }
        oldCode = code;
        oldStart = position;
        oldLength = length;
        position += length;
    }
    decoder.outputPosition = position;
    return result;
}

// Sets the decoder up in global memory for one expansion and drops it after.
template <typename Expand>
int16_t Decode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
               uint32_t* outputLength, Expand expand) {
    if (outputLength) *outputLength = 0;
    if (!input) inputLength = 0;
    if (!output) outputCapacity = 0;

    // The tables take some 50 KB: global memory for the length of one decode.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FrameDecoder));
    if (!memory) return -1;
    void* block = GlobalLock(memory);
    if (!block) {
        GlobalFree(memory);
        return -1;
    }
    // Default-initialised: the fast path's tables are left as the zero-filled
    // block has them (it reads only entries that it has written).
    FrameDecoder& decoder = *new (block) FrameDecoder;
    decoder.input = input;
    decoder.inputLength = inputLength;
    decoder.output = output;
    decoder.outputCapacity = outputCapacity;

    int16_t result = StartStream(decoder) ? expand(decoder) : -1;
    if (outputLength) *outputLength = decoder.outputPosition;
    GlobalUnlock(memory);
    GlobalFree(memory);
    return result;
}

}  // namespace

int16_t DecodeFrameStream(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                          uint32_t* outputLength) {
    return Decode(input, inputLength, output, outputCapacity, outputLength, [](FrameDecoder& decoder) {
        // A first code above the literals has no string in the output to copy.
        return decoder.oldCode < FirstFreeCode ? ExpandByCopies(decoder) : ExpandByChains(decoder);
    });
}

int16_t DecodeFrameStreamByChains(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                                  uint32_t* outputLength) {
    return Decode(input, inputLength, output, outputCapacity, outputLength, ExpandByChains);
}
