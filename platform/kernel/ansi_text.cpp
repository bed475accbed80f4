// Texts in the ANSI character set, Windows-1252: lengths, comparisons, copies
// and the case mapping of its letters.
#include <cstring>

#include "kernel/kernel_internal.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

// The case pairs of Windows-1252. Beyond a..z: š/Š (9A/8A), œ/Œ (9C/8C),
// ž/Ž (9E/8E), ÿ/Ÿ (FF/9F), and E0..FE/C0..DE except ÷/× (F7/D7). ß (DF) and
// µ (B5) have no single-character capital and stay as they are.
constexpr unsigned char UpperOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

constexpr unsigned char LowerOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

int16_t Sign(int difference) { return static_cast<int16_t>(difference < 0 ? -1 : difference > 0 ? 1 : 0); }

// Texts compare by character code (unsigned); the case-blind comparison first
// maps both characters to upper case.
int16_t Compare(LPCSTR a, LPCSTR b, bool foldCase) {
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = foldCase ? UpperOf(*p) : *p;
        unsigned char y = foldCase ? UpperOf(*q) : *q;
        if (x != y || x == 0) return Sign(static_cast<int>(x) - static_cast<int>(y));
    }
}

}  // namespace

bool EqualNoCase(const char* a, const char* b) { return Compare(a, b, true) == 0; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperOf(static_cast<unsigned char>(a[i])) != UpperOf(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(UpperOf(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace platform::kernel

int16_t lstrlen(LPCSTR text) {
    if (text == nullptr) return 0;
    size_t length = std::strlen(text);
    return static_cast<int16_t>(length > 0x7FFF ? 0x7FFF : length);
}

int16_t lstrcmp(LPCSTR a, LPCSTR b) { return platform::kernel::Compare(a, b, false); }
int16_t lstrcmpi(LPCSTR a, LPCSTR b) { return platform::kernel::Compare(a, b, true); }

LPSTR lstrcpy(LPSTR to, LPCSTR from) {
    if (to == nullptr) return nullptr;
    if (from == nullptr) from = "";
    std::memmove(to, from, std::strlen(from) + 1);
    return to;
}

LPSTR lstrcat(LPSTR to, LPCSTR from) {
    if (to == nullptr) return nullptr;
    if (from == nullptr) return to;
    std::memmove(to + std::strlen(to), from, std::strlen(from) + 1);
    return to;
}

// As on the 16-bit platform, a "pointer" whose high word is zero carries a single
// character in its low byte, and the mapped character comes back the same way.
LPSTR AnsiUpper(LPSTR text) {
    if (IS_INTRESOURCE(text)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(platform::kernel::UpperOf(c)));
    }
    for (char* p = text; *p; ++p) *p = AnsiUpperChar(*p);
    return text;
}

LPSTR AnsiLower(LPSTR text) {
    if (IS_INTRESOURCE(text)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(platform::kernel::LowerOf(c)));
    }
    for (char* p = text; *p; ++p) *p = AnsiLowerChar(*p);
    return text;
}

char AnsiUpperChar(char c) { return static_cast<char>(platform::kernel::UpperOf(static_cast<unsigned char>(c))); }

char AnsiLowerChar(char c) { return static_cast<char>(platform::kernel::LowerOf(static_cast<unsigned char>(c))); }
