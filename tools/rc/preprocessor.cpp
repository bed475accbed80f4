// Scanner and preprocessor of resource scripts.
#include "preprocessor.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace rc {

namespace {

// Headers that the compiler knows by heart: their names are built in, so
// including them reads nothing.
constexpr const char* kBuiltInHeaders[] = {"windows.h", "win16/styles.h", "styles.h"};
// Counts the open sources, the script itself among them, so a file that includes itself ends in an
// error instead of endless reading.
constexpr size_t kMaxIncludeDepth = 32;

// The cast matters: the cctype functions are undefined for negative values, which a plain char
// above 0x7F can have.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Decides whether an included file is read for its directives alone. The extension is lowercased
// first, so IDS.H counts, and .c files are treated like headers.
bool IsHeaderName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c";
}

// Keeps control and non-ASCII bytes out of error messages: byte 0x1B is shown as \x1B.
std::string Printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(1, c);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
    return buffer;
}

}  // namespace

std::string ScriptError::ToString() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

// Case is ignored on the token's side only, so keyword must be passed in upper case: the text
// "begin" matches "BEGIN".
bool Token::IsKeyword(const char* keyword) const {
    if (kind != TokenKind::Identifier) return false;
    size_t n = std::char_traits<char>::length(keyword);
    if (text.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
    }
    return true;
}

// Throws ScriptError and so does not return; callers rely on this and go on without a return of
// their own. A token with no file is reported as "?".
void Fail(const Token& at, const std::string& message) {
    throw ScriptError{at.file ? *at.file : std::string("?"), at.line, message};
}

void Fail(const std::string& file, int line, const std::string& message) {
    throw ScriptError{file, line, message};
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only when read, so it is turned away
    // first.
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets failbit on buffer, not on in, so it still counts as read and gives an
    // empty text. On failure contents is not changed.
    if (in.bad()) return false;
    contents = buffer.str();
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

std::string JoinPath(const std::string& folder, const std::string& path) {
    if (folder.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(folder) / path).lexically_normal().string();
}

// ---------------------------------------------------------------- Scanner

Scanner::Scanner(std::string text, std::shared_ptr<const std::string> file, int firstLine)
    : m_text(std::move(text)), m_file(std::move(file)), m_line(firstLine), m_lastTokenLine(firstLine) {
    if (m_text.rfind("\xEF\xBB\xBF", 0) == 0) m_pos = 3;  // a UTF-8 byte order mark is not text
}

// Moves past blanks, comments and continuations while keeping m_line right. Only a real newline
// sets m_lineStart: a '#' after a continuation does not begin a directive, while one after a
// comment that opens the line still does.
void Scanner::SkipBlanks() {
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            m_lineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (c == '\\' && m_pos + 1 < m_text.size() &&
                   (m_text[m_pos + 1] == '\n' || (m_text[m_pos + 1] == '\r' && m_pos + 2 < m_text.size() &&
                                                  m_text[m_pos + 2] == '\n'))) {
            // A continuation line: the next line goes on with this one.
            m_pos += m_text[m_pos + 1] == '\n' ? 2 : 3;
            ++m_line;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
            // Kept for the error, since an unterminated comment runs to the end of the text and
            // m_line would then point far from its start.
            int startLine = m_line;
            m_pos += 2;
            for (;;) {
                // The closing mark is two characters long, so one character left over cannot close
                // the comment.
                if (m_pos + 1 >= m_text.size()) Fail(*m_file, startLine, "unterminated comment");
                if (m_text[m_pos] == '*' && m_text[m_pos + 1] == '/') {
                    m_pos += 2;
                    break;
                }
                if (m_text[m_pos] == '\n') ++m_line;
                ++m_pos;
            }
        } else {
            return;
        }
    }
}

