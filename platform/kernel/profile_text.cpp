// Parsing and editing the text of a private profile file. Every lookup and edit
// is one pass over the lines, so the cost of a call grows with the file's size
// and never with the square of a section's length.
#include "kernel/profile_text.h"

#include <cstring>
#include <unordered_set>

#include "kernel/kernel_internal.h"

namespace platform::kernel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool Quoted(std::string_view text) { return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front(); }

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A name as stored in the file against a (trimmed) name the caller gave; a
// stored name holding a NUL byte matches nothing.
bool SameName(std::string_view stored, std::string_view wanted) {
    return !HasNul(stored) && EqualNoCase(stored, wanted);
}

// Names seen so far, each once whatever its case.
class NameSet {
public:
    bool Add(std::string_view name) { return m_names.insert(FoldCase(name)).second; }

private:
    std::unordered_set<std::string> m_names;
};

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// Appends the line(s) [from, to) of bytes to kept after lines were removed
// between them. A kept line ending in a lone CR followed by one starting with a
// line feed would read as one CR LF ending and lose a line: that line then
// takes the ending of the last line removed before the chunk (LF or CR LF).
void AppendAfterRemoval(std::string& kept, const std::string& bytes, size_t from, size_t to,
                        std::string_view removedEnding) {
    if (from < to && bytes[from] == '\n' && !kept.empty() && kept.back() == '\r') {
        kept.pop_back();
        kept.append(removedEnding);
    }
    kept.append(bytes, from, to - from);
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {}

ProfileText::Line ProfileText::LineAt(size_t begin) const {
    Line line;
    line.begin = begin;
    const size_t size = m_bytes.size();
    size_t i = begin;
    while (i < size && m_bytes[i] != '\n' && m_bytes[i] != '\r') ++i;
    line.textEnd = i;
    if (i < size)
        line.end = m_bytes[i] == '\r' && i + 1 < size && m_bytes[i + 1] == '\n' ? i + 2 : i + 1;
    else
        line.end = size;

    std::string_view text(m_bytes.data() + begin, line.textEnd - begin);
    size_t start = 0;
    if (begin == 0 && text.substr(0, 3) == ByteOrderMark) start = 3;
    while (start < text.size() && IsBlank(text[start])) ++start;
    if (start == text.size()) {
        line.kind = Kind::Blank;
    } else if (text[start] == ';') {
        line.kind = Kind::Comment;
    } else if (text[start] == '[') {
        size_t close = text.find(']', start + 1);
        if (close == std::string_view::npos) {
            line.kind = Kind::Unclosed;
        } else {
            line.kind = Kind::Section;
            line.name = Trim(text.substr(start + 1, close - start - 1));
        }
    } else {
        size_t equals = text.find('=', start);
        std::string_view key =
            equals == std::string_view::npos ? std::string_view() : Trim(text.substr(start, equals - start));
        if (key.empty()) {
            line.kind = Kind::Other;
        } else {
            line.kind = Kind::Entry;
            line.name = key;
            std::string_view value = Trim(text.substr(equals + 1));
            if (Quoted(value)) value = value.substr(1, value.size() - 2);
            line.value = value;
        }
    }
    return line;
}

template <typename Visit>
bool ProfileText::ForEachEntry(const char* section, Visit visit) const {
    const std::string_view wantedSection = Trim(section);
    bool inSection = false;
    for (size_t pos = 0; pos < m_bytes.size();) {
        Line line = LineAt(pos);
        pos = line.end;
        if (line.kind == Kind::Section || line.kind == Kind::Unclosed)
            inSection = line.kind == Kind::Section && SameName(line.name, wantedSection);
        else if (inSection && line.kind == Kind::Entry && visit(line))
            return true;
    }
    return false;
}

bool ProfileText::Find(const char* section, const char* key, std::string& value) const {
    const std::string_view wantedKey = Trim(key);
    return ForEachEntry(section, [&](const Line& line) {
        if (!SameName(line.name, wantedKey)) return false;
        value.assign(line.value.substr(0, line.value.find('\0')));
        return true;
    });
}

std::vector<std::string> ProfileText::Keys(const char* section) const {
    std::vector<std::string> keys;
    NameSet seen;
    ForEachEntry(section, [&](const Line& line) {
        if (!HasNul(line.name) && seen.Add(line.name)) keys.emplace_back(line.name);
        return false;
    });
    return keys;
}

std::vector<std::string> ProfileText::Sections() const {
    std::vector<std::string> sections;
    NameSet seen;
    for (size_t pos = 0; pos < m_bytes.size();) {
        Line line = LineAt(pos);
        pos = line.end;
        if (line.kind == Kind::Section && !HasNul(line.name) && seen.Add(line.name)) sections.emplace_back(line.name);
    }
    return sections;
}

std::string ProfileText::LineEnding() const {
    if (m_bytes.empty()) return "\n";
    Line first = LineAt(0);
    if (first.end == first.textEnd) return "\n";
    return m_bytes.substr(first.textEnd, first.end - first.textEnd);
}

bool ProfileText::ValidSection(const char* section) {
    return section != nullptr && !HasLineBreak(section) && std::strchr(section, ']') == nullptr;
}

bool ProfileText::ValidKey(const char* key) {
    if (key == nullptr || HasLineBreak(key) || std::strchr(key, '=') != nullptr) return false;
    std::string_view trimmed = Trim(key);
    return !trimmed.empty() && trimmed[0] != '[' && trimmed[0] != ';';
}

bool ProfileText::ValidValue(const char* value) { return value != nullptr && !HasLineBreak(value); }

bool ProfileText::Set(const char* section, const char* key, const char* value) {
    std::string text = value;
    // Quotes keep the blanks at the ends of a value, and a value that is itself
    // wholly quoted, from being taken off when it is read back.
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || Quoted(text))) text = '"' + text + '"';
    const std::string_view wantedSection = Trim(section);
    const std::string_view wantedKey = Trim(key);
    const std::string entry = std::string(wantedKey) + "=" + text;
    const std::string ending = LineEnding();

    // One pass: the key's first entry in any of the section's parts, else the
    // last non-blank line of the section's first part.
    bool inSection = false;
    bool inFirstPart = false;
    bool haveSection = false;
    Line after;
    Line last;
    for (size_t pos = 0; pos < m_bytes.size();) {
        Line line = LineAt(pos);
        pos = line.end;
        last = line;
        if (line.kind == Kind::Section || line.kind == Kind::Unclosed) {
            inSection = line.kind == Kind::Section && SameName(line.name, wantedSection);
            inFirstPart = inSection && !haveSection;
            if (inFirstPart) {
                haveSection = true;
                after = line;
            }
            continue;
        }
        if (inSection && line.kind == Kind::Entry && SameName(line.name, wantedKey)) {
            std::string_view old(m_bytes.data() + line.begin, line.textEnd - line.begin);
            if (old == entry) return false;
            m_bytes.replace(line.begin, line.textEnd - line.begin, entry);
            return true;
        }
        if (inFirstPart && line.kind != Kind::Blank) after = line;
    }

    if (haveSection) {
        std::string insert = after.end == after.textEnd ? ending : std::string();
        insert += entry;
        // A lone CR before a line feed would join the two into one CR LF ending,
        // and the line after would be lost.
        insert += ending == "\r" && after.end < m_bytes.size() && m_bytes[after.end] == '\n' ? "\r\n" : ending;
        m_bytes.insert(after.end, insert);
        return true;
    }

    std::string tail;
    if (!m_bytes.empty()) {
        if (last.end == last.textEnd) tail += ending;
        if (last.kind != Kind::Blank) tail += ending;
    }
    tail += "[" + std::string(wantedSection) + "]" + ending + entry + ending;
    m_bytes += tail;
    return true;
}

