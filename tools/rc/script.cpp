// The statements of a resource script: STRINGTABLE, DIALOG with its controls,
// ICON, BITMAP, CURSOR, RCDATA and user-defined resources read from files.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "preprocessor.h"
#include "rc.h"
#include "win16/styles.h"

namespace rc {

namespace {

// Converts byte by byte. The lambda takes unsigned char because toupper is undefined for negative
// values, which a plain char above 127 could become.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Loading and memory options of the 16-bit platform. They mean nothing to a
// table compiled into the program, so they are read and dropped.
constexpr const char* MemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                         "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

// Resource kinds of the platform's scripts that this compiler does not build.
constexpr const char* UnsupportedTypes[] = {"MENU",     "MENUEX",      "ACCELERATORS", "VERSIONINFO",
                                            "DIALOGEX", "FONT",        "FONTDIR",      "MESSAGETABLE",
                                            "HTML",     "TEXTINCLUDE", "DLGINCLUDE"};

// Statements of the platform's scripts that this compiler does not take.
constexpr const char* UnsupportedStatements[] = {"LANGUAGE", "VERSION", "CHARACTERISTICS", "RCINCLUDE"};

// The controls that have a statement of their own, with their class and the
// styles they get before the statement's own style is combined in.
struct ControlKind {
    const char* keyword;
    const char* className;
    // Combined with ControlBaseStyle in Control() before the script's own style is read, so a
    // script can still remove one of these bits with NOT.
    uint32_t defaultStyle;
    // Tells Control() whether a text operand comes before the id. IconName also lets that text be
    // a bare name and makes the width and height optional.
    enum Text { WithText, NoText, IconName } text;
};

constexpr ControlKind ControlKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, ControlKind::WithText},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, ControlKind::WithText},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, ControlKind::WithText},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, ControlKind::WithText},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, ControlKind::WithText},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, ControlKind::WithText},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, ControlKind::WithText},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, ControlKind::WithText},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, ControlKind::WithText},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, ControlKind::WithText},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, ControlKind::WithText},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, ControlKind::WithText},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, ControlKind::NoText},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, ControlKind::NoText},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, ControlKind::NoText},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, ControlKind::NoText},
    {"ICON", "STATIC", SS_ICON, ControlKind::IconName},
};

// The platform's own control classes; CONTROL may name them without quotes.
constexpr const char* StandardClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// The starting style of both CONTROL and the keyword controls. Because it is the base and not
// added afterwards, "NOT WS_VISIBLE" in a script can hide a control.
constexpr uint32_t ControlBaseStyle = WS_CHILD | WS_VISIBLE;
// Applies only when a dialog has no STYLE statement. A STYLE starts from 0 and so replaces these
// bits completely.
constexpr uint32_t DialogDefaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// A recursive-descent parser that decides on one peeked token and consumes it with Next. Run reads
// statements until the end of the input; a finished resource is appended to m_out, and its checks
// have already passed by then. Faults leave through Fail as a ScriptError, which Compile catches,
// so no method has to restore parser state on an error. One object serves one compilation, since
// the duplicate sets cover everything it reads.
class ScriptParser {
public:
    // Both arguments are kept as references and must outlive the parser.
    ScriptParser(Preprocessor& input, CompiledScript& out) : m_in(input), m_out(out) {}

