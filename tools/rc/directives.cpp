// The preprocessor of resource scripts: the directives (#include, #define,
// #undef, #if and friends) and the expansion of object-like macros.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "condition.h"
#include "preprocessor.h"

namespace rc {

namespace {

// Headers that the compiler knows by heart: their names are built in, so
// including them reads nothing.
constexpr const char* BuiltInHeaders[] = {"windows.h", "win16/styles.h", "styles.h"};
constexpr size_t MaxIncludeDepth = 32;
// Macros expand inside macros at most this deep, and one use expands to at most
// this many tokens (a chain of macros each twice the one before would otherwise
// fill the memory).
constexpr size_t MaxExpansionDepth = 256;
// Equals 1048576, and an expansion of exactly that many tokens still passes: one token doubled
// through 20 macros just fits.
constexpr size_t MaxExpansionTokens = 1u << 20;

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Decides whether an included file gives only its directives. The extension is compared in lower
// case, so STYLES.H is a header too.
bool IsHeaderName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c";
}

}  // namespace

// RC_INVOKED gets the body 1 and is not left empty, so it works in "#if RC_INVOKED" as well as in
// #ifdef.
Preprocessor::Preprocessor(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {
    Token one;
    one.kind = TokenKind::Number;
    one.text = "1";
    one.value = 1;
    m_macros["RC_INVOKED"].body.push_back(one);
}

void Preprocessor::OpenFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) Fail(path, 0, "cannot open the script");
    OpenText(text, path);
}

void Preprocessor::OpenText(const std::string& text, const std::string& path) {
    Source source;
    // The path is held by a shared pointer because tokens refer to it: m_endToken still needs it
    // after this source is gone.
    source.scanner = std::make_unique<Scanner>(text, std::make_shared<const std::string>(path));
    source.headerOnly = false;
    // Conditionals below this mark belong to the sources underneath. Directive and NextRaw compare
    // against it, so each source has to close its own.
    source.conditionalDepth = m_conditionals.size();
    m_sources.push_back(std::move(source));
}

void Preprocessor::AddDependency(const std::string& path) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), path) == m_dependencies.end()) {
        m_dependencies.push_back(path);
    }
}

