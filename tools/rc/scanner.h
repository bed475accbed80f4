// The resource compiler's scanner: one file's text as raw tokens, with comments
// and continuation lines removed, and the fault that stops a compilation.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

namespace rc {

inline bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A fault in the input: reported as "FILE:LINE: message", then compilation stops.
struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;

    std::string ToString() const;
};

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;    // identifier, decoded string, number spelling, or the punctuator
    uint32_t value = 0;  // numbers
    std::shared_ptr<const std::string> file;
    int line = 0;
    bool lineStart = false;  // first token of its line

    bool Is(char punct) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == punct; }
    // Case-insensitive keyword test (keywords of scripts ignore case).
    bool IsKeyword(const char* keyword) const;
};

[[noreturn]] void Fail(const Token& at, const std::string& message);
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message);

// Splits one file's text into raw tokens. Strings are decoded (C escapes, and a
// doubled quote for one quote); numbers are decimal or 0x hexadecimal with an
// optional L or U suffix.
class Scanner {
public:
    Scanner(std::string text, std::shared_ptr<const std::string> file, int firstLine = 1);

    Token Next();
    // The rest of the current line, comments removed and continuation lines joined.
    std::string RestOfLine();
    // Skips whole lines up to the next preprocessor line: true when one starts
    // here, false at the end of the text. Skipped lines are never scanned as tokens.
    bool SkipToDirective();
    const std::shared_ptr<const std::string>& File() const { return m_file; }
    int Line() const { return m_line; }

private:
    enum class Comment { None, Line, Block };
    void SkipBlanks();
    // At "//" or "/*": skips the comment (a line comment up to, not over, its
    // line feed) and says which it was; None, moving nothing, anywhere else.
    Comment SkipComment();
    // At a backslash that ends its line: steps onto the next line, true.
    bool SkipContinuation();
    Token ScanNumber(Token token);
    Token ScanString(Token token);

    std::string m_text;
    std::shared_ptr<const std::string> m_file;
    size_t m_pos = 0;
    int m_line = 1;
    int m_lastTokenLine = 1;
    bool m_lineStart = true;
};

}  // namespace rc