    // The loop ends because Statement either consumes at least one token or fails.
    void Run() {
        while (m_in.Peek().kind != TokenKind::End) Statement();
    }

private:
    // ---------------------------------------------------------- tokens
    bool PeekPunct(char c) { return m_in.Peek().Is(c); }
    // Consumes the token only on a match, so callers can use it for optional commas and as the
    // condition of operator loops.
    bool TakePunct(char c) {
        if (!PeekPunct(c)) return false;
        m_in.Next();
        return true;
    }
    // On a mismatch the unexpected token is still unread, so the message carries its position and
    // its text.
    void Expect(char c, const std::string& what) {
        if (!TakePunct(c))
            Fail(m_in.Peek(), "expected '" + std::string(1, c) + "' " + what + ", found " + Describe(m_in.Peek()));
    }
    bool TakeKeyword(const char* keyword) {
        if (!m_in.Peek().IsKeyword(keyword)) return false;
        m_in.Next();
        return true;
    }
    // BEGIN and '{' are interchangeable, and so are END and '}' below; the closing form is not
    // compared with the opening one.
    bool PeekBegin() { return m_in.Peek().IsKeyword("BEGIN") || PeekPunct('{'); }
    bool PeekEnd() { return m_in.Peek().IsKeyword("END") || PeekPunct('}'); }
    // The default case covers identifiers and punctuators, which are quoted as spelt. A string's
    // contents are left out of the message.
    static std::string Describe(const Token& token) {
        switch (token.kind) {
        case TokenKind::End: return "the end of the script";
        case TokenKind::String: return "a string";
        case TokenKind::Number: return "'" + token.text + "'";
        default: return "'" + token.text + "'";
        }
    }
    // Repeats the pass over the table until one finds nothing, so options may come in any order.
    // For "DISCARDABLE PRELOAD" the first pass takes DISCARDABLE, being already past PRELOAD in
    // the table; the second takes PRELOAD and the third ends the loop.
    void SkipMemoryOptions() {
        for (;;) {
            bool found = false;
            for (const char* option : MemoryOptions) {
                if (TakeKeyword(option)) found = true;
            }
            if (!found) return;
        }
    }
    // Looks without consuming. Any identifier except NOT counts, which includes END, so a block
    // loop must test PeekEnd before it asks this.
    bool StartsExpression() {
        const Token& t = m_in.Peek();
        return t.kind == TokenKind::Number || t.Is('(') || t.Is('-') || t.Is('~') || t.Is('+') ||
               (t.kind == TokenKind::Identifier && !t.IsKeyword("NOT"));
    }

    // ------------------------------------------------------ expressions
    // Numbers, built-in names and macros, with | & + - ~ and parentheses.
    uint32_t Expression() { return OrExpression(); }
    // Entry of the precedence chain: '|' binds loosest, then '&', then '+' and '-', then the unary
    // operators. "1 | 6 & 3 + 1" computes 3 + 1 = 4, 6 & 4 = 4, 1 | 4 = 5.
    uint32_t OrExpression() {
        uint32_t value = AndExpression();
        while (TakePunct('|')) value |= AndExpression();
        return value;
    }
    uint32_t AndExpression() {
        uint32_t value = AddExpression();
        while (TakePunct('&')) value &= AddExpression();
        return value;
    }
    // Works from left to right, so "10 - 4 - 3" is 3. The arithmetic is unsigned and wraps: "2 -
    // 3" gives 0xFFFFFFFF, which the range-checking callers read back as -1.
    uint32_t AddExpression() {
        uint32_t value = Unary();
        for (;;) {
            if (TakePunct('+'))
                value += Unary();
            else if (TakePunct('-'))
                value -= Unary();
            else
                return value;
        }
    }
    // Parentheses and unary operators nest at most this deep in one expression;
    // deeper ones would only overflow the compiler's stack.
    static constexpr int MaxNesting = 64;
    // Every sign and parenthesis re-enters here, and so does the operand inside, so m_nesting is
    // the current depth and not a count of terms. A number within 63 parentheses passes; with 64
    // the number itself would be the 65th open call and fails. Terms side by side, as in "1 + 2 +
    // 3", add no depth because the counter drops again after each.
    uint32_t Unary() {
        if (m_nesting >= MaxNesting)
            Fail(m_in.Peek(), "expression nested more than " + std::to_string(MaxNesting) + " levels deep");
        ++m_nesting;
        uint32_t value = UnaryTerm();
        --m_nesting;
        return value;
    }
    uint32_t UnaryTerm() {
        // Subtracting from 0u keeps the negation in unsigned arithmetic. The operand is one Unary,
        // so "-2 + 5" is 3 and not -7.
        if (TakePunct('-')) return 0u - Unary();
        if (TakePunct('~')) return ~Unary();
        if (TakePunct('+')) return Unary();
        if (TakePunct('(')) {
            // Restarts at the loosest operator, so a '|' inside parentheses belongs to this
            // expression and not to the term loop of Style.
            uint32_t value = OrExpression();
            Expect(')', "to close the parenthesis");
            return value;
        }
        Token token = m_in.Next();
        if (token.kind == TokenKind::Number) return token.value;
        // Must come before the symbol lookup: NOT is an identifier too and would otherwise be
        // treated as a name to look up.
        if (token.IsKeyword("NOT")) Fail(token, "NOT may only start a term of a style");
        if (token.kind == TokenKind::Identifier) {
            uint32_t value = 0;
            if (LookUpSymbol(token.text, value)) return value;
            // The style flag changes only the wording of this message, not which names are
            // accepted.
            Fail(token, std::string(m_inStyle ? "unknown style name '" : "unknown name '") + token.text + "'");
        }
        Fail(token, "expected a number, found " + Describe(token));
    }

