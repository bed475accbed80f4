// The text of a private profile file as lines that can be looked up and edited
// while every untouched line keeps its bytes (see platform/profile.h for the format).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::kernel {

class ProfileText {
public:
    explicit ProfileText(const std::string& bytes);

    // The whole text again, every line with its own ending.
    std::string Bytes() const;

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
    struct Line {
        std::string text;     // without the line ending
        std::string ending;   // "\n", "\r\n", or "" on a last line without one
        Kind kind{Kind::Other};
        std::string name;     // section name or key
        std::string value;    // an entry's value, trimmed and unquoted
    };

    static Line Classify(std::string text, std::string ending, bool first);
    // Indexes of the lines an edit or lookup works on.
    std::vector<size_t> EntryLines(const char* section, const char* key) const;
    std::vector<size_t> SectionHeaders(const char* section) const;
    size_t SectionEnd(size_t header) const;   // one past the section's last line
    std::string LineEnding() const;

    std::vector<Line> m_lines;
};

}  // namespace platform::kernel
