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

// As EncodeGifImage, in the way of treating a full table that codes the
// pixels smallest (coded once up to where the table fills, then each way on
// from there); returns the bytes appended.
size_t EncodeGifImageSmallest(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out);

// As EncodeGifImage, where pixel i may also be coded as alternatives[i] (an
// unchanged pixel as the transparent index): each string is the longest the
// pixels can be coded as.
bool EncodeGifImageChoosing(const uint8_t* pixels, const uint8_t* alternatives, size_t count, ClearPolicy policy,
                            std::vector<uint8_t>& out);

// Appends `data`, image data that EncodeGifImage made, with each index i
// replaced by labels[i] (256 of them) and coded from a minimum code size of
// `codeSize`, which every new label used must fit: the same strings, renumbered.
// False, with part of it appended, when the data is not well-formed.
bool RelabelGifImage(const uint8_t* data, size_t size, const uint8_t* labels, int codeSize, std::vector<uint8_t>& out);

}  // namespace record