    // A style: terms joined by '|', each OR-ed into base in turn, or cleared
    // from it when it follows NOT ("WS_TABSTOP | NOT WS_VISIBLE").
    uint32_t Style(uint32_t base) {
        // Terms are read with AndExpression, not Expression, so that each '|' comes back to this
        // loop and the next term may start with NOT. Terms act in order: with base 5, "2 | NOT 1"
        // gives 5 | 2 = 7, then 7 with bit 1 cleared = 6. A later term can set again what an
        // earlier NOT cleared.
        m_inStyle = true;
        uint32_t value = base;
        do {
            if (TakeKeyword("NOT"))
                value &= ~AndExpression();
            else
                value |= AndExpression();
        } while (TakePunct('|'));
        m_inStyle = false;
        return value;
    }

    int16_t Coordinate(const char* what) {
        // Copied before Expression reads on, so a range error points at the first token of the
        // expression and not at what follows it.
        const Token at = m_in.Peek();
        // Expressions are unsigned; the cast restores the sign, so "-5", computed as 0xFFFFFFFB,
        // is checked and stored as -5.
        int32_t value = static_cast<int32_t>(Expression());
        if (value < INT16_MIN || value > INT16_MAX) {
            Fail(at, std::string(what) + " " + std::to_string(value) + " does not fit in 16 bits");
        }
        return static_cast<int16_t>(value);
    }
    // Control ids are 16-bit words: -1 and 65535 are the same id.
    int16_t ControlId() {
        const Token at = m_in.Peek();
        int32_t value = static_cast<int32_t>(Expression());
        // The range joins the signed and unsigned 16-bit ranges, -32768 to 65535, because scripts
        // may write an id either way.
        if (value < INT16_MIN || value > UINT16_MAX) {
            Fail(at, "control id " + std::to_string(value) + " does not fit in 16 bits");
        }
        // Keeps the low 16 bits and reads them as signed: 65535 becomes -1 and 40000 becomes
        // -25536. Comparisons of ids must use this folded form.
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }
    uint16_t Ordinal(const char* what) {
        const Token at = m_in.Peek();
        int32_t value = static_cast<int32_t>(Expression());
        // Unlike a control id, an ordinal may not be negative: "-1" is refused here and not folded
        // to 65535. Zero is accepted.
        if (value < 0 || value > UINT16_MAX) {
            Fail(at, std::string(what) + " " + std::to_string(value) + " is not between 0 and 65535");
        }
        return static_cast<uint16_t>(value);
    }

    // ----------------------------------------------------- statements
    void Statement() {
        const Token& t = m_in.Peek();
        // STRINGTABLE is tested first because it is the one supported statement that does not
        // begin with a resource name.
        if (t.IsKeyword("STRINGTABLE")) {
            StringTable();
            return;
        }
        // These words are identifiers, so without this check the branch below would take them for
        // resource names.
        for (const char* statement : UnsupportedStatements) {
            if (t.IsKeyword(statement)) Fail(t, std::string(statement) + " is not supported");
        }
        if (t.kind == TokenKind::Identifier || t.kind == TokenKind::String || StartsExpression()) {
            ResourceStatement();
            return;
        }
        Fail(t, "unexpected " + Describe(t) + " at the start of a statement");
    }

    ResourceName Name(const char* what) {
        const Token& t = m_in.Peek();
        ResourceName name;
        if (t.kind == TokenKind::String || t.kind == TokenKind::Identifier) {
            uint32_t value = 0;
            // An identifier with a known value up to 65535 becomes a numeric id; an unknown or
            // larger one becomes a text name. A quoted string skips the lookup and stays text even
            // if it holds digits. Just this one token is taken, so an expression is read as a name
            // only if it starts with a number, a sign, '~' or '('.
            if (t.kind == TokenKind::Identifier && LookUpSymbol(t.text, value) && value <= UINT16_MAX) {
                name.id = static_cast<uint16_t>(value);
            } else {
                if (t.text.empty()) Fail(t, std::string("empty ") + what);
                name.isText = true;
                // Storing one spelling makes names that differ only in case collide in
                // CheckUnique.
                name.text = Upper(t.text);  // text names are kept in upper case
            }
            m_in.Next();
            return name;
        }
        if (!StartsExpression()) Fail(t, std::string("expected ") + what + ", found " + Describe(t));
        // Here the whole expression is read, so "100 + 1" names resource 101.
        name.id = Ordinal(what);
        return name;
    }

