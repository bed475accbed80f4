// The LZW coding of a GIF image's pixels: 8-bit colour indices into the image
// data of the file (the minimum code size byte, sub-blocks of up to 255 bytes and
// the empty block that ends them). The coding depends only on the pixels, so
// images coded on different threads give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

// What is done with a full string table: keep it to the end, keep it while it
// codes as well as it did until it filled, or replace it at once.
enum class ClearPolicy : uint8_t { Never, WhenWorse, WhenFull };

// Appends the image data of `count` pixels to out; returns whether the string
// table filled (when the policy decides anything).
bool EncodeGifImage(const uint8_t* pixels, size_t count, ClearPolicy policy, std::vector<uint8_t>& out);

}  // namespace record