// Gives one token and uses up m_lineStart, so only the first token of a line carries lineStart.
// Once the text is used up, each further call gives End again.
Token Scanner::Next() {
    SkipBlanks();
    Token token;
    token.file = m_file;
    token.line = m_line;
    token.lineStart = m_lineStart;
    m_lineStart = false;
    if (m_pos >= m_text.size()) {
        // The end of the text is placed on its last line that holds a token,
        // where a reader looks for what is missing.
        token.kind = TokenKind::End;
        token.line = m_lastTokenLine;
        return token;
    }
    m_lastTokenLine = m_line;
    char c = m_text[m_pos];
    if (IsIdentStart(c)) {
        size_t start = m_pos;
        while (m_pos < m_text.size() && IsIdentChar(m_text[m_pos])) ++m_pos;
        token.kind = TokenKind::Identifier;
        token.text = m_text.substr(start, m_pos - start);
        return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return ScanNumber(std::move(token));
    if (c == '"') return ScanString(std::move(token));
    // Punctuation comes one character at a time: "<<" is two tokens, which ConditionEvaluator puts
    // together again.
    static const std::string kPunct = ",|&+-~(){}#=<>!@:;.*/%^?[]'";
    if (kPunct.find(c) == std::string::npos) Fail(token, "unexpected character '" + Printable(c) + "'");
    ++m_pos;
    token.kind = TokenKind::Punct;
    token.text = std::string(1, c);
    return token;
}

// Takes the whole run of letters, digits and underscores first, so that 12abc is one bad number
// and not the number 12 followed by a name. A sign is a separate token.
Token Scanner::ScanNumber(Token token) {
    size_t start = m_pos;
    while (m_pos < m_text.size() && IsIdentChar(m_text[m_pos])) ++m_pos;
    std::string spelling = m_text.substr(start, m_pos - start);
    token.kind = TokenKind::Number;
    token.text = spelling;

    size_t i = 0;
    int base = 10;
    // Only the 0x prefix changes the base. A leading zero does not mean octal here: 010 is ten.
    if (spelling.size() > 1 && spelling[0] == '0' && (spelling[1] == 'x' || spelling[1] == 'X')) {
        base = 16;
        i = 2;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < spelling.size(); ++i) {
        char d = spelling[i];
        int digit = -1;
        if (std::isdigit(static_cast<unsigned char>(d))) digit = d - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(d))) digit = std::tolower(d) - 'a' + 10;
        // The first character that is no digit of this base ends the value and starts the suffix.
        // In 0x1FL the digits give 1 * 16 + 15 = 31 and L is left for the suffix.
        if (digit < 0) break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after every digit, so value is below 2^32 before each multiplication and the
        // 64-bit arithmetic cannot wrap.
        if (value > 0xFFFFFFFFull) Fail(token, "number " + spelling + " does not fit in 32 bits");
        ++digits;
    }
    // An optional suffix of one L and one U, in either order.
    size_t suffixStart = i;
    bool sawL = false;
    bool sawU = false;
    for (; i < spelling.size(); ++i) {
        char s = static_cast<char>(std::toupper(static_cast<unsigned char>(spelling[i])));
        if (s == 'L' && !sawL) sawL = true;
        else if (s == 'U' && !sawU) sawU = true;
        else break;
    }
    // Rejects 0x, which has no digits, and 10LL, where the suffix loop stops at the second L and
    // leaves it over.
    if (digits == 0 || i != spelling.size() || (i - suffixStart) > 2) Fail(token, "bad number '" + spelling + "'");
    token.value = static_cast<uint32_t>(value);
    return token;
}

