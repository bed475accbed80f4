// The scanner of resource scripts: raw tokens of one file's text.
#include "scanner.h"

#include <cstdio>

namespace rc {

namespace {

// Cuts the text of one script file into identifiers, numbers, strings and single punctuation
// characters, and can also hand out the raw rest of a line or skip ahead to a '#' line. Next skips
// blanks and comments, then chooses the kind of token from its first character. The methods share
// one forward-moving position and a line count, so code that steps over a newline must also count
// it. Faults leave as a thrown ScriptError through Fail, which does not return.
std::string Printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(1, c);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
    return buffer;
}

}  // namespace

std::string ScriptError::ToString() const {
    // A line of 0 or less means the fault belongs to no particular line, and the number is left
    // out: "a.rc:12: message" against "a.rc: message".
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

// Only the token's text is folded to upper case, so keyword must be given in upper case: "Begin"
// matches "BEGIN", but nothing matches "begin".
bool Token::IsKeyword(const char* keyword) const {
    if (kind != TokenKind::Identifier) return false;
    size_t n = std::char_traits<char>::length(keyword);
    if (text.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
    }
    return true;
}

// Throws at the token's own line, which for a string is the line of its opening quote. A token
// without a file is reported as "?".
void Fail(const Token& at, const std::string& message) {
    throw ScriptError{at.file ? *at.file : std::string("?"), at.line, message};
}

void Fail(const std::string& file, int line, const std::string& message) { throw ScriptError{file, line, message}; }

// firstLine lets the text start partway down a file and still report true line numbers. The last
// token line starts there too, so that an empty text has a place for its End token.
Scanner::Scanner(std::string text, std::shared_ptr<const std::string> file, int firstLine)
    : m_text(std::move(text)), m_file(std::move(file)), m_line(firstLine), m_lastTokenLine(firstLine) {
    if (m_text.rfind("\xEF\xBB\xBF", 0) == 0) m_pos = 3;  // a UTF-8 byte order mark is not text
}

// Needs m_pos inside the text. None means nothing was consumed. A line comment stops before its
// newline, leaving it for the caller to count or to end the line on.
Scanner::Comment Scanner::SkipComment() {
    if (m_text[m_pos] != '/' || m_pos + 1 >= m_text.size()) return Comment::None;
    if (m_text[m_pos + 1] == '/') {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        return Comment::Line;
    }
    if (m_text[m_pos + 1] != '*') return Comment::None;
    // An unterminated comment is reported where it opens, since the scan only notices at the end
    // of the text.
    int startLine = m_line;
    m_pos += 2;
    for (;;) {
        if (m_pos + 1 >= m_text.size()) Fail(*m_file, startLine, "unterminated comment");
        if (m_text[m_pos] == '*' && m_text[m_pos + 1] == '/') {
            m_pos += 2;
            return Comment::Block;
        }
        if (m_text[m_pos] == '\n') ++m_line;
        ++m_pos;
    }
}

// Consumes a backslash directly before a line end, with or without a carriage return, or consumes
// nothing. The line is counted but m_lineStart is left alone, so a '#' after a continuation does
// not begin a new line.
bool Scanner::SkipContinuation() {
    if (m_text[m_pos] != '\\') return false;
    size_t next = m_pos + 1;
    if (next < m_text.size() && m_text[next] == '\r') ++next;
    if (next >= m_text.size() || m_text[next] != '\n') return false;
    m_pos = next + 1;
    ++m_line;
    return true;
}

void Scanner::SkipBlanks() {
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            // Blanks and comments leave this flag as it is, so a '#' behind an indent or a block
            // comment is still first on its line.
            m_lineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (SkipContinuation() || SkipComment() != Comment::None) {
            // A continued line goes on with this one; a comment is a blank.
        } else {
            return;
        }
    }
}

Token Scanner::Next() {
    SkipBlanks();
    Token token;
    token.file = m_file;
    token.line = m_line;
    token.lineStart = m_lineStart;
    // Cleared once copied, so only the first token of a line carries lineStart.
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
    // Operators of two characters come out as two tokens: "<<" is '<' and then '<'. A minus sign
    // is likewise separate from its number.
    static const std::string PunctuationChars = ",|&+-~(){}#=<>!@:;.*/%^?[]'";
    if (PunctuationChars.find(c) == std::string::npos) Fail(token, "unexpected character '" + Printable(c) + "'");
    ++m_pos;
    token.kind = TokenKind::Punct;
    token.text = std::string(1, c);
    return token;
}