    void CheckUnique(const rc::Resource& resource, const Token& at) {
        // The key is type plus name, such as "ICON 5", so an icon and a bitmap may share an id.
        // The resource's type and name must be set before the call. A type written as the number
        // TypeIcon yields the same key as the keyword ICON.
        std::string key = resource.DescribeType() + " " + resource.name.Describe();
        if (!m_seen.insert(key).second) Fail(at, "duplicate resource " + key);
    }

    void StringTable() {
        m_in.Next();
        SkipMemoryOptions();
        if (!PeekBegin()) Fail(m_in.Peek(), "expected BEGIN after STRINGTABLE, found " + Describe(m_in.Peek()));
        m_in.Next();
        for (;;) {
            // Tested before the id because END would also pass StartsExpression.
            if (PeekEnd()) {
                m_in.Next();
                return;
            }
            const Token at = m_in.Peek();
            if (at.kind == TokenKind::End) Fail(at, "STRINGTABLE without END");
            if (!StartsExpression()) Fail(at, "expected a string id, found " + Describe(at));
            uint16_t id = Ordinal("string id");
            // The comma between id and text is optional, so the result is ignored on purpose.
            TakePunct(',');
            if (m_in.Peek().kind != TokenKind::String) {
                Fail(m_in.Peek(),
                     "expected the text of string " + std::to_string(id) + ", found " + Describe(m_in.Peek()));
            }
            std::string text;
            while (m_in.Peek().kind == TokenKind::String) text += m_in.Next().text;  // adjacent texts join
            // The set belongs to the parser, so an id must be unique across all string tables of
            // the script, not just within this block. Strings do not go through CheckUnique.
            if (!m_stringIds.insert(id).second) Fail(at, "duplicate string id " + std::to_string(id));
            // A string becomes a resource of its own, named by its id; the table it stood in is
            // not recorded.
            rc::Resource resource;
            resource.kind = ResourceKind::String;
            resource.typeId = TypeString;
            resource.name.id = id;
            resource.text = std::move(text);
            resource.scriptFile = *at.file;
            resource.line = at.line;
            m_out.resources.push_back(std::move(resource));
        }
    }

    void ResourceStatement() {
        // The name token is kept for the resource's position and for duplicate errors, since later
        // tokens may lie on other lines.
        const Token start = m_in.Peek();
        ResourceName name = Name("a resource name");
        const Token type = m_in.Next();
        if (type.kind == TokenKind::End) Fail(type, "resource " + name.Describe() + " has no type");

        rc::Resource resource;
        resource.name = name;
        resource.scriptFile = *start.file;
        resource.line = start.line;
        if (type.IsKeyword("DIALOG")) {
            resource.kind = ResourceKind::Dialog;
            resource.typeId = TypeDialog;
            // Checked before the body is parsed, so a second definition is reported as a duplicate
            // even if its body is faulty too. The other branches likewise check before they read
            // their file.
            CheckUnique(resource, start);
            Dialog(resource);
        } else if (type.IsKeyword("ICON") || type.IsKeyword("BITMAP") || type.IsKeyword("CURSOR") ||
                   type.IsKeyword("RCDATA")) {
            resource.typeId = type.IsKeyword("ICON")     ? TypeIcon
                              : type.IsKeyword("BITMAP") ? TypeBitmap
                              : type.IsKeyword("CURSOR") ? TypeCursor
                                                         : TypeRcData;
            CheckUnique(resource, start);
            FileContents(resource, Upper(type.text));
        } else if (type.kind == TokenKind::Identifier || type.kind == TokenKind::String) {
            // Has to run before the word is accepted as a user-defined type, or MENU followed by a
            // file name would be stored as raw bytes under that type name.
            for (const char* unsupported : UnsupportedTypes) {
                if (type.IsKeyword(unsupported)) Fail(type, Upper(type.text) + " resources are not supported");
            }
            if (type.IsKeyword("STRINGTABLE")) Fail(type, "STRINGTABLE takes no name");
            if (type.text.empty()) Fail(type, "empty resource type");
            resource.typeName = Upper(type.text);
            // The options are skipped here already because the next token decides between a user
            // type and a misspelt keyword. "5 BIN DISCARDABLE" followed by a quoted file name must
            // pass; the call in FileContents then finds nothing left.
            SkipMemoryOptions();
            if (type.kind == TokenKind::Identifier && m_in.Peek().kind != TokenKind::String) {
                // A user-defined type must name its file; anything else is a misspelt keyword.
                Fail(type, "unknown keyword '" + type.text + "'");
            }
            CheckUnique(resource, start);
            FileContents(resource, resource.typeName);
        } else if (type.kind == TokenKind::Number) {
            // A numeric type is a single number token, not an expression, and must lie between 1
            // and 65535.
            if (type.value == 0 || type.value > UINT16_MAX)
                Fail(type, "resource type " + type.text + " is out of range");
            // These two kinds have a parsed structure, so they cannot be filled with a file's
            // bytes.
            if (type.value == TypeDialog || type.value == TypeString) {
                Fail(type, "resource type " + type.text + " needs its own statement (DIALOG or STRINGTABLE)");
            }
            resource.typeId = static_cast<uint16_t>(type.value);
            CheckUnique(resource, start);
            FileContents(resource, "type " + type.text);
        } else {
            Fail(type, "expected a resource type after " + name.Describe() + ", found " + Describe(type));
        }
        // Reached only when the whole statement was read, so a resource that failed halfway is not
        // in the output.
        m_out.resources.push_back(std::move(resource));
    }