// Carries out directives on the way and returns only what remains as script text. When an included
// source ends, reading goes on in the one that included it.
Token Preprocessor::NextRaw() {
    for (;;) {
        // Reading past the end is allowed and gives End again, at the location where the script
        // ended.
        if (m_sources.empty()) {
            Token end;
            end.kind = TokenKind::End;
            end.file = m_endToken.file;
            end.line = m_endToken.line;
            return end;
        }
        // Fetched anew on each pass, because an #include pushes onto m_sources and may move its
        // elements.
        Source& source = m_sources.back();
        // Skipped lines and the C code of a header are not script text.
        if (!Active() || source.headerOnly) source.scanner->SkipToDirective();
        Token token = source.scanner->Next();
        if (token.kind == TokenKind::End) {
            // Reported at the line of the innermost open #if, which helps more than the end of the
            // file.
            if (m_conditionals.size() > source.conditionalDepth) {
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
        // A '#' in the middle of a line is an ordinary token.
        if (token.Is('#') && token.lineStart) {
            Directive(token);
            continue;
        }
        return token;
    }
}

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
    Token at = hash;
    at.line = line;
    if (name.empty()) {
        if (Trim(rest).empty()) return;  // a lone '#'
        // In a skipped region even a malformed directive is passed over.
        if (!Active()) return;
        Fail(at, "bad preprocessor line");
    }

    // Handled in skipped regions too: a nested #if must be recorded there, or its #endif would
    // close the outer one.
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Conditional c;
        c.line = line;
        c.parentActive = Active();
        // Inside skipped text the condition is not evaluated, so a faulty expression there is no
        // error.
        if (c.parentActive) {
            bool value;
            if (name == "if") {
                value = EvaluateCondition(at, arguments);
            } else {
                std::string macro = Trim(arguments);
                // The whole trimmed argument must be one identifier; "#ifdef A B" fails at the
                // blank.
                if (macro.empty() || !IsIdentStart(macro[0]) || !std::all_of(macro.begin(), macro.end(), IsIdentChar)) {
                    Fail(at, "#" + name + " needs one name");
                }
                bool defined = m_macros.count(macro) != 0;
                value = name == "ifdef" ? defined : !defined;
            }
            c.active = value;
            c.taken = value;
        }
        m_conditionals.push_back(c);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        // Stops an included file from continuing or closing a conditional that its includer
        // opened: with two open at its start, an #endif needs a third.
        if (m_conditionals.size() <= m_sources.back().conditionalDepth) Fail(at, "#" + name + " without #if");
        Conditional& c = m_conditionals.back();
        if (name == "endif") {
            m_conditionals.pop_back();
            return;
        }
        if (c.seenElse) Fail(at, "#" + name + " after #else");
        if (name == "else") {
            c.seenElse = true;
            // taken records that an earlier branch was chosen. In "#if 0, #elif 1, #else" the
            // #elif sets it, so the #else stays inactive.
            c.active = c.parentActive && !c.taken;
            c.taken = true;
            return;
        }
        // Comes before the evaluation, so once a branch has been taken the expression of a later
        // #elif is not even scanned.
        if (!c.parentActive || c.taken) {
            c.active = false;
            return;
        }
        c.active = EvaluateCondition(at, arguments);
        c.taken = c.active;
        return;
    }
    // The directives below change macros or sources, so they count only in active text. The
    // conditional ones above had to run first.
    if (!Active()) return;

    if (name == "include") {
        Include(at, arguments);
    } else if (name == "define") {
        Define(at, arguments);
    } else if (name == "undef") {
        m_macros.erase(Trim(arguments));
    } else if (name == "pragma") {
        // #pragma once and friends: nothing to do for a resource script.
    } else if (name == "error") {
        Fail(at, "#error " + Trim(arguments));
    } else {
        Fail(at, "unknown preprocessor directive '#" + name + "'");
    }
}

void Preprocessor::Include(const Token& at, const std::string& rest) {
    // The argument is used as written, without macro expansion, so a macro cannot supply the file
    // name.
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
    // Compared exactly and before any search, so a file on disk with one of these names is not
    // read.
    for (const char* builtIn : BuiltInHeaders) {
        if (name == builtIn) return;
    }
    if (m_sources.size() >= MaxIncludeDepth) Fail(at, "#include nested too deeply");

    std::vector<std::string> candidates;
    // The quoted form looks first beside the file that holds the directive, then in the include
    // folders in their order; the <> form uses only the folders.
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
        // Depends on the included file's own extension, not on the file that includes it.
        source.headerOnly = IsHeaderName(path);
        source.conditionalDepth = m_conditionals.size();
        // The new source is now on top, so NextRaw reads it to its end before the includer's next
        // line.
        m_sources.push_back(std::move(source));
        return;
    }
    // A header shared with C++ code may include the system's headers; nothing
    // in them is for the script, so they are passed over when not found.
    if (!quoted && m_sources.back().headerOnly) return;
    Fail(at, "cannot open include file '" + name + "'");
}

void Preprocessor::Define(const Token& at, const std::string& rest) {
    std::string text = rest;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t nameStart = i;
    if (i >= text.size() || !IsIdentStart(text[i])) Fail(at, "#define needs a name");
    while (i < text.size() && IsIdentChar(text[i])) ++i;
    std::string name = text.substr(nameStart, i - nameStart);
    // Only a parenthesis directly after the name means parameters; "#define A (1)" is an ordinary
    // macro.
    if (i < text.size() && text[i] == '(') Fail(at, "function-like macro '" + name + "' is not supported");

    // The body is scanned now but expanded at each use, so macros it names may be defined later.
    // It may be empty: the name then counts as defined and expands to nothing.
    Scanner body(text.substr(i), at.file, at.line);
    Macro macro;
    for (;;) {
        Token token = body.Next();
        if (token.kind == TokenKind::End) break;
        token.lineStart = false;
        macro.body.push_back(std::move(token));
    }
    // A second definition replaces the first without a message.
    m_macros[name] = std::move(macro);
}

