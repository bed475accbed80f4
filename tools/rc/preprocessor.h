// The front end of the resource compiler: reads script files through the
// scanner, runs the preprocessor lines (#include, #define, #undef, #if and
// friends) and hands out tokens with object-like macros already expanded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files.h"
#include "scanner.h"

namespace rc {

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirs);

    void OpenFile(const std::string& path);                           // the script itself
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
        bool active = false;  // this branch is being read
        bool taken = false;   // some branch of this #if was taken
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