    // ICON "file", BIN "file": the file's bytes, found next to the script.
    void FileContents(rc::Resource& resource, const std::string& what) {
        SkipMemoryOptions();
        const Token file = m_in.Next();
        if (file.kind != TokenKind::String)
            Fail(file, "expected the quoted file name of " + what + " " + resource.name.Describe() + ", found " +
                           Describe(file));
        if (file.text.empty()) Fail(file, "empty file name");
        // The folder comes from the file in which the name's token stands, not from the script the
        // compilation began with.
        std::string path = JoinPath(FolderOf(*file.file), file.text);
        std::string contents;
        // Recorded before the read, so a missing or unreadable file is registered as well; Compile
        // hands over the dependencies on failure too.
        m_in.AddDependency(path);
        std::string reason;
        // Fail does not return, so the lines after the switch run only when the read succeeded.
        switch (ReadRegularFile(path, contents, reason)) {
        case ReadStatus::Ok: break;
        case ReadStatus::Missing: Fail(file, "cannot open file '" + file.text + "'");
        case ReadStatus::Refused: Fail(file, "cannot read file '" + file.text + "': " + reason);
        }
        resource.kind = ResourceKind::Bytes;
        // The bytes are stored unchanged; the contents are not checked against the resource type.
        resource.bytes.assign(contents.begin(), contents.end());
        resource.file = path;
    }

    void Dialog(rc::Resource& resource) {
        DialogResource& dialog = resource.dialog;
        std::string what = "dialog " + resource.name.Describe();
        SkipMemoryOptions();
        dialog.x = Coordinate("x");
        Expect(',', "after the dialog's x");
        dialog.y = Coordinate("y");
        Expect(',', "after the dialog's y");
        dialog.cx = Coordinate("width");
        Expect(',', "after the dialog's width");
        dialog.cy = Coordinate("height");

        // A flag is needed because an explicit style of 0 is valid and must not be replaced by the
        // default.
        bool styleGiven = false;
        // The statements before BEGIN may come in any order, and a repeated one overwrites the
        // values of the earlier.
        for (;;) {
            const Token t = m_in.Peek();
            if (PeekBegin()) break;
            if (t.kind == TokenKind::End) Fail(t, what + " has no BEGIN");
            m_in.Next();
            if (t.IsKeyword("STYLE")) {
                dialog.style = Style(0);
                styleGiven = true;
            } else if (t.IsKeyword("CAPTION")) {
                dialog.caption = QuotedText("CAPTION");
            } else if (t.IsKeyword("FONT")) {
                const Token sizeAt = m_in.Peek();
                dialog.pointSize = Coordinate("point size");
                if (dialog.pointSize <= 0) Fail(sizeAt, "the point size must be positive");
                Expect(',', "between the point size and the font name");
                dialog.fontName = QuotedText("FONT");
                if (dialog.fontName.empty()) Fail(sizeAt, "empty font name");
                dialog.hasFont = true;
            } else if (t.IsKeyword("CLASS")) {
                dialog.className = QuotedText("CLASS");
                if (dialog.className.empty()) Fail(t, "empty class name");
            } else if (t.IsKeyword("MENU") || t.IsKeyword("EXSTYLE") || t.IsKeyword("LANGUAGE") ||
                       t.IsKeyword("CHARACTERISTICS") || t.IsKeyword("VERSION")) {
                Fail(t, Upper(t.text) + " is not supported in a dialog");
            } else {
                Fail(t, "unknown dialog statement " + Describe(t));
            }
        }
        m_in.Next();  // BEGIN
        if (!styleGiven) dialog.style = DialogDefaultStyle;
        // Done after all header statements, so the bit is set whether STYLE came before or after
        // FONT, and a STYLE cannot remove it.
        if (dialog.hasFont) dialog.style |= DS_SETFONT;

        // Local to this call, so different dialogs may use the same control ids.
        std::set<int16_t> ids;
        for (;;) {
            const Token t = m_in.Peek();
            if (PeekEnd()) {
                m_in.Next();
                break;
            }
            if (t.kind == TokenKind::End) Fail(t, what + " has no END");
            ControlItem item = Control();
            // -1 marks controls that need no id of their own and may repeat. ControlId folds 65535
            // to -1, so that spelling is exempt as well.
            if (item.id != -1 && !ids.insert(item.id).second) {
                Fail(t, "duplicate control id " + std::to_string(item.id) + " in " + what);
            }
            dialog.items.push_back(std::move(item));
        }
        if (dialog.items.size() > UINT16_MAX) Fail(m_in.Peek(), what + " has too many controls");
    }