// Decodes the string into token.text. token.line stays at the opening quote, so an unterminated
// string is reported where it began, while a bad escape is reported on the line reached.
Token Scanner::ScanString(Token token) {
    token.kind = TokenKind::String;
    ++m_pos;  // the opening quote
    std::string text;
    for (;;) {
        // A bare newline ends the string with an error; only a backslash right before the newline
        // carries it on.
        if (m_pos >= m_text.size() || m_text[m_pos] == '\n') Fail(token, "unterminated string");
        char c = m_text[m_pos];
        if (c == '"') {
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                text += '"';  // "" stands for one quote
                m_pos += 2;
                continue;
            }
            ++m_pos;
            break;
        }
        if (c != '\\') {
            text += c;
            ++m_pos;
            continue;
        }
        if (m_pos + 1 >= m_text.size()) Fail(token, "unterminated string");
        char e = m_text[m_pos + 1];
        m_pos += 2;
        switch (e) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'a': text += '\a'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'v': text += '\v'; break;
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case '\'': text += '\''; break;
        case '?': text += '?'; break;
        case '\n':
            ++m_line;  // a continued string
            break;
        case 'x': {
            unsigned value = 0;
            int count = 0;
            // At most two digits are taken, so "\x41B" is the byte 0x41 followed by the letter B;
            // C would read all three digits as one value.
            while (count < 2 && m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                char h = m_text[m_pos++];
                value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h))
                                                               ? h - '0'
                                                               : std::tolower(h) - 'a' + 10);
                ++count;
            }
            if (count == 0) Fail(*m_file, m_line, "\\x needs hexadecimal digits");
            if (value == 0) Fail(*m_file, m_line, "a string cannot hold a zero character");
            text += static_cast<char>(value);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                int count = 1;
                // Up to three octal digits: \101 gives (1 * 8 + 0) * 8 + 1 = 65, the letter A.
                // Three digits can reach 511, so \400, which is 256, is refused below.
                while (count < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7') {
                    value = value * 8 + static_cast<unsigned>(m_text[m_pos++] - '0');
                    ++count;
                }
                if (value == 0 || value > 0xFF) {
                    Fail(*m_file, m_line, value == 0 ? "a string cannot hold a zero character"
                                                     : "octal escape out of range");
                }
                text += static_cast<char>(value);
            } else {
                Fail(*m_file, m_line, std::string("unknown escape '\\") + Printable(e) + "'");
            }
        }
    }
    token.text = std::move(text);
    return token;
}

// Returns the raw text up to the newline, with comments and continuations replaced by one space
// each. The newline itself is left, so that SkipBlanks later counts it and sets m_lineStart for
// the next line.
std::string Scanner::RestOfLine() {
    std::string out;
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '\n') break;
        if (c == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
            m_pos += 2;
            // The joined lines still count, so tokens after the directive keep their true line
            // numbers.
            ++m_line;
            out += ' ';
            continue;
        }
        if (c == '\\' && m_pos + 2 < m_text.size() && m_text[m_pos + 1] == '\r' && m_text[m_pos + 2] == '\n') {
            m_pos += 3;
            ++m_line;
            out += ' ';
            continue;
        }
        if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            break;
        }
        if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
            int startLine = m_line;
            m_pos += 2;
            // A block comment may span lines; the text after its end still belongs to this line's
            // rest.
            for (;;) {
                if (m_pos + 1 >= m_text.size()) Fail(*m_file, startLine, "unterminated comment");
                if (m_text[m_pos] == '*' && m_text[m_pos + 1] == '/') {
                    m_pos += 2;
                    break;
                }
                if (m_text[m_pos] == '\n') ++m_line;
                ++m_pos;
            }
            // The space keeps the words on either side of the comment from running together.
            out += ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            // Quoted text is copied as it is, so that comment marks inside it stay.
            out += c;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != c) {
                // The backslash is copied here and the character after it just below, so an
                // escaped quote does not end the quoted text.
                if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] != '\n') {
                    out += m_text[m_pos++];
                }
                out += m_text[m_pos++];
            }
            // A quote with no partner on its line is no error, so an apostrophe in an #error
            // message or in skipped C code passes through.
            if (m_pos < m_text.size() && m_text[m_pos] == c) out += m_text[m_pos++];
            continue;
        }
        out += c;
        ++m_pos;
    }
    return out;
}

// Passes over whole lines until one starts with '#', and stops on that character without taking
// it, so that the following Next returns it with lineStart set. Skipped lines are not split into
// tokens, so characters that Next would refuse do no harm there; an unterminated comment still
// fails.
bool Scanner::SkipToDirective() {
    for (;;) {
        SkipBlanks();
        if (m_pos >= m_text.size()) return false;
        if (m_lineStart && m_text[m_pos] == '#') return true;
        RestOfLine();
    }
}

// ----------------------------------------------------------- Preprocessor

