// The frame codec on any stream: never a read past the input or a write past
// the capacity, and a stream that expands within a small buffer expands to the
// same bytes within the full one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/frame_codec.h"
#include "assets/frame_codec_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFu) return 0;
    // The first byte picks a small capacity for the second expansion.
    uint32_t small = size > 0 ? static_cast<uint32_t>(data[0]) * 64u : 0u;
    // A copy of exactly the input's size, so that the sanitizer sees any read past it.
    std::vector<uint8_t> input(data, data + size);
    std::vector<uint8_t> full(FrameBufferBytes, 0);
    uint32_t fullLength = 0;
    int16_t fullResult = DecodeFrameStream(input.data(), static_cast<uint32_t>(input.size()), full.data(),
                                           FrameBufferBytes, &fullLength);
    if (fullResult != 0 && fullResult != -1) __builtin_trap();
    if (fullLength > FrameBufferBytes) __builtin_trap();

    std::vector<uint8_t> part(small, 0);
    uint32_t partLength = 0;
    int16_t partResult =
        DecodeFrameStream(input.data(), static_cast<uint32_t>(input.size()), part.data(), small, &partLength);
    if (partLength > small) __builtin_trap();
    if (partResult == 0) {
        if (fullResult != 0 || fullLength != partLength) __builtin_trap();
        if (partLength > 0 && std::memcmp(part.data(), full.data(), partLength) != 0) __builtin_trap();
    }
    return 0;
}