    std::string QuotedText(const char* statement) {
        const Token t = m_in.Next();
        if (t.kind != TokenKind::String)
            Fail(t, std::string(statement) + " expects a quoted text, found " + Describe(t));
        // Adjacent texts join, so "ab" "cd" is abcd. An empty result is allowed here; callers that
        // need a text check for it themselves.
        std::string text = t.text;
        while (m_in.Peek().kind == TokenKind::String) text += m_in.Next().text;
        return text;
    }

    // A control's text: a quoted text, or a number (an icon's id) kept as "#N".
    std::string ControlText(bool allowName) {
        const Token& t = m_in.Peek();
        if (t.kind == TokenKind::String) return QuotedText("the control");
        if (allowName && t.kind == TokenKind::Identifier) {
            uint32_t value = 0;
            // In an ICON control an unknown name is taken as a resource name, in upper case to
            // match the form Name() stores. A known symbol falls through and becomes a number.
            if (!LookUpSymbol(t.text, value)) return Upper(m_in.Next().text);
        }
        // The '#' marks a number in a field that otherwise holds text: 7 is kept as "#7". In other
        // controls an unknown bare name also comes this way and fails in UnaryTerm.
        if (StartsExpression()) return "#" + std::to_string(Ordinal("text id"));
        Fail(t, "expected the control's text, found " + Describe(t));
    }

    void Geometry(ControlItem& item) {
        item.x = Coordinate("x");
        Expect(',', "after the control's x");
        item.y = Coordinate("y");
        Expect(',', "after the control's y");
        item.cx = Coordinate("width");
        Expect(',', "after the control's width");
        item.cy = Coordinate("height");
    }

    // Reads one control. CONTROL spells out its class and style before the geometry; the keyword
    // forms take both from ControlKinds, and their optional style comes after the geometry.
    ControlItem Control() {
        const Token t = m_in.Next();
        ControlItem item;
        item.line = t.line;
        if (t.IsKeyword("CONTROL")) {
            item.text = ControlText(false);
            Expect(',', "after the control's text");
            item.id = ControlId();
            Expect(',', "after the control's id");
            item.className = ControlClass();
            Expect(',', "after the control's class");
            // Class defaults from ControlKinds are not added here: a CONTROL gets the base bits
            // plus what the script writes.
            item.style = Style(ControlBaseStyle);
            Expect(',', "after the control's style");
            Geometry(item);
            if (TakePunct(',')) item.exStyle = Style(0);
            return item;
        }
        for (const ControlKind& kind : ControlKinds) {
            if (!t.IsKeyword(kind.keyword)) continue;
            item.className = kind.className;
            if (kind.text != ControlKind::NoText) {
                item.text = ControlText(kind.text == ControlKind::IconName);
                Expect(',', "after the control's text");
            }
            item.id = ControlId();
            Expect(',', "after the control's id");
            item.style = kind.defaultStyle | ControlBaseStyle;
            if (kind.text == ControlKind::IconName) {
                // ICON text, id, x, y [, width, height [, style [, exstyle]]]
                item.x = Coordinate("x");
                Expect(',', "after the control's x");
                item.y = Coordinate("y");
                // Width and height come as a pair or not at all; left out, cx and cy keep their
                // initial values. A style can therefore follow only when both were given.
                if (TakePunct(',')) {
                    item.cx = Coordinate("width");
                    Expect(',', "after the control's width");
                    item.cy = Coordinate("height");
                }
            } else {
                Geometry(item);
            }
            if (TakePunct(',')) {
                // Continues from the defaults, so "NOT WS_BORDER" on an EDITTEXT removes its
                // border. The extended style has no defaults and starts from 0.
                item.style = Style(item.style);
                if (TakePunct(',')) item.exStyle = Style(0);
            }
            return item;
        }
        if (t.kind == TokenKind::Identifier) Fail(t, "unknown control statement '" + t.text + "'");
        Fail(t, "expected a control statement or END, found " + Describe(t));
    }

