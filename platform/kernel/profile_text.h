// The text of a private profile file, looked up and edited in one pass over its
// bytes per call, while every untouched line keeps its bytes (see
// platform/profile.h for the format).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

class ProfileText {
public:
    explicit ProfileText(std::string bytes);

    // The whole text again, every line with its own ending.
    const std::string& Bytes() const { return m_bytes; }

    // The value of key in section (quotes removed), false when there is none.
    bool Find(const char* section, const char* key, std::string& value) const;
    // The keys of a section, or the names of all sections, each once, in file order.
    std::vector<std::string> Keys(const char* section) const;
    std::vector<std::string> Sections() const;

    // Edits; each returns false when the text would not change.
    bool Set(const char* section, const char* key, const char* value);
    bool RemoveKey(const char* section, const char* key);
    bool RemoveSection(const char* section);

    // Whether texts can be written as a section name, key or value.
    static bool ValidSection(const char* section);
    static bool ValidKey(const char* key);
    static bool ValidValue(const char* value);

private:
    enum class Kind { Blank, Comment, Section, Unclosed, Entry, Other };
    // One line as offsets into the bytes; its ending is [textEnd, end): "\n",
    // "\r\n", "\r", or nothing on a last line without one.
    struct Line {
        size_t begin{0};
        size_t textEnd{0};
        size_t end{0};
        Kind kind{Kind::Other};
        std::string_view name;   // section name or key
        std::string_view value;  // an entry's value, trimmed and unquoted
    };

    // The line that starts at begin (< the size of the bytes).
    Line LineAt(size_t begin) const;
    // Calls visit(line) for each entry of the section, in one pass, until it
    // returns true; true when it did.
    template <typename Visit>
    bool ForEachEntry(const char* section, Visit visit) const;
    std::string LineEnding() const;

    std::string m_bytes;
};

}  // namespace platform::kernel