// Takes the whole run of identifier characters first, so that "12ab" is one bad number and not 12
// followed by a name. A leading zero alone does not change the base: "010" is 10.
Token Scanner::ScanNumber(Token token) {
    size_t start = m_pos;
    while (m_pos < m_text.size() && IsIdentChar(m_text[m_pos])) ++m_pos;
    std::string spelling = m_text.substr(start, m_pos - start);
    token.kind = TokenKind::Number;
    token.text = spelling;

    size_t i = 0;
    int base = 10;
    if (spelling.size() > 1 && spelling[0] == '0' && (spelling[1] == 'x' || spelling[1] == 'X')) {
        base = 16;
        i = 2;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < spelling.size(); ++i) {
        char d = spelling[i];
        int digit = -1;
        if (std::isdigit(static_cast<unsigned char>(d)))
            digit = d - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(d)))
            digit = std::tolower(d) - 'a' + 10;
        if (digit < 0) break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next step and the
        // 64-bit arithmetic cannot wrap. 4294967295 passes and 4294967296 fails.
        if (value > 0xFFFFFFFFull) Fail(token, "number " + spelling + " does not fit in 32 bits");
        ++digits;
    }
    // An optional suffix of one L and one U, in either order.
    size_t suffixStart = i;
    bool sawL = false;
    bool sawU = false;
    for (; i < spelling.size(); ++i) {
        char s = static_cast<char>(std::toupper(static_cast<unsigned char>(spelling[i])));
        if (s == 'L' && !sawL)
            sawL = true;
        else if (s == 'U' && !sawU)
            sawU = true;
        else
            break;
    }
    // No digits catches a bare "0x"; leftover characters catch "12ab" and "1LL". "10UL" passes as
    // 10.
    if (digits == 0 || i != spelling.size() || (i - suffixStart) > 2) Fail(token, "bad number '" + spelling + "'");
    token.value = static_cast<uint32_t>(value);
    return token;
}

// Expects m_pos on the opening quote and stores the decoded text without its quotes. Faults in an
// escape use the current line instead of the token's, because a continued string may have moved
// on.
Token Scanner::ScanString(Token token) {
    token.kind = TokenKind::String;
    ++m_pos;  // the opening quote
    std::string text;
    for (;;) {
        // A bare newline ends the line before the string is closed; only a backslash before it
        // carries the string on.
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
            // Nothing is added to the text, so the two halves join directly; only the line count
            // moves.
            ++m_line;  // a continued string
            break;
        case 'x': {
            unsigned value = 0;
            int count = 0;
            // At most two digits are taken, so "\x41B" is 'A' followed by 'B'.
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
                // Up to three octal digits: "\101" runs 1, 8, 65 and gives 'A'. Three digits can
                // exceed a byte, as "\400" does with 256, hence the range check below.
                while (count < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7') {
                    value = value * 8 + static_cast<unsigned>(m_text[m_pos++] - '0');
                    ++count;
                }
                if (value == 0 || value > 0xFF) {
                    Fail(*m_file, m_line,
                         value == 0 ? "a string cannot hold a zero character" : "octal escape out of range");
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

// Returns the text up to the newline, which stays unread so that SkipBlanks can count it and mark
// the next line start. A continuation or block comment becomes one blank, so the words on either
// side do not run together.
std::string Scanner::RestOfLine() {
    std::string out;
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '\n') break;
        if (SkipContinuation()) {
            out += ' ';
            continue;
        }
        Comment comment = SkipComment();
        if (comment == Comment::Line) break;
        if (comment == Comment::Block) {
            out += ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            // Quoted text is copied as it is, so that comment marks inside it stay.
            out += c;
            ++m_pos;
            // A quote left open simply ends with the line, without an error. A doubled quote
            // closes one run and opens the next, which copies it unchanged.
            while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != c) {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the run.
                if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] != '\n') {
                    out += m_text[m_pos++];
                }
                out += m_text[m_pos++];
            }
            if (m_pos < m_text.size() && m_text[m_pos] == c) out += m_text[m_pos++];
            continue;
        }
        out += c;
        ++m_pos;
    }
    return out;
}

// On true the position is on the '#', still unread; false means the text ended. Skipped lines are
// not made into tokens, so odd characters or open strings in them raise no error, though an
// unterminated block comment still does.
bool Scanner::SkipToDirective() {
    for (;;) {
        SkipBlanks();
        if (m_pos >= m_text.size()) return false;
        if (m_lineStart && m_text[m_pos] == '#') return true;
        RestOfLine();
    }
}

}  // namespace rc
