// Module definition files: the module's name, description, executable type,
// segment attributes, heap and stack sizes, and its exports.
//
//   NAME TARVO
//   DESCRIPTION 'SCRNSAVE :Tarvolin'
//   EXETYPE WINDOWS 3.10
//   EXPORTS
//       SCREENSAVERPROC @1
//
// A ';' starts a comment. Keywords ignore case; names keep theirs.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "preprocessor.h"
#include "rc.h"

namespace rc {

namespace {

// Turns the text of a module definition file into a ModuleDefinitionFile. DefParser scans tokens
// on demand, and Run hands each statement keyword to the method that reads its arguments and fills
// in the result. Statements have no terminator, so a list or an optional argument ends where Peek
// shows the next keyword; the peeked token stays stored until Next hands it out. Faults leave the
// parser as a ScriptError, which ParseModuleDefinitionText turns into an error string and a false
// result. By then out may already hold the statements read before the fault.
struct DefToken {
    enum Kind { End, Word, Quoted, Equals, At } kind = End;
    std::string text;
    int line = 0;
};

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The words that end the statement before them. Unsupported ones belong here too: Run can then
// name them in its error, and Exports does not take them for exported names.
constexpr const char* Statements[] = {"NAME",    "LIBRARY",  "DESCRIPTION", "EXETYPE",   "PROTMODE",
                                      "CODE",    "DATA",     "HEAPSIZE",    "STACKSIZE", "EXPORTS",
                                      "IMPORTS", "SEGMENTS", "STUB",        "REALMODE",  "OLD"};
// A subset of Statements. A word added here also needs a branch in Run, or it would be accepted
// and ignored.
constexpr const char* Supported[] = {"NAME", "DESCRIPTION", "EXETYPE",   "PROTMODE", "CODE",
                                     "DATA", "HEAPSIZE",    "STACKSIZE", "EXPORTS"};
constexpr const char* CodeAttributes[] = {"PRELOAD",     "LOADONCALL",     "MOVEABLE",    "MOVABLE",    "FIXED",
                                          "DISCARDABLE", "NONDISCARDABLE", "SHARED",      "NONSHARED",  "PURE",
                                          "IMPURE",      "EXECUTEONLY",    "EXECUTEREAD", "CONFORMING", "NONCONFORMING",
                                          "IOPL",        "NOIOPL"};
constexpr const char* DataAttributes[] = {
    "PRELOAD",   "LOADONCALL", "MOVEABLE", "MOVABLE",  "FIXED",    "DISCARDABLE", "NONDISCARDABLE", "SHARED",
    "NONSHARED", "NONE",       "SINGLE",   "MULTIPLE", "READONLY", "READWRITE",   "IOPL",           "NOIOPL"};
// May follow the module name; NameStatement reads past them and stores nothing.
constexpr const char* AppTypes[] = {"WINDOWAPI", "WINDOWCOMPAT", "NOTWINDOWCOMPAT"};
constexpr const char* ExportFlags[] = {"RESIDENTNAME", "NODATA", "NONAME"};

// Only word is converted to upper case, so the entries of a list must be written in capitals. The
// array reference lets N be deduced from the list.
template <size_t N>
bool OneOf(const std::string& word, const char* const (&list)[N]) {
    std::string upper = Upper(word);
    return std::any_of(std::begin(list), std::end(list), [&](const char* item) { return upper == item; });
}

class DefParser {
public:
    DefParser(const std::string& text, const std::string& path, ModuleDefinitionFile& out)
        : m_text(text), m_path(path), m_out(out) {}