Preprocessor::Preprocessor(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {
    Token one;
    one.kind = TokenKind::Number;
    one.text = "1";
    one.value = 1;
    m_macros["RC_INVOKED"].body.push_back(one);
}

// Opening only queues the text as a source; tokens are scanned as Next or Peek asks for them.
void Preprocessor::OpenFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) Fail(path, 0, "cannot open the script");
    OpenText(text, path);
}

void Preprocessor::OpenText(const std::string& text, const std::string& path) {
    Source source;
    // Tokens share the file name through this pointer, so it stays valid in tokens and macros
    // after the source has been dropped.
    source.scanner = std::make_unique<Scanner>(text, std::make_shared<const std::string>(path));
    // A file opened here is read as script text whatever its extension; only Include applies the
    // header rule.
    source.headerOnly = false;
    // Remembers how many conditionals were open when the source began. Those above this depth
    // belong to the source and must be closed in it; those below belong to the including file.
    source.conditionalDepth = m_conditionals.size();
    m_sources.push_back(std::move(source));
}

// Keeps the order of first inclusion and lists a path once, even when the file is included again.
void Preprocessor::AddDependency(const std::string& path) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), path) == m_dependencies.end()) {
        m_dependencies.push_back(path);
    }
}

// Gives the next token after directives and includes but before macro expansion. The innermost
// source is at the back of m_sources; when it ends it is popped and reading resumes in the
// including file, right after the #include line.
Token Preprocessor::NextRaw() {
    for (;;) {
        // Asking again after the end is allowed and gives End at the same place each time.
        if (m_sources.empty()) {
            Token end;
            end.kind = TokenKind::End;
            end.file = m_endToken.file;
            end.line = m_endToken.line;
            return end;
        }
        // Valid for this round only: Directive may push a source, which can move the vector's
        // elements, so each round takes the reference anew.
        Source& source = m_sources.back();
        // Skipped lines and the C code of a header are not script text.
        if (!Active() || source.headerOnly) source.scanner->SkipToDirective();
        Token token = source.scanner->Next();
        if (token.kind == TokenKind::End) {
            if (m_conditionals.size() > source.conditionalDepth) {
                // Reported at the line of the innermost open #if, not at the end of the file where
                // the lack was noticed.
                Fail(token.file ? *token.file : "?", m_conditionals.back().line, "#if without #endif");
            }
            Token end = token;
            m_sources.pop_back();
            if (m_sources.empty()) {
                m_endToken = end;  // remembered for the location of the end of the script
                return end;
            }
            continue;
        }
        // A '#' further along a line is ordinary punctuation and goes to the caller.
        if (token.Is('#') && token.lineStart) {
            Directive(token);
            continue;
        }
        return token;
    }
}

