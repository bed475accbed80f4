// Constants of the frame streams and frame files, shared by the module's decoder
// (assets/frame_codec) and loader and by the frame packer (tools/frametool), so
// that the two sides can never disagree on the format.
#pragma once

#include <cstdint>

// ---- The compressed stream ------------------------------------------------------
// A plain sequence of 12-bit codes packed most significant bit first, two codes in
// every three bytes; no header, no clear code; it ends at EndCode.
inline constexpr int16_t CodeBits = 12;
inline constexpr uint16_t FirstFreeCode = 256;  // codes below are literal bytes
inline constexpr uint16_t MaxCode = 4094;       // last code that can be defined
inline constexpr uint16_t EndCode = 4095;
// The tables are indexed directly by code; only 256 to 4094 are ever defined, the
// rest of the room is the original's generous sizing, kept.
inline constexpr uint16_t TableEntries = 5021;
// Code 4094 stands for at most 3840 bytes, so a well-formed stream never needs more
// than that; only a damaged one (a looping chain) reaches the end of the stack.
inline constexpr uint16_t DecodeStackBytes = 8000;
inline constexpr uint16_t LongestString = MaxCode - FirstFreeCode + 2;  // 3840
// The code reader takes in the two bytes behind the byte that holds the end code's
// last bit; the packer writes that many zero bytes after the end code, as the
// stored frames have a few bytes behind it.
inline constexpr uint16_t StreamPaddingBytes = 2;

// ---- The expanded frame file ------------------------------------------------------
// Every frame expands into a buffer of this many bytes; the largest frame file
// (the T-Rex, 72678 bytes) fits with room to spare.
inline constexpr uint32_t FrameBufferBytes = 81920;
inline constexpr uint16_t FileHeaderBytes = 14;  // BITMAPFILEHEADER
inline constexpr uint16_t InfoHeaderBytes = 40;  // BITMAPINFOHEADER
// Byte offsets in the frame file, integers little-endian.
inline constexpr uint16_t OffsetBfType = 0;
inline constexpr uint16_t OffsetBfSize = 2;
inline constexpr uint16_t OffsetBfOffBits = 10;
inline constexpr uint16_t OffsetBiSize = 14;
inline constexpr uint16_t OffsetBiWidth = 18;
inline constexpr uint16_t OffsetBiHeight = 22;
inline constexpr uint16_t OffsetBiBitCount = 28;
inline constexpr uint16_t OffsetBiCompression = 30;
inline constexpr uint16_t OffsetBiClrUsed = 46;
inline constexpr uint16_t OffsetColorTable = FileHeaderBytes + InfoHeaderBytes;

// Entries of a frame's colour table: the low 16 bits of biClrUsed when that is
// nonzero, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, and 0 for any other depth.
constexpr uint16_t ColorTableEntries(uint32_t clrUsed, uint16_t bitCount) {
    if (clrUsed != 0) return static_cast<uint16_t>(clrUsed & 0xFFFF);
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}