    void Run() {
        // Holds keywords in upper case, so "name" and "NAME" count as the same statement given
        // twice.
        std::set<std::string> seen;
        for (;;) {
            DefToken t = Next();
            if (t.kind == DefToken::End) break;
            // Tokens that a statement did not consume end up here as well: after "HEAPSIZE 1024
            // 2048" the 2048 is reported as an unknown keyword.
            if (t.kind != DefToken::Word || !OneOf(t.text, Statements)) {
                Fail(m_path, t.line, "unknown keyword '" + t.text + "'");
            }
            std::string keyword = Upper(t.text);
            if (!OneOf(keyword, Supported)) Fail(m_path, t.line, keyword + " is not supported");
            if (!seen.insert(keyword).second) Fail(m_path, t.line, keyword + " given twice");
            if (keyword == "NAME")
                NameStatement(t);
            else if (keyword == "DESCRIPTION")
                m_out.description = QuotedArgument(t, keyword);
            else if (keyword == "EXETYPE")
                ExeType(t);
            else if (keyword == "PROTMODE")
                m_out.protectedMode = true;
            else if (keyword == "CODE")
                m_out.code = Attributes(t, CodeAttributes);
            else if (keyword == "DATA")
                m_out.data = Attributes(t, DataAttributes);
            else if (keyword == "HEAPSIZE")
                m_out.heapSize = Size(t);
            else if (keyword == "STACKSIZE")
                m_out.stackSize = Size(t);
            else if (keyword == "EXPORTS")
                Exports();
        }
        if (m_out.name.empty()) Fail(m_path, 0, "NAME is missing");
    }

private:
    DefToken Scan() {
        DefToken t;
        // Repeats because a comment may be followed by more blanks and comments. The comment loop
        // stops before the newline, so the whitespace loop is the one place that counts lines.
        for (;;) {
            while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
                if (m_text[m_pos] == '\n') ++m_line;
                ++m_pos;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ';') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
                continue;
            }
            break;
        }
        // Taken after the skipping, so that it is the line on which the token starts.
        t.line = m_line;
        // A fresh token has kind End. m_pos stays at the end of the text, so further calls give
        // End again.
        if (m_pos >= m_text.size()) return t;
        char c = m_text[m_pos];
        if (c == '=' || c == '@') {
            t.kind = c == '=' ? DefToken::Equals : DefToken::At;
            t.text = std::string(1, c);
            ++m_pos;
            return t;
        }
        if (c == '\'' || c == '"') {
            // A doubled quote inside stands for one.
            t.kind = DefToken::Quoted;
            ++m_pos;
            for (;;) {
                // A string may not cross a line end, which is why m_line needs no update in this
                // loop.
                if (m_pos >= m_text.size() || m_text[m_pos] == '\n') Fail(m_path, t.line, "unterminated string");
                // Only the kind of quote that opened the string can close it: "it's" in double
                // quotes needs no doubling.
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        t.text += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                t.text += m_text[m_pos++];
            }
            return t;
        }
        t.kind = DefToken::Word;
        // Stops at a separator even without blanks, so FOO=BAR@1 gives five tokens. The first
        // character is never a blank, separator, quote or semicolon at this point, so a Word has
        // at least one character; Exports relies on that when it looks at text[0].
        while (m_pos < m_text.size()) {
            char w = m_text[m_pos];
            if (std::isspace(static_cast<unsigned char>(w)) || w == '=' || w == '@' || w == ';' || w == '\'' ||
                w == '"') {
                break;
            }
            t.text += w;
            ++m_pos;
        }
        return t;
    }
    DefToken Next() {
        if (m_havePeek) {
            m_havePeek = false;
            return m_peek;
        }
        return Scan();
    }
    // The reference is to m_peek, which the next scan through Peek overwrites; a token that must
    // last is copied with Next.
    const DefToken& Peek() {
        if (!m_havePeek) {
            m_peek = Scan();
            m_havePeek = true;
        }
        return m_peek;
    }
    // Looks at the kind as well as the text: a quoted "DATA" is not a keyword and does not end a
    // list.
    bool PeekStatementOrEnd() {
        const DefToken& t = Peek();
        return t.kind == DefToken::End || (t.kind == DefToken::Word && OneOf(t.text, Statements));
    }

    void NameStatement(const DefToken& at) {
        // Without the keyword test, "NAME EXPORTS" would define a module called EXPORTS and lose
        // the export section.
        if (PeekStatementOrEnd() || Peek().kind != DefToken::Word) Fail(m_path, at.line, "NAME needs a module name");
        DefToken name = Next();
        m_out.name = name.text;
        if (Peek().kind == DefToken::Word && OneOf(Peek().text, AppTypes)) Next();
    }