// Carries out one directive whose '#' has just been read. Conditionals are handled even in skipped
// regions, since nesting must be followed to find the matching #endif; the rest work only where
// text is active.
void Preprocessor::Directive(const Token& hash) {
    Scanner& scanner = *m_sources.back().scanner;
    int line = hash.line;
    // A directive's name and everything after it are taken as raw text, so that
    // C code in skipped regions and headers never has to scan as script tokens.
    std::string rest = scanner.RestOfLine();
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    size_t nameStart = i;
    while (i < rest.size() && IsIdentChar(rest[i])) ++i;
    std::string name = rest.substr(nameStart, i - nameStart);
    std::string arguments = rest.substr(i);
    // Errors are placed at the '#', although RestOfLine may have moved the scanner several lines
    // on.
    Token at = hash;
    at.line = line;
    if (name.empty()) {
        if (Trim(rest).empty()) return;  // a lone '#'
        if (!Active()) return;
        Fail(at, "bad preprocessor line");
    }

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Conditional c;
        c.line = line;
        // A conditional inside a skipped region is pushed all the same, but its condition is not
        // evaluated, so a mistake in it goes unreported and its #endif closes the right level.
        c.parentActive = Active();
        if (c.parentActive) {
            bool value;
            if (name == "if") {
                value = EvaluateCondition(at, arguments);
            } else {
                std::string macro = Trim(arguments);
                // The whole argument must be a single name: "#ifdef A B" is refused instead of
                // testing A alone.
                if (macro.empty() || !IsIdentStart(macro[0]) ||
                    !std::all_of(macro.begin(), macro.end(), IsIdentChar)) {
                    Fail(at, "#" + name + " needs one name");
                }
                bool defined = m_macros.count(macro) != 0;
                value = name == "ifdef" ? defined : !defined;
            }
            c.active = value;
            // taken records that some branch of this chain has been chosen, which keeps the later
            // #elif and #else branches out.
            c.taken = value;
        }
        m_conditionals.push_back(c);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        // An included file cannot continue or close a conditional that was opened in the file
        // including it.
        if (m_conditionals.size() <= m_sources.back().conditionalDepth) Fail(at, "#" + name + " without #if");
        Conditional& c = m_conditionals.back();
        if (name == "endif") {
            m_conditionals.pop_back();
            return;
        }
        if (c.seenElse) Fail(at, "#" + name + " after #else");
        if (name == "else") {
            c.seenElse = true;
            // For #if 0, #elif 1, #else: the #elif is active and sets taken, so the #else stays
            // off. Without the #elif, taken would still be false and the #else would be active.
            // Inside a skipped region no branch becomes active.
            c.active = c.parentActive && !c.taken;
            c.taken = true;
            return;
        }
        // Once a branch was chosen, later conditions are not evaluated, so a division by zero in
        // one of them is no error.
        if (!c.parentActive || c.taken) {
            c.active = false;
            return;
        }
        c.active = EvaluateCondition(at, arguments);
        c.taken = c.active;
        return;
    }
    // From here on the directives have effects, so in skipped regions even #error and unknown
    // names are ignored.
    if (!Active()) return;

    if (name == "include") {
        Include(at, arguments);
    } else if (name == "define") {
        Define(at, arguments);
    } else if (name == "undef") {
        // Erasing a name that is not defined does nothing, as in C.
        m_macros.erase(Trim(arguments));
    } else if (name == "pragma") {
        // #pragma once and friends: nothing to do for a resource script.
    } else if (name == "error") {
        Fail(at, "#error " + Trim(arguments));
    } else {
        Fail(at, "unknown preprocessor directive '#" + name + "'");
    }
}

// Finds the named file and pushes it as the new innermost source, so the next token comes from it.
// The name is taken as written: macros are not expanded in it, and text after the closing mark is
// ignored.
void Preprocessor::Include(const Token& at, const std::string& rest) {
    std::string includeText = Trim(rest);
    std::string name;
    bool quoted = false;
    if (includeText.size() >= 2 && includeText[0] == '"') {
        size_t close = includeText.find('"', 1);
        if (close == std::string::npos) Fail(at, "unterminated file name in #include");
        name = includeText.substr(1, close - 1);
        quoted = true;
    } else if (includeText.size() >= 2 && includeText[0] == '<') {
        size_t close = includeText.find('>', 1);
        if (close == std::string::npos) Fail(at, "unterminated file name in #include");
        name = includeText.substr(1, close - 1);
    } else {
        Fail(at, "#include expects \"FILE\" or <FILE>");
    }
    if (name.empty()) Fail(at, "empty file name in #include");
    // The comparison is exact, case included, and comes before any search: a file of the same name
    // on disk is not read and does not become a dependency.
    for (const char* builtIn : kBuiltInHeaders) {
        if (name == builtIn) return;
    }
    if (m_sources.size() >= kMaxIncludeDepth) Fail(at, "#include nested too deeply");

    std::vector<std::string> candidates;
    // A quoted name is tried beside the including file first, then in the include folders in their
    // given order. In res/app.rc with the folder inc, "ids.h" is looked for as res/ids.h, then
    // inc/ids.h.
    if (quoted) candidates.push_back(JoinPath(FolderOf(*at.file), name));
    for (const std::string& dir : m_includeDirs) candidates.push_back(JoinPath(dir, name));
    for (const std::string& path : candidates) {
        std::string text;
        // A candidate that exists but cannot be read is passed over like a missing one, and the
        // search goes on.
        if (!FileExists(path) || !ReadWholeFile(path, text)) continue;
        AddDependency(path);
        Source source;
        source.scanner = std::make_unique<Scanner>(text, std::make_shared<const std::string>(path));
        // In a header only directives count, so its #define lines reach the script while its C
        // declarations are skipped.
        source.headerOnly = IsHeaderName(path);
        source.conditionalDepth = m_conditionals.size();
        m_sources.push_back(std::move(source));
        return;
    }
    // A header shared with C++ code may include the system's headers; nothing
    // in them is for the script, so they are passed over when not found.
    if (!quoted && m_sources.back().headerOnly) return;
    Fail(at, "cannot open include file '" + name + "'");
}

