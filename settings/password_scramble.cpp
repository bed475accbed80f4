// The password scramble.
#include "settings/password_scramble.h"

#include <array>

#include "win16/kernel.h"
#include "module/module_guard.h"

namespace {

struct ByteRange {
    BYTE first;
    BYTE last;
};

// The values a step may produce, as ranges, and the three refused inside them:
// "=" and the brackets, which mean something in a settings file.
constexpr ByteRange acceptableRanges[] = {{0x21, 0x7E}, {0x91, 0x92}, {0xA0, 0xFF}};
constexpr BYTE refusedInRanges[] = {'=', '[', ']'};

constexpr std::array<bool, 256> BuildAcceptableTable() {
    std::array<bool, 256> table{};
    for (const ByteRange& range : acceptableRanges)
        for (int value = range.first; value <= range.last; ++value) table[value] = true;
    for (BYTE value : refusedInRanges) table[value] = false;
    return table;
}

constexpr std::array<bool, 256> acceptableTable = BuildAcceptableTable();

constexpr int CountAcceptable() {
    int count = 0;
    for (bool acceptable : acceptableTable) count += acceptable ? 1 : 0;
    return count;
}
static_assert(CountAcceptable() == AcceptableByteCount);

BYTE ByteAt(LPCSTR text, int16_t i) { return static_cast<BYTE>(text[i]); }

}  // namespace

BOOL IsAcceptableByte(BYTE value) { return acceptableTable[value] ? TRUE : FALSE; }

BOOL MixByte(BYTE& working, UINT operand) {
    const BYTE mixed = static_cast<BYTE>(working ^ (operand & 0xFF));
    if (!IsAcceptableByte(mixed)) return FALSE;  // the next step starts again from the unchanged byte
    working = mixed;
    return TRUE;
}

void ScrambleInPlace(LPSTR text) {
    const int16_t n = lstrlen(text);
    if (n == 0) return;
    const UINT length = static_cast<UINT>(n);

    // Forward pass: each position mixes with the neighbour already rewritten.
    for (int16_t i = 0; i < n; ++i) {
        BYTE w = ByteAt(text, i);
        MixByte(w, length);
        if (i == 0) {
            MixByte(w, EndOperand);
        } else {
            MixByte(w, static_cast<UINT>(i));
            MixByte(w, ByteAt(text, static_cast<int16_t>(i - 1)));
        }
        text[i] = static_cast<char>(w);
    }
    // A one-character text gets the forward pass only.
    if (n == 1) return;

    // Backward pass, mixing with the right-hand neighbour rewritten in this pass.
    // At position 0 the position operand is 0 and leaves the byte as it is.
    for (int16_t i = static_cast<int16_t>(n - 1); i >= 0; --i) {
        BYTE w = ByteAt(text, i);
        MixByte(w, length);
        if (i == n - 1) {
            MixByte(w, EndOperand);
        } else {
            MixByte(w, static_cast<UINT>(i));
            MixByte(w, ByteAt(text, static_cast<int16_t>(i + 1)));
        }
        text[i] = static_cast<char>(w);
    }
}

void ScramblePassword(LPSTR text) {
    AnsiUpper(text);
    ScrambleInPlace(text);
}
