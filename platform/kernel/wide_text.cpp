// UTF-8 and UTF-16 both ways.
#include "platform/wide_text.h"

#include "platform/windows1252.h"

namespace platform {
namespace {

// Converts text between UTF-8 and UTF-16 by way of single code points. Input that does not decode
// becomes U+FFFD and the conversion goes on, so neither direction reports a failure. Utf8FromUtf16
// joins or replaces surrogates before it calls AppendUtf8, so none is ever encoded as UTF-8.
constexpr char32_t Replacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string Utf16FromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        uint32_t c = 0;
        if (!DecodeUtf8Character(text.data(), text.size(), position, c)) {
            c = Replacement;
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // found.
            ++position;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives the pair D83D
            // DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf8FromUtf16(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        char32_t c = text[k];
        // A high surrogate at the end, or before anything but a low one, is replaced alone; the
        // next unit is then read on its own.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[k + 1] - 0xDC00);
            ++k;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace platform
