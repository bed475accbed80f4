// Parsing and editing the text of a private profile file line by line.
#include "kernel/profile_text.h"

#include <cstring>

#include "kernel/kernel_internal.h"

namespace platform::kernel {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool Quoted(const std::string& text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

// A name as stored in the file against a name the caller gave; a stored name
// holding a NUL byte matches nothing.
bool SameName(const std::string& stored, const char* wanted) {
    if (stored.find('\0') != std::string::npos) return false;
    return EqualNoCase(stored.c_str(), Trim(wanted).c_str());
}

bool HasLineBreak(const char* text) {
    return std::strpbrk(text, "\r\n") != nullptr;
}

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

ProfileText::ProfileText(const std::string& bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t newline = bytes.find('\n', start);
        std::string text, ending;
        if (newline == std::string::npos) {
            text = bytes.substr(start);
            start = bytes.size();
        } else {
            size_t end = newline;
            if (end > start && bytes[end - 1] == '\r') --end;
            text = bytes.substr(start, end - start);
            ending = bytes.substr(end, newline + 1 - end);
            start = newline + 1;
        }
        m_lines.push_back(Classify(std::move(text), std::move(ending), m_lines.empty()));
    }
}

ProfileText::Line ProfileText::Classify(std::string text, std::string ending, bool first) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    size_t begin = 0;
    if (first && line.text.compare(0, 3, ByteOrderMark) == 0) begin = 3;
    while (begin < line.text.size() && IsBlank(line.text[begin])) ++begin;
    if (begin == line.text.size()) {
        line.kind = Kind::Blank;
    } else if (line.text[begin] == ';') {
        line.kind = Kind::Comment;
    } else if (line.text[begin] == '[') {
        size_t close = line.text.find(']', begin + 1);
        if (close == std::string::npos) {
            line.kind = Kind::Unclosed;
        } else {
            line.kind = Kind::Section;
            line.name = Trim(line.text.substr(begin + 1, close - begin - 1));
        }
    } else {
        size_t equals = line.text.find('=', begin);
        std::string key = equals == std::string::npos ? std::string() : Trim(line.text.substr(begin, equals - begin));
        if (key.empty()) {
            line.kind = Kind::Other;
        } else {
            line.kind = Kind::Entry;
            line.name = std::move(key);
            std::string value = Trim(line.text.substr(equals + 1));
            if (Quoted(value)) value = value.substr(1, value.size() - 2);
            line.value = std::move(value);
        }
    }
    return line;
}

std::string ProfileText::Bytes() const {
    std::string bytes;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

std::vector<size_t> ProfileText::SectionHeaders(const char* section) const {
    std::vector<size_t> headers;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && SameName(m_lines[i].name, section)) headers.push_back(i);
    return headers;
}

size_t ProfileText::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section && m_lines[i].kind != Kind::Unclosed) ++i;
    return i;
}

std::vector<size_t> ProfileText::EntryLines(const char* section, const char* key) const {
    std::vector<size_t> lines;
    for (size_t header : SectionHeaders(section))
        for (size_t i = header + 1; i < SectionEnd(header); ++i)
            if (m_lines[i].kind == Kind::Entry && SameName(m_lines[i].name, key)) lines.push_back(i);
    return lines;
}

bool ProfileText::Find(const char* section, const char* key, std::string& value) const {
    std::vector<size_t> lines = EntryLines(section, key);
    if (lines.empty()) return false;
    const std::string& stored = m_lines[lines.front()].value;
    value = stored.substr(0, stored.find('\0'));
    return true;
}

std::vector<std::string> ProfileText::Keys(const char* section) const {
    std::vector<std::string> keys;
    for (size_t header : SectionHeaders(section)) {
        for (size_t i = header + 1; i < SectionEnd(header); ++i) {
            const Line& line = m_lines[i];
            if (line.kind != Kind::Entry || line.name.find('\0') != std::string::npos) continue;
            bool seen = false;
            for (const std::string& key : keys) seen = seen || EqualNoCase(key.c_str(), line.name.c_str());
            if (!seen) keys.push_back(line.name);
        }
    }
    return keys;
}

std::vector<std::string> ProfileText::Sections() const {
    std::vector<std::string> sections;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Section || line.name.find('\0') != std::string::npos) continue;
        bool seen = false;
        for (const std::string& name : sections) seen = seen || EqualNoCase(name.c_str(), line.name.c_str());
        if (!seen) sections.push_back(line.name);
    }
    return sections;
}

std::string ProfileText::LineEnding() const {
    for (const Line& line : m_lines)
        if (!line.ending.empty()) return line.ending;
    return "\n";
}

bool ProfileText::ValidSection(const char* section) {
    return section != nullptr && !HasLineBreak(section) && std::strchr(section, ']') == nullptr;
}

bool ProfileText::ValidKey(const char* key) {
    if (key == nullptr || HasLineBreak(key) || std::strchr(key, '=') != nullptr) return false;
    std::string trimmed = Trim(key);
    return !trimmed.empty() && trimmed[0] != '[' && trimmed[0] != ';';
}

bool ProfileText::ValidValue(const char* value) {
    return value != nullptr && !HasLineBreak(value);
}

bool ProfileText::Set(const char* section, const char* key, const char* value) {
    std::string text = value;
    // Quotes keep the blanks at the ends of a value, and a value that is itself
    // wholly quoted, from being taken off when it is read back.
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || Quoted(text))) text = '"' + text + '"';
    std::string entry = Trim(key) + "=" + text;
    std::string ending = LineEnding();

    std::vector<size_t> lines = EntryLines(section, key);
    if (!lines.empty()) {
        Line& line = m_lines[lines.front()];
        if (line.text == entry) return false;
        line = Classify(entry, line.ending, false);
        return true;
    }

    std::vector<size_t> headers = SectionHeaders(section);
    if (!headers.empty()) {
        size_t after = headers.front();
        for (size_t i = after + 1; i < SectionEnd(headers.front()); ++i)
            if (m_lines[i].kind != Kind::Blank) after = i;
        if (m_lines[after].ending.empty()) m_lines[after].ending = ending;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(after + 1), Classify(entry, ending, false));
        return true;
    }

    if (!m_lines.empty()) {
        if (m_lines.back().ending.empty()) m_lines.back().ending = ending;
        if (m_lines.back().kind != Kind::Blank) m_lines.push_back(Classify("", ending, false));
    }
    m_lines.push_back(Classify("[" + Trim(section) + "]", ending, m_lines.empty()));
    m_lines.push_back(Classify(entry, ending, false));
    return true;
}

bool ProfileText::RemoveKey(const char* section, const char* key) {
    std::vector<size_t> lines = EntryLines(section, key);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return !lines.empty();
}

bool ProfileText::RemoveSection(const char* section) {
    std::vector<size_t> headers = SectionHeaders(section);
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        size_t begin = *it;
        size_t end = SectionEnd(begin);
        // A section that ends the file takes the blank lines before it along, so
        // that adding and removing it leaves the file as it was.
        if (end == m_lines.size())
            while (begin > 0 && m_lines[begin - 1].kind == Kind::Blank) --begin;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(begin),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return !headers.empty();
}

}  // namespace platform::kernel
