// The LZW coding of a GIF image's pixels: 8-bit colour indices into the image
// data of the file (the minimum code size byte, sub-blocks of up to 255 bytes and
// the empty block that ends them). The coding depends only on the pixels, so
// images coded on different threads give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

// Appends the image data of `count` pixels to out. Pixel i may be coded as
// alternatives[i] instead (an unchanged pixel as the transparent index), where
// that makes a longer string; null or `pixels`: each pixel as it is.
void EncodeGifImage(const uint8_t* pixels, const uint8_t* alternatives, size_t count, std::vector<uint8_t>& out);

}  // namespace record