// Stores the body as tokens without expanding the names in it. They are looked up at each use, so
// a macro may refer to one that is defined later.
void Preprocessor::Define(const Token& at, const std::string& rest) {
    std::string text = rest;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t nameStart = i;
    if (i >= text.size() || !IsIdentStart(text[i])) Fail(at, "#define needs a name");
    while (i < text.size() && IsIdentChar(text[i])) ++i;
    std::string name = text.substr(nameStart, i - nameStart);
    // As in C, only a parenthesis touching the name makes parameters: "#define A(x)" is refused,
    // "#define A (1)" is a plain macro.
    if (i < text.size() && text[i] == '(') Fail(at, "function-like macro '" + name + "' is not supported");

    // The body is scanned at once, so a bad number or string in it is reported at the #define even
    // if the macro is never used.
    Scanner body(text.substr(i), at.file, at.line);
    Macro macro;
    for (;;) {
        Token token = body.Next();
        if (token.kind == TokenKind::End) break;
        // A '#' that comes from a macro body must not look like the start of a directive.
        token.lineStart = false;
        macro.body.push_back(std::move(token));
    }
    // A second #define of a name replaces the first without complaint. A name with nothing after
    // it gets an empty body and expands to no tokens.
    m_macros[name] = std::move(macro);
}

// Appends the full expansion of name to out, depth first. name must be a defined macro and already
// be in active, which holds the macros now being expanded; a name found there is copied as it is,
// which ends cycles. With A as "B + 1" and B as "A", using A gives "A + 1".
void Preprocessor::Expand(const Token& use, const std::string& name, std::set<std::string>& active,
                          std::vector<Token>& out) const {
    const Macro& macro = m_macros.at(name);
    for (const Token& token : macro.body) {
        if (token.kind == TokenKind::Identifier && m_macros.count(token.text) && !active.count(token.text)) {
            active.insert(token.text);
            Expand(use, token.text, active, out);
            // Removed again once its body is done, so a macro used twice in one body is expanded
            // both times.
            active.erase(token.text);
            continue;
        }
        Token copy = token;
        copy.file = use.file;  // errors point at the use
        copy.line = use.line;
        copy.lineStart = false;
        out.push_back(std::move(copy));
    }
}

namespace {

// Integer expressions of #if: C operators over 64-bit values.
class ConditionEvaluator {
public:
    // Keeps references only, so the tokens and the position must outlive the evaluator.
    ConditionEvaluator(const std::vector<Token>& tokens, const Token& at) : m_tokens(tokens), m_at(at) {}

