// The front end of the resource compiler: reads script files, removes comments,
// runs the preprocessor lines (#include, #define, #undef, #if and friends) and
// hands out tokens with object-like macros already expanded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rc {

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
    void SkipBlanks();
    Token ScanNumber(Token token);
    Token ScanString(Token token);

    std::string m_text;
    std::shared_ptr<const std::string> m_file;
    size_t m_pos = 0;
    int m_line = 1;
    int m_lastTokenLine = 1;
    bool m_lineStart = true;
};

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& contents);
bool FileExists(const std::string& path);
// The folder part of a path ("" for none), and a relative path joined to a folder.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& path);

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirs);

    void OpenFile(const std::string& path);                         // the script itself
    void OpenText(const std::string& text, const std::string& path);  // script text given in memory

    // The next token after preprocessing and macro expansion; End at the end of the script.
    Token Next();
    const Token& Peek();

    // Every file opened besides the script, in the order first used.
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }
    void AddDependency(const std::string& path);

private:
    struct Source {
        std::unique_ptr<Scanner> scanner;
        bool headerOnly = false;  // a C header: only its preprocessor lines count
        size_t conditionalDepth = 0;
    };
    struct Conditional {
        bool active = false;     // this branch is being read
        bool taken = false;      // some branch of this #if was taken
        bool parentActive = true;
        bool seenElse = false;
        int line = 0;
    };
    struct Macro {
        std::vector<Token> body;
    };

    Token NextRaw();
    Token NextExpanded();
    void Directive(const Token& hash);
    void Include(const Token& at, const std::string& rest);
    void Define(const Token& at, const std::string& rest);
    bool EvaluateCondition(const Token& at, const std::string& rest);
    bool Active() const { return m_conditionals.empty() || m_conditionals.back().active; }
    void Expand(const Token& use, const std::string& name, std::set<std::string>& active,
                std::vector<Token>& out) const;

    std::vector<std::string> m_includeDirs;
    std::vector<Source> m_sources;
    std::vector<Conditional> m_conditionals;
    std::map<std::string, Macro> m_macros;
    std::vector<Token> m_pending;  // expanded tokens, next one last
    bool m_havePeek = false;
    Token m_lookahead;
    Token m_endToken;  // where the script ended, for errors at its end
    std::vector<std::string> m_dependencies;
};

}  // namespace rc
