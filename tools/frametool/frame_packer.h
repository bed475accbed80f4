// The frame packer: the 12-bit LZW compressor that writes the streams the
// module's frame codec expands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace frametool {

// Compresses length bytes (at least one) into a stream of 12-bit codes, most
// significant bit first: one new code is defined for every code written after the
// first, none after 4094, the dictionary is never cleared, the end code closes the
// stream, and StreamPaddingBytes zero bytes follow it. Same input, same bytes.
// An empty input gives an empty result: a stream always starts with a literal.
std::vector<uint8_t> PackFrameStream(const uint8_t* data, size_t length);

// How many codes PackFrameStream writes for the data, the end code included.
size_t CountFrameCodes(const uint8_t* data, size_t length);

}  // namespace frametool