    // The whole list must be used up: "1 2" stops after the 1 and is reported at the 2.
    int64_t Evaluate() {
        int64_t value = Ternary();
        if (m_pos != m_tokens.size()) Fail(m_tokens[m_pos], "unexpected '" + m_tokens[m_pos].text + "' in #if");
        return value;
    }

private:
    // Matches an operator against consecutive one-character tokens without taking them; "&&" needs
    // two '&' tokens in a row.
    bool IsOp(const char* op) const {
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != TokenKind::Punct) return false;
        size_t n = std::char_traits<char>::length(op);
        if (m_pos + n > m_tokens.size()) return false;
        for (size_t k = 0; k < n; ++k) {
            const Token& t = m_tokens[m_pos + k];
            if (t.kind != TokenKind::Punct || t.text[0] != op[k]) return false;
        }
        return true;
    }
    bool Take(const char* op) {
        if (!IsOp(op)) return false;
        m_pos += std::char_traits<char>::length(op);
        return true;
    }
    // The last operand is again a full ternary, so a ? b : c ? d : e groups to the right. Both
    // branches are parsed, and so computed, before one is picked.
    int64_t Ternary() {
        int64_t c = Binary(0);
        if (Take("?")) {
            int64_t a = Ternary();
            if (!Take(":")) Fail(m_at, "expected ':' in #if");
            int64_t b = Ternary();
            return c ? a : b;
        }
        return c;
    }
    // Binary operators by precedence level, loosest first.
    int64_t Binary(int level) {
        // Each row binds tighter than the one before it. Inside a row the longer operators come
        // first, so "<=" is found before "<" is tried.
        static const std::vector<std::vector<const char*>> kLevels = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(kLevels.size())) return Unary();
        // The operand comes from the next tighter level, then the loop folds from the left: 8 - 3
        // - 2 becomes 5 - 2 = 3. In 1 + 2 * 3 the right operand of '+' is read one level down as
        // 6, which gives 7.
        int64_t left = Binary(level + 1);
        for (;;) {
            const char* matched = nullptr;
            for (const char* op : kLevels[static_cast<size_t>(level)]) {
                // "|" must not take the first half of "||", nor "&" of "&&", nor "<" of "<<".
                if (IsOp(op)) {
                    std::string s(op);
                    // Looks one token ahead to see whether a single character starts a longer
                    // operator. In a || b the level of "|" sees the second '|' and leaves both for
                    // the loosest level.
                    if (s.size() == 1 && m_pos + 1 < m_tokens.size() && m_tokens[m_pos + 1].kind == TokenKind::Punct) {
                        char next = m_tokens[m_pos + 1].text[0];
                        if ((s == "|" && next == '|') || (s == "&" && next == '&') ||
                            (s == "<" && (next == '<' || next == '=')) || (s == ">" && (next == '>' || next == '='))) {
                            continue;
                        }
                    }
                    matched = op;
                    break;
                }
            }
            if (!matched) return left;
            Take(matched);
            int64_t right = Binary(level + 1);
            std::string op(matched);
            if (op == "||") left = (left || right);
            else if (op == "&&") left = (left && right);
            else if (op == "|") left |= right;
            else if (op == "^") left ^= right;
            else if (op == "&") left &= right;
            else if (op == "==") left = left == right;
            else if (op == "!=") left = left != right;
            else if (op == "<=") left = left <= right;
            else if (op == ">=") left = left >= right;
            else if (op == "<") left = left < right;
            else if (op == ">") left = left > right;
            else if (op == "<<") left = static_cast<int64_t>(static_cast<uint64_t>(left) << (right & 63));
            else if (op == ">>") left >>= (right & 63);
            else if (op == "+") left += right;
            else if (op == "-") left -= right;
            else if (op == "*") left *= right;
            else {
                // The last row is "*", "/" and "%", so only the two dividing operators get here;
                // '%' needs a non-zero divisor just as '/' does.
                if (right == 0) Fail(m_at, "division by zero in #if");
                left = op == "/" ? left / right : left % right;
            }
        }
    }
    int64_t Unary() {
        // A prefix operator applies to the operand right after it and may repeat: !!5 is 1, and -2
        // + 3 is 1 because the minus takes only the 2.
        if (Take("!")) return !Unary();
        if (Take("~")) return ~Unary();
        if (Take("-")) return -Unary();
        if (Take("+")) return Unary();
        if (Take("(")) {
            // Parentheses start over at the loosest level, so any expression may stand inside
            // them.
            int64_t value = Ternary();
            if (!Take(")")) Fail(m_at, "expected ')' in #if");
            return value;
        }
        // Reached when an operand is due but the tokens have run out, as in "1 +".
        if (m_pos >= m_tokens.size()) Fail(m_at, "incomplete expression in #if");
        const Token& t = m_tokens[m_pos++];
        // The 32-bit unsigned value is widened to 64 bits: 0xFFFFFFFF stays 4294967295 and does
        // not become -1.
        if (t.kind == TokenKind::Number) return t.value;
        if (t.kind == TokenKind::Identifier) return 0;  // names that are not macros count as 0
        Fail(t, "unexpected '" + t.text + "' in #if");
    }

    const std::vector<Token>& m_tokens;
    const Token& m_at;
    size_t m_pos = 0;
};

}  // namespace