// Appends the full expansion of name to out. name must be a macro and already in active, the set
// of macros being expanded; a name in that set is copied as it is, which ends cycles. With A
// defined as "B + 1" and B as "A", using A gives "A + 1".
void Preprocessor::Expand(const Token& use, const std::string& name, std::set<std::string>& active,
                          std::vector<Token>& out) const {
    const Macro& macro = m_macros.at(name);
    for (const Token& token : macro.body) {
        if (token.kind == TokenKind::Identifier && m_macros.count(token.text) && !active.count(token.text)) {
            if (active.size() >= MaxExpansionDepth)
                Fail(use, "macro '" + use.text + "' expands through more than " + std::to_string(MaxExpansionDepth) +
                              " macros");
            active.insert(token.text);
            Expand(use, token.text, active, out);
            // Removed again so that a macro may occur twice side by side; only use inside itself
            // is blocked.
            active.erase(token.text);
            continue;
        }
        if (out.size() >= MaxExpansionTokens)
            Fail(use,
                 "macro '" + use.text + "' expands to more than " + std::to_string(MaxExpansionTokens) + " tokens");
        Token copy = token;
        copy.file = use.file;  // errors point at the use
        copy.line = use.line;
        copy.lineStart = false;
        out.push_back(std::move(copy));
    }
}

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
        // "defined" is resolved before expansion, as otherwise the name after it would be replaced
        // by its body. With A defined as 3, "defined(A) && A > 2" becomes "1 && 3 > 2".
        if (token.kind == TokenKind::Identifier && token.text == "defined") {
            bool paren = i + 1 < raw.size() && raw[i + 1].Is('(');
            size_t nameAt = paren ? i + 2 : i + 1;
            if (nameAt >= raw.size() || raw[nameAt].kind != TokenKind::Identifier) Fail(at, "defined needs a name");
            if (paren && (nameAt + 1 >= raw.size() || !raw[nameAt + 1].Is(')'))) Fail(at, "expected ')' after defined");
            Token value = token;
            value.kind = TokenKind::Number;
            value.value = m_macros.count(raw[nameAt].text) ? 1 : 0;
            value.text = value.value ? "1" : "0";
            expanded.push_back(value);
            // Leaves i on the last token used, and the loop's ++i steps past it: for "defined ( X
            // )" at 0 the name is at 2 and i becomes 3.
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
    // Reached also when there was text but its macros have empty bodies.
    if (expanded.empty()) Fail(at, "#if needs an expression");
    // The rc:: is needed because this member function hides the free function of the same name.
    return rc::EvaluateCondition(expanded, at) != 0;
}

Token Preprocessor::NextExpanded() {
    for (;;) {
        // Pending tokens are fully expanded and must not be looked up again: a macro that names
        // itself would expand without end.
        if (!m_pending.empty()) {
            Token token = std::move(m_pending.back());
            m_pending.pop_back();
            return token;
        }
        Token token = NextRaw();
        if (token.kind != TokenKind::Identifier || !m_macros.count(token.text)) return token;
        std::vector<Token> out;
        std::set<std::string> active{token.text};
        Expand(token, token.text, active, out);
        // Stored in reverse so that pop_back delivers them in order: "1 + 2" is kept as 2, +, 1.
        // An empty expansion leaves nothing pending, and the loop reads the next token.
        m_pending.assign(out.rbegin(), out.rend());
    }
}

Token Preprocessor::Next() {
    if (m_havePeek) {
        m_havePeek = false;
        return m_lookahead;
    }
    return NextExpanded();
}

// Holds one token of lookahead; the reference is good until a later Peek reads a new one. Peeking
// may already open an include or change a macro, because NextRaw carries out the directives before
// the token.
const Token& Preprocessor::Peek() {
    if (!m_havePeek) {
        m_lookahead = NextExpanded();
        m_havePeek = true;
    }
    return m_lookahead;
}

}  // namespace rc