bool ProfileText::RemoveKey(const char* section, const char* key) {
    const std::string_view wantedSection = Trim(section);
    const std::string_view wantedKey = Trim(key);
    std::string kept;
    bool removed = false;
    bool inSection = false;
    std::string_view removedEnding;
    for (size_t pos = 0; pos < m_bytes.size();) {
        Line line = LineAt(pos);
        pos = line.end;
        if (line.kind == Kind::Section || line.kind == Kind::Unclosed)
            inSection = line.kind == Kind::Section && SameName(line.name, wantedSection);
        if (inSection && line.kind == Kind::Entry && SameName(line.name, wantedKey)) {
            if (!removed) kept.assign(m_bytes, 0, line.begin);
            removed = true;
            removedEnding = std::string_view(m_bytes).substr(line.textEnd, line.end - line.textEnd);
            continue;
        }
        if (removed) AppendAfterRemoval(kept, m_bytes, line.begin, line.end, removedEnding);
        removedEnding = {};
    }
    if (removed) m_bytes = std::move(kept);
    return removed;
}

bool ProfileText::RemoveSection(const char* section) {
    const std::string_view wantedSection = Trim(section);
    std::string kept;
    bool removed = false;
    bool removing = false;
    // Blank lines not yet copied: those right before a removed section go with
    // it when it ends the file, so that adding and removing a section at the end
    // leaves the file as it was.
    size_t blankStart = std::string::npos;
    size_t heldBlankStart = std::string::npos, heldBlankEnd = 0;
    std::string_view removedEnding;
    auto copy = [&](size_t from, size_t to) {
        AppendAfterRemoval(kept, m_bytes, from, to, removedEnding);
        removedEnding = {};
    };
    for (size_t pos = 0; pos < m_bytes.size();) {
        Line line = LineAt(pos);
        pos = line.end;
        const bool header = line.kind == Kind::Section || line.kind == Kind::Unclosed;
        if (header && line.kind == Kind::Section && SameName(line.name, wantedSection)) {
            if (!removing) {
                heldBlankStart = blankStart == std::string::npos ? line.begin : blankStart;
                heldBlankEnd = line.begin;
            }
            blankStart = std::string::npos;
            removing = removed = true;
            removedEnding = std::string_view(m_bytes).substr(line.textEnd, line.end - line.textEnd);
            continue;
        }
        if (header && removing) {
            // The blank lines before the section stay, and the section's lines go.
            std::string_view sectionEnding = removedEnding;
            removedEnding = {};
            copy(heldBlankStart, heldBlankEnd);
            removedEnding = sectionEnding;
            removing = false;
        }
        if (removing) {
            removedEnding = std::string_view(m_bytes).substr(line.textEnd, line.end - line.textEnd);
            continue;
        }
        if (line.kind == Kind::Blank) {
            if (blankStart == std::string::npos) blankStart = line.begin;
            continue;
        }
        if (blankStart != std::string::npos) copy(blankStart, line.begin);
        blankStart = std::string::npos;
        copy(line.begin, line.end);
    }
    if (!removing && blankStart != std::string::npos) copy(blankStart, m_bytes.size());
    if (removed) m_bytes = std::move(kept);
    return removed;
}

}  // namespace platform::kernel