// Works in three steps: scan the text, replace defined and macros, then evaluate. Any value other
// than zero is true.
bool Preprocessor::EvaluateCondition(const Token& at, const std::string& rest) {
    Scanner scanner(rest, at.file, at.line);
    std::vector<Token> raw;
    for (;;) {
        Token token = scanner.Next();
        if (token.kind == TokenKind::End) break;
        raw.push_back(std::move(token));
    }
    std::vector<Token> expanded;
    for (size_t i = 0; i < raw.size(); ++i) {
        const Token& token = raw[i];
        // Must come before expansion: if X were a macro for 5, expanding first would turn defined
        // X into defined 5.
        if (token.kind == TokenKind::Identifier && token.text == "defined") {
            bool paren = i + 1 < raw.size() && raw[i + 1].Is('(');
            size_t nameAt = paren ? i + 2 : i + 1;
            if (nameAt >= raw.size() || raw[nameAt].kind != TokenKind::Identifier) Fail(at, "defined needs a name");
            if (paren && (nameAt + 1 >= raw.size() || !raw[nameAt + 1].Is(')'))) Fail(at, "expected ')' after defined");
            Token value = token;
            value.kind = TokenKind::Number;
            // Only whether the name exists counts, so a macro with an empty body is defined.
            value.value = m_macros.count(raw[nameAt].text) ? 1 : 0;
            value.text = value.value ? "1" : "0";
            expanded.push_back(value);
            // Moves to the last token used, and the loop steps past it. For defined(X) starting at
            // 0 the name is at 2 and i becomes 3; for defined X both are 1.
            i = paren ? nameAt + 1 : nameAt;
            continue;
        }
        if (token.kind == TokenKind::Identifier && m_macros.count(token.text)) {
            std::set<std::string> active{token.text};
            Expand(token, token.text, active, expanded);
            continue;
        }
        expanded.push_back(token);
    }
    // Also reached when the line has only macros with empty bodies.
    if (expanded.empty()) Fail(at, "#if needs an expression");
    return ConditionEvaluator(expanded, at).Evaluate() != 0;
}

// Gives the next token with macros replaced. An expansion is complete when it enters m_pending, so
// its tokens are handed out without being looked up again.
Token Preprocessor::NextExpanded() {
    for (;;) {
        if (!m_pending.empty()) {
            Token token = std::move(m_pending.back());
            m_pending.pop_back();
            return token;
        }
        Token token = NextRaw();
        // Only identifiers can be macros; text inside a string is not expanded.
        if (token.kind != TokenKind::Identifier || !m_macros.count(token.text)) return token;
        std::vector<Token> out;
        std::set<std::string> active{token.text};
        Expand(token, token.text, active, out);
        // Stored in reverse so that taking from the back gives the original order. m_pending is
        // empty at this point, so nothing is overwritten, and an empty macro leaves it empty and
        // the loop reads on.
        m_pending.assign(out.rbegin(), out.rend());
    }
}

// Hands out the token that Peek has already read, if there is one, so peeking does not lose or
// repeat a token.
Token Preprocessor::Next() {
    if (m_havePeek) {
        m_havePeek = false;
        return m_lookahead;
    }
    return NextExpanded();
}

// Reads at most one token ahead; repeated calls give the same one. The reference is to
// m_lookahead, so its contents change at the first Peek after a Next. Directives met on the way,
// such as an #include, take effect during the peek.
const Token& Preprocessor::Peek() {
    if (!m_havePeek) {
        m_lookahead = NextExpanded();
        m_havePeek = true;
    }
    return m_lookahead;
}

}  // namespace rc