    std::string QuotedArgument(const DefToken& at, const std::string& keyword) {
        DefToken t = Next();
        if (t.kind != DefToken::Quoted) Fail(m_path, at.line, keyword + " expects a quoted text");
        return t.text;
    }

    void ExeType(const DefToken& at) {
        DefToken type = Next();
        if (type.kind != DefToken::Word || Upper(type.text) != "WINDOWS") {
            Fail(m_path, at.line, "EXETYPE must be WINDOWS");
        }
        m_out.exeType = "WINDOWS";
        // The version is optional. When it is absent the token stays peeked for Run, and
        // expectedVersion keeps the value it had.
        if (PeekStatementOrEnd() || Peek().kind != DefToken::Word) return;
        DefToken version = Next();
        // "3.10" and "3.1" both mean version 3.10 (0x030A): the minor part is hundredths.
        const std::string& v = version.text;
        size_t dot = v.find('.');
        // Without a dot, substr takes the whole text: "4" has major 4 and minor 0, giving 0x0400.
        std::string major = v.substr(0, dot);
        std::string minor = dot == std::string::npos ? "0" : v.substr(dot + 1);
        auto digits = [](const std::string& s) {
            return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
        };
        // The digit tests come first, so std::stoi is not given text it would throw on, and two
        // digits at most cannot overflow it. "3.1.0" fails because its minor part, "1.0", holds a
        // dot.
        if (!digits(major) || !digits(minor) || major.size() > 2 || minor.size() > 2 || std::stoi(major) > 255) {
            Fail(m_path, version.line, "bad Windows version '" + v + "'");
        }
        // A single digit counts tenths: "3.5" becomes 50 and gives 0x0332, while "3.05" becomes 5
        // and gives 0x0305.
        int minorValue = std::stoi(minor) * (minor.size() == 1 ? 10 : 1);
        m_out.expectedVersion = static_cast<uint16_t>((std::stoi(major) << 8) | minorValue);
    }

    template <size_t N>
    std::string Attributes(const DefToken& at, const char* const (&allowed)[N]) {
        // Collects the words in capitals with one blank between them: "moveable Discardable"
        // becomes "MOVEABLE DISCARDABLE". The list may run over several lines, and a statement
        // without attributes gives an empty string.
        std::string out;
        while (!PeekStatementOrEnd()) {
            DefToken t = Next();
            if (t.kind != DefToken::Word || !OneOf(t.text, allowed)) {
                Fail(m_path, t.line, "unknown attribute '" + t.text + "' in " + Upper(at.text));
            }
            if (!out.empty()) out += ' ';
            out += Upper(t.text);
        }
        return out;
    }