    std::string ControlClass() {
        const Token t = m_in.Next();
        if (t.kind == TokenKind::String) {
            if (t.text.empty()) Fail(t, "empty class name");
            for (const char* standard : StandardClasses) {
                // Returns the table's spelling, so "button" in quotes and a bare BUTTON give the
                // same class name.
                if (Upper(t.text) == standard) return standard;
            }
            return t.text;  // a registered class, spelt as given
        }
        if (t.kind == TokenKind::Identifier) {
            for (const char* standard : StandardClasses) {
                if (t.IsKeyword(standard)) return standard;
            }
            Fail(t, "unknown control class '" + t.text + "' (quote the name of a registered class)");
        }
        Fail(t, "expected the control's class, found " + Describe(t));
    }

    Preprocessor& m_in;
    CompiledScript& m_out;
    // Keys of the form "TYPE name" built by CheckUnique.
    std::set<std::string> m_seen;
    std::set<uint16_t> m_stringIds;
    // Set while Style reads its terms. An error leaves it set, which does no harm because parsing
    // ends there.
    bool m_inStyle = false;
    int m_nesting = 0;  // Unary calls now open
};

bool Compile(Preprocessor& input, CompiledScript& out, std::string& error) {
    // Clears what an earlier compilation may have left in the caller's object. After a failure it
    // can still hold the resources completed before the fault, so callers must go by the return
    // value.
    out = CompiledScript{};
    try {
        ScriptParser(input, out).Run();
    } catch (const ScriptError& e) {
        error = e.ToString();
        // Filled on this path too, so the caller learns which files were involved even when the
        // script has a fault.
        out.dependencies = input.Dependencies();
        return false;
    }
    out.dependencies = input.Dependencies();
    return true;
}

}  // namespace

// Used in messages and in the keys of CheckUnique, so a change here also changes what counts as a
// duplicate.
std::string ResourceName::Describe() const { return isText ? text : std::to_string(id); }

std::string Resource::DescribeType() const {
    // A user-defined type has a name and no typeId of its own, so the name has to be tested first.
    if (!typeName.empty()) return typeName;
    switch (typeId) {
    case TypeCursor: return "CURSOR";
    case TypeBitmap: return "BITMAP";
    case TypeIcon: return "ICON";
    case TypeDialog: return "DIALOG";
    case TypeString: return "STRING";
    case TypeRcData: return "RCDATA";
    default: return "type " + std::to_string(typeId);
    }
}

bool CompileScriptFile(const std::string& path, const ScriptOptions& options, CompiledScript& out, std::string& error) {
    Preprocessor input(options.includeDirs);
    // Opening may fail before there is anything to parse, so it has its own handler. In that case
    // out stays as the caller passed it, because Compile, which resets it, is not reached.
    try {
        input.OpenFile(path);
    } catch (const ScriptError& e) {
        error = e.ToString();
        return false;
    }
    return Compile(input, out, error);
}

bool CompileScriptText(const std::string& text, const std::string& path, const ScriptOptions& options,
                       CompiledScript& out, std::string& error) {
    // Differs from CompileScriptFile only in where the text comes from; both end in Compile and so
    // share the same checks and error format.
    Preprocessor input(options.includeDirs);
    input.OpenText(text, path);
    return Compile(input, out, error);
}

}  // namespace rc
