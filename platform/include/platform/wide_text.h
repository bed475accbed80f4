// UTF-8 and UTF-16, for the wide-character calls of a Windows build (paths,
// the environment, window titles) and their tests.
#pragma once

#include <string>

namespace platform {

// The UTF-16 form of UTF-8 text; a malformed byte becomes U+FFFD.
std::u16string Utf16FromUtf8(const std::string& text);
// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

}  // namespace platform