    // Reads decimal or 0x hexadecimal. limit must not exceed 65535, or the final cast would drop
    // bits.
    uint16_t Number(const DefToken& t, const std::string& what, uint32_t limit) {
        const std::string& s = t.text;
        uint64_t value = 0;
        size_t i = 0;
        int base = 10;
        // A bare "0x" is too short for this test and then fails as decimal at the x. A leading
        // zero alone does not change the base: 010 is 10.
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            i = 2;
        }
        if (t.kind != DefToken::Word || i >= s.size()) Fail(m_path, t.line, "bad number '" + s + "' for " + what);
        for (; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            // For a hexadecimal f this is 'f' - 'a' + 10, or 15; -1 marks a character that is no
            // digit in this base.
            int digit = std::isdigit(c) ? c - '0' : (base == 16 && std::isxdigit(c)) ? std::tolower(c) - 'a' + 10 : -1;
            if (digit < 0) Fail(m_path, t.line, "bad number '" + s + "' for " + what);
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            // Checked after each digit, so value cannot overflow however long the text is. With
            // limit 65535, the input 65536 grows from 6553 to 65536 at its fifth digit and fails.
            if (value > limit) Fail(m_path, t.line, what + " " + s + " is larger than " + std::to_string(limit));
        }
        return static_cast<uint16_t>(value);
    }

    uint16_t Size(const DefToken& at) {
        DefToken t = Next();
        // The end of the file gets its own message, since an End token has no text for Number to
        // quote.
        if (t.kind == DefToken::End) Fail(m_path, at.line, Upper(at.text) + " needs a size");
        return Number(t, Upper(at.text), UINT16_MAX);
    }

    // EXPORTS entries: NAME [=INTERNAL] [@ORDINAL] [RESIDENTNAME] [NODATA] [WORDS]
    void Exports() {
        // Names go in as upper case, so exports that differ only in case are duplicates.
        std::set<std::string> names;
        std::set<uint16_t> ordinals;
        while (!PeekStatementOrEnd()) {
            DefToken name = Next();
            if (name.kind != DefToken::Word)
                Fail(m_path, name.line, "expected an exported name, found '" + name.text + "'");
            ExportDefinition entry;
            entry.name = name.text;
            // Without an "=INTERNAL" part the two names are the same.
            entry.internalName = name.text;
            entry.line = name.line;
            if (Peek().kind == DefToken::Equals) {
                Next();
                DefToken internal = Next();
                if (internal.kind != DefToken::Word) Fail(m_path, name.line, "expected a name after '='");
                entry.internalName = internal.text;
            }
            if (Peek().kind == DefToken::At) {
                Next();
                DefToken ordinal = Next();
                entry.ordinal = Number(ordinal, "ordinal", UINT16_MAX);
                // Zero stands for "no ordinal given" in the duplicate test below, so it cannot be
                // a real one.
                if (entry.ordinal == 0) Fail(m_path, ordinal.line, "ordinal 0 is not allowed");
            }
            // Flags and the count of parameter words are read and not stored. They must stand on
            // the line of the name: entries have no separator, so a RESIDENTNAME on the next line
            // starts a new export.
            while (!PeekStatementOrEnd() && Peek().kind == DefToken::Word && Peek().line == name.line &&
                   (OneOf(Peek().text, ExportFlags) || std::isdigit(static_cast<unsigned char>(Peek().text[0])))) {
                Next();
            }
            if (!IsCppName(entry.name, false))
                Fail(m_path, name.line, "exported name '" + entry.name + "' is not a C++ name");
            if (!IsCppName(entry.internalName, true)) {
                Fail(m_path, name.line, "internal name '" + entry.internalName + "' is not a C++ name");
            }
            if (!names.insert(Upper(entry.name)).second) Fail(m_path, name.line, "duplicate export " + entry.name);
            if (entry.ordinal != 0 && !ordinals.insert(entry.ordinal).second) {
                Fail(m_path, name.line, "duplicate ordinal @" + std::to_string(entry.ordinal));
            }
            // entry is moved from here, so the checks that read it must come before.
            m_out.exports.push_back(std::move(entry));
        }
    }

    // The text, the path and the result belong to the caller and must outlive the parser.
    const std::string& m_text;
    const std::string& m_path;
    ModuleDefinitionFile& m_out;
    size_t m_pos = 0;
    // Counts from 1; Scan advances it, so while a token is peeked it may be ahead of the statement
    // being handled.
    int m_line = 1;
    bool m_havePeek = false;
    DefToken m_peek;
};

}  // namespace

bool ParseModuleDefinitionText(const std::string& text, const std::string& path, ModuleDefinitionFile& out,
                               std::string& error) {
    // Starts from defaults, so nothing from an earlier parse into the same object remains.
    out = ModuleDefinitionFile{};
    try {
        DefParser(text, path, out).Run();
    } catch (const ScriptError& e) {
        error = e.ToString();
        return false;
    }
    return true;
}

bool ParseModuleDefinitionFile(const std::string& path, ModuleDefinitionFile& out, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = ScriptError{path, 0, "cannot open the module definition"}.ToString();
        return false;
    }
    return ParseModuleDefinitionText(text, path, out, error);
}

}  // namespace rc
