// The profile text reader and writer on any file and any edit. Oracles: the
// text gives back its bytes unchanged; after an edit every line it did not touch
// is still there, in order and byte for byte; what was set reads back, and what
// was removed is gone.
//
// Input: one byte choosing the edit, then the section, key and value, each
// ended by a NUL byte, then the file's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/profile_text.h"

namespace {

using platform::kernel::ProfileText;

// Lines with their endings (LF, CR or CR LF), as the reader splits them.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t i = start;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        if (i < bytes.size()) i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.push_back(bytes.substr(start, i - start));
        start = i;
    }
    return lines;
}

// The lines' texts without their endings.
std::vector<std::string> Texts(const std::string& bytes) {
    std::vector<std::string> texts;
    for (std::string line : Lines(bytes)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        texts.push_back(line);
    }
    return texts;
}

// Whether the texts of part's lines are those of whole's, some left out, in
// order (a removal only drops lines; a kept line may take a removed line's ending).
bool LinesAreASubsequence(const std::string& part, const std::string& whole) {
    std::vector<std::string> a = Texts(part), b = Texts(whole);
    size_t j = 0;
    for (const std::string& text : a) {
        while (j < b.size() && b[j] != text) ++j;
        if (j == b.size()) return false;
        ++j;
    }
    return true;
}

// A set that replaced an entry keeps the number of lines and every other text;
// one that added an entry keeps every old text, in order, among more lines.
bool SetKeptLineTexts(const std::string& before, const std::string& after, bool replaced) {
    std::vector<std::string> a = Texts(before), b = Texts(after);
    if (replaced) {
        if (a.size() != b.size()) return false;
        int differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        return differing <= 1;
    }
    return b.size() > a.size() && LinesAreASubsequence(before, after);
}

// A set changes at most the text of one line (the entry) and adds text at one
// place: what the old bytes lose between the common start and end holds no line break.
bool SetKeptOtherLines(const std::string& before, const std::string& after) {
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    std::string lost = before.substr(prefix, before.size() - prefix - suffix);
    return lost.find_first_of("\r\n") == std::string::npos;
}

std::string Take(const uint8_t*& data, size_t& size) {
    std::string text;
    while (size > 0 && *data != 0) {
        text += static_cast<char>(*data++);
        --size;
    }
    if (size > 0) {
        ++data;
        --size;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t op = *data++;
    --size;
    const std::string section = Take(data, size);
    const std::string key = Take(data, size);
    const std::string value = Take(data, size);
    const std::string file(reinterpret_cast<const char*>(data), size);

    ProfileText text(file);
    if (text.Bytes() != file) __builtin_trap();
    std::string found;
    bool had = text.Find(section.c_str(), key.c_str(), found);
    text.Keys(section.c_str());
    text.Sections();

    switch (op % 3) {
    case 0:
        if (!ProfileText::ValidSection(section.c_str()) || !ProfileText::ValidKey(key.c_str()) ||
            !ProfileText::ValidValue(value.c_str()))
            return 0;
        text.Set(section.c_str(), key.c_str(), value.c_str());
        if (!SetKeptOtherLines(file, text.Bytes())) __builtin_trap();
        if (!SetKeptLineTexts(file, text.Bytes(), had)) __builtin_trap();
        if (!text.Find(section.c_str(), key.c_str(), found) || found != value) __builtin_trap();
        break;
    case 1:
        if (text.RemoveKey(section.c_str(), key.c_str()) != had) __builtin_trap();
        if (!LinesAreASubsequence(text.Bytes(), file)) __builtin_trap();
        if (had && Lines(text.Bytes()).size() >= Lines(file).size()) __builtin_trap();
        if (text.Find(section.c_str(), key.c_str(), found)) __builtin_trap();
        break;
    default:
        text.RemoveSection(section.c_str());
        if (!LinesAreASubsequence(text.Bytes(), file)) __builtin_trap();
        if (!text.Keys(section.c_str()).empty()) __builtin_trap();
        break;
    }
    // The edited text reads as it was written.
    ProfileText again(text.Bytes());
    if (again.Bytes() != text.Bytes()) __builtin_trap();
    return 0;
}
