// The resource script language, compiled in process: controls and their
// styles, dialogs, string tables, file resources, the preprocessor, and the
// errors of bad scripts with their file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "rc.h"
#include "rc_test_support.h"
#include "win16/styles.h"

namespace {

using rctest::ScratchFolder;

// Compiles short scripts from string literals and checks the compiled structures, before any C++
// is written from them. The helpers build on each other: one compiles a whole script, one wraps a
// single control statement in a dialog, and one runs a table of such statements. Scripts are
// written as main.rc into a scratch folder that the test owns, so files a script names must be put
// there before it is compiled. Bad scripts are checked by their complete error message. The last
// tests cover the text written from a compiled script and a real script cut off at many places.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Writes the text as main.rc, over any earlier one in the same folder, and compiles it. A failure
// is reported but does not stop the caller, which then gets whatever was compiled so far; that is
// why tests assert the number of resources before they index them.
rc::CompiledScript CompileText(const ScratchFolder& scratch, const std::string& text,
                               std::vector<std::string> includeDirs = {}) {
    std::string path = scratch.Write("main.rc", text);
    rc::ScriptOptions options;
    options.includeDirs = std::move(includeDirs);
    rc::CompiledScript script;
    std::string error;
    EXPECT_TRUE(rc::CompileScriptFile(path, options, script, error)) << error;
    return script;
}

// The one control of a dialog made around the statement.
rc::ControlItem CompileControl(const ScratchFolder& scratch, const std::string& statement) {
    rc::CompiledScript script = CompileText(scratch, "1 DIALOG 0, 0, 100, 100\nBEGIN\n" + statement + "\nEND\n");
    // Anything but one dialog with one control is reported and answered with an empty item,
    // because indexing an empty list would be undefined.
    if (script.resources.size() != 1 || script.resources[0].dialog.items.size() != 1) {
        ADD_FAILURE() << "no single control from: " << statement;
        return {};
    }
    return script.resources[0].dialog.items[0];
}

// One control statement and the fields it must compile to. The style is the complete value,
// defaults included, not only what the statement adds.
struct ControlCase {
    const char* statement;
    const char* className;
    uint32_t style;
    uint32_t exStyle;
};

// The array is taken by reference so that its length N is deduced and no count has to be kept in
// step. All cases share one scratch folder, each overwriting the script of the one before.
template <size_t N>
void ExpectControls(const ControlCase (&cases)[N]) {
    ScratchFolder scratch;
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.statement);
        rc::ControlItem item = CompileControl(scratch, c.statement);
        EXPECT_EQ(item.className, c.className);
        EXPECT_EQ(item.style, c.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, c.exStyle);
    }
}

TEST(ScriptControls, ShorthandStatementsGetTheirClassAndDefaultStyle) {
    // The defaults differ in more than the class: static texts start a group, buttons and input
    // fields are tab stops, while GROUPBOX, LISTBOX, SCROLLBAR and ICON are not. EDITTEXT,
    // LISTBOX, COMBOBOX and SCROLLBAR take no text, and ICON may leave out its size.
    const ControlCase cases[] = {
        {"LTEXT \"a\", 1, 0, 0, 1, 1", "STATIC", kChild | SS_LEFT | WS_GROUP, 0},
        {"CTEXT \"a\", 1, 0, 0, 1, 1", "STATIC", kChild | SS_CENTER | WS_GROUP, 0},
        {"RTEXT \"a\", 1, 0, 0, 1, 1", "STATIC", kChild | SS_RIGHT | WS_GROUP, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
        {"DEFPUSHBUTTON \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {"CHECKBOX \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_CHECKBOX | WS_TABSTOP, 0},
        {"AUTOCHECKBOX \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {"STATE3 \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_3STATE | WS_TABSTOP, 0},
        {"AUTO3STATE \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_AUTO3STATE | WS_TABSTOP, 0},
        {"RADIOBUTTON \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_RADIOBUTTON | WS_TABSTOP, 0},
        {"AUTORADIOBUTTON \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
        {"GROUPBOX \"a\", 1, 0, 0, 1, 1", "BUTTON", kChild | BS_GROUPBOX, 0},
        {"EDITTEXT 1, 0, 0, 1, 1", "EDIT", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP, 0},
        {"LISTBOX 1, 0, 0, 1, 1", "LISTBOX", kChild | LBS_NOTIFY | WS_BORDER, 0},
        {"COMBOBOX 1, 0, 0, 1, 1", "COMBOBOX", kChild | CBS_SIMPLE | WS_TABSTOP, 0},
        {"SCROLLBAR 1, 0, 0, 1, 1", "SCROLLBAR", kChild | SBS_HORZ, 0},
        {"ICON \"a\", 1, 0, 0", "STATIC", kChild | SS_ICON, 0},
        {"ltext \"a\", 1, 0, 0, 1, 1", "STATIC", kChild | SS_LEFT | WS_GROUP, 0},  // keywords ignore case
    };
    ExpectControls(cases);
}

TEST(ScriptControls, StyleArgumentIsOredIntoTheDefaultAndNotClearsInOrder) {
    // Terms work from left to right on the default style. WS_DISABLED | NOT WS_DISABLED therefore
    // ends with the bit clear and the reverse order with it set, while NOT WS_VISIBLE removes a
    // bit the statement never named. Other operators work on plain numbers: 0x20 + 1 adds the bits
    // 0x21. A second value after the style is the extended style. For CONTROL, the standard
    // classes are recognised in any case, quoted or not, and come out in upper case, while a name
    // such as cpArrow keeps its spelling.
    const ControlCase cases[] = {
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, WS_GROUP", "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
        {"AUTORADIOBUTTON \"a\", 1, 0, 0, 1, 1, NOT WS_TABSTOP", "BUTTON", kChild | BS_AUTORADIOBUTTON, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, NOT WS_VISIBLE | WS_DISABLED", "BUTTON",
         WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, WS_DISABLED | NOT WS_DISABLED", "BUTTON",
         kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, NOT WS_DISABLED | WS_DISABLED", "BUTTON",
         kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0},
        {"EDITTEXT 1, 0, 0, 1, 1, ES_PASSWORD | ES_AUTOHSCROLL", "EDIT",
         kChild | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0},
        {"LTEXT \"a\", 1, 0, 0, 1, 1, SS_NOPREFIX, WS_EX_NOPARENTNOTIFY", "STATIC",
         kChild | SS_LEFT | WS_GROUP | SS_NOPREFIX, WS_EX_NOPARENTNOTIFY},
        {"ICON \"a\", 1, 0, 0, 32, 32, WS_DISABLED", "STATIC", kChild | SS_ICON | WS_DISABLED, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, (WS_GROUP | WS_DISABLED) & ~WS_DISABLED", "BUTTON",
         kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
        {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, 0x20 + 1", "BUTTON", kChild | WS_TABSTOP | 0x21, 0},
        // CONTROL starts from a visible child only.
        {"CONTROL \"a\", 1, \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 1, 1", "BUTTON",
         kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {"CONTROL \"a\", 1, edit, NOT WS_VISIBLE, 0, 0, 1, 1", "EDIT", WS_CHILD, 0},
        {"CONTROL \"a\", 1, \"cpArrow\", 0, 0, 0, 1, 1, WS_EX_TRANSPARENT | WS_EX_TOPMOST", "cpArrow", kChild,
         WS_EX_TRANSPARENT | WS_EX_TOPMOST},
    };
    ExpectControls(cases);
}

TEST(ScriptControls, TextsIdsAndGeometryKeepTheirValues) {
    ScratchFolder scratch;
    // The statements mix the ways to give a text: a quoted string, a number, a bare name and two
    // strings side by side. The first two controls use both ends of the signed 16-bit range and
    // two spellings of the same id.
    rc::CompiledScript script = CompileText(scratch,
                                            "1 DIALOG 0, 0, 100, 100\n"
                                            "BEGIN\n"
                                            "  LTEXT \"first\", -1, -5, -32768, 32767, 0\n"
                                            "  LTEXT \"second\", 65535, 1, 2, 3, 4\n"
                                            "  ICON 100, 7, 3, 3\n"
                                            "  ICON appIcon, 8, 3, 3\n"
                                            "  CONTROL 5, 9, STATIC, SS_ICON, 0, 0, 0, 0\n"
                                            "  PUSHBUTTON \"a\" \"b\", IDCANCEL, 0, 0, 1, 1\n"
                                            "END\n");
    ASSERT_EQ(script.resources.size(), 1u);
    const auto& items = script.resources[0].dialog.items;
    // The first two controls share the id -1 and are both kept; any repeat of an id like 5 is an
    // error, as the table of bad scripts shows.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].text, "first");
    EXPECT_EQ(items[0].id, -1);
    EXPECT_EQ(items[0].x, -5);
    EXPECT_EQ(items[0].y, -32768);
    EXPECT_EQ(items[0].cx, 32767);
    EXPECT_EQ(items[0].cy, 0);
    EXPECT_EQ(items[1].id, -1);  // 65535 is the same 16-bit id as -1
    EXPECT_EQ(items[1].text, "second");
    EXPECT_EQ(items[2].text, "#100");  // an icon named by number
    // A bare icon name is a resource name, so it is put into upper case like the names of
    // resources themselves; quoted label texts keep their case.
    EXPECT_EQ(items[3].text, "APPICON");
    EXPECT_EQ(items[4].text, "#5");
    EXPECT_EQ(items[5].text, "ab");
    // IDCANCEL is known although the script includes no header for it.
    EXPECT_EQ(items[5].id, 2);
}

// The header is the text between the DIALOG line and BEGIN; each statement in it must end with its
// own line break.
struct DialogCase {
    const char* header;
    uint32_t style;
    bool hasFont;
};

TEST(ScriptDialogs, StyleDefaultsAndFontSetDsSetfont) {
    // Without STYLE a dialog gets the popup, border and system menu bits. STYLE replaces them
    // instead of adding to them, so STYLE WS_CHILD leaves WS_CHILD alone. FONT adds DS_SETFONT
    // whether it stands before or after STYLE, so a later STYLE must not wipe out that bit. The
    // last row gives its value as a number, which checks the name's value and not a constant
    // against itself.
    const DialogCase cases[] = {
        {"", WS_POPUP | WS_BORDER | WS_SYSMENU, false},
        {"FONT 8, \"Helv\"\n", WS_POPUP | WS_BORDER | WS_SYSMENU | DS_SETFONT, true},
        {"STYLE WS_CHILD\n", WS_CHILD, false},
        {"STYLE WS_POPUP | WS_CAPTION\nFONT 10, \"Helv\"\n", WS_POPUP | WS_CAPTION | DS_SETFONT, true},
        {"FONT 10, \"Helv\"\nSTYLE WS_POPUP | WS_CAPTION\n", WS_POPUP | WS_CAPTION | DS_SETFONT, true},
        {"STYLE WS_POPUP | WS_VISIBLE | NOT WS_VISIBLE\n", WS_POPUP, false},
        {"STYLE WS_OVERLAPPEDWINDOW\n", 0x00CF0000u, false},
    };
    ScratchFolder scratch;
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.header);
        rc::CompiledScript script =
            CompileText(scratch, std::string("1 DIALOG 0, 0, 10, 10\n") + c.header + "BEGIN\nEND\n");
        ASSERT_EQ(script.resources.size(), 1u);
        const rc::DialogResource& dialog = script.resources[0].dialog;
        EXPECT_EQ(dialog.style, c.style) << std::hex << dialog.style;
        EXPECT_EQ(dialog.hasFont, c.hasFont);
        // A dialog without any control is valid.
        EXPECT_TRUE(dialog.items.empty());
    }
}

TEST(ScriptDialogs, HeaderGivesPositionCaptionFontAndClass) {
    ScratchFolder scratch;
    // Covers the optional parts of a header together: the load and memory words before the
    // coordinates are passed over, a doubled quote inside a string stands for one, and braces do
    // the work of BEGIN and END.
    rc::CompiledScript script = CompileText(scratch,
                                            "dlg DIALOG LOADONCALL MOVEABLE DISCARDABLE -4, 5, 300, 200\n"
                                            "CAPTION \"Hello \"\"you\"\"\"\n"
                                            "FONT 12, \"MS Sans Serif\"\n"
                                            "CLASS \"MyDialog\"\n"
                                            "{\n"
                                            "  PUSHBUTTON \"b\", 2, 0, 0, 1, 1\n"
                                            "  PUSHBUTTON \"a\", 1, 0, 0, 1, 1\n"
                                            "}\n");
    ASSERT_EQ(script.resources.size(), 1u);
    const rc::Resource& resource = script.resources[0];
    EXPECT_EQ(resource.typeId, rc::TypeDialog);
    EXPECT_TRUE(resource.name.isText);
    // The script spells the name dlg; text names are stored in upper case, the caption and class
    // below as written.
    EXPECT_EQ(resource.name.text, "DLG");
    const rc::DialogResource& dialog = resource.dialog;
    EXPECT_EQ(dialog.x, -4);
    EXPECT_EQ(dialog.y, 5);
    EXPECT_EQ(dialog.cx, 300);
    EXPECT_EQ(dialog.cy, 200);
    EXPECT_EQ(dialog.caption, "Hello \"you\"");
    EXPECT_EQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 12);
    EXPECT_EQ(dialog.className, "MyDialog");
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.items[0].id, 2);  // template order, not id order
    EXPECT_EQ(dialog.items[1].id, 1);
}

TEST(ScriptStrings, EscapesQuotesAndJoinedTexts) {
    ScratchFolder scratch;
    // An id may be an expression, and the comma after it may be left out, as for string 2.
    // Keywords are accepted in lower case and the load words after STRINGTABLE are passed over.
    // Two tables in one script add to the same list of resources.
    rc::CompiledScript script = CompileText(scratch,
                                            "stringtable preload discardable\n"
                                            "begin\n"
                                            "  1, \"a\\nb\\tc\\\\d\\\"e\"\n"
                                            "  2  \"say \"\"hi\"\"\"\n"
                                            "  3, \"one \" \"two\"\n"
                                            "  0x10 + 1, \"\\x41\\102\\x7e\"\n"
                                            "  4, \"\"\n"
                                            "end\n"
                                            "STRINGTABLE { 65535, \"last\" }\n");
    struct Want {
        uint16_t id;
        const char* text;
    };
    // The order is that of the script, not of the ids, which is why 17 stands before 4. It comes
    // from 0x10 + 1, and its text from a hex, an octal and another hex escape: \x41 is A, \102 is
    // 64 + 2 = 66 or B, and \x7e is the tilde. An empty text still makes a resource.
    const Want want[] = {{1, "a\nb\tc\\d\"e"}, {2, "say \"hi\""}, {3, "one two"},
                         {17, "AB~"},          {4, ""},           {65535, "last"}};
    ASSERT_EQ(script.resources.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(script.resources[i].kind, rc::ResourceKind::String);
        EXPECT_EQ(script.resources[i].typeId, rc::TypeString);
        EXPECT_EQ(script.resources[i].name.id, want[i].id);
        EXPECT_EQ(script.resources[i].text, want[i].text);
    }
}

TEST(ScriptFiles, FileResourcesAreReadFromTheScriptsFolderWithUpperCaseNames) {
    ScratchFolder scratch;
    // The length is passed because the data starts with a zero byte; without it the string would
    // end there and the file would be empty.
    scratch.Write("frames/STEGF1.bin", std::string("\x00\x01\xFF\x00", 4));
    scratch.Write("frames/p16f2.bin", "xyz");
    scratch.Write("icons/tarvo.ico", "ICON");
    scratch.Write("more/extra.rc", "extra RAWDATA \"inner.dat\"\n");  // relative to more/
    scratch.Write("more/inner.dat", "inner");
    // Type and name can each be a bare word, a quoted word or a number. In 5000 300 the name comes
    // first and the type second.
    rc::CompiledScript script = CompileText(scratch,
                                            "#define IDI_TARVO 100\n"
                                            "IDI_TARVO ICON \"icons/tarvo.ico\"\n"
                                            "STEGF1 BIN \"frames/STEGF1.bin\"\n"
                                            "\"p16f2\" \"bin\" PRELOAD \"frames/p16f2.bin\"\n"
                                            "5000 300 \"frames/p16f2.bin\"\n"
                                            "#include \"more/extra.rc\"\n");
    ASSERT_EQ(script.resources.size(), 5u);
    const rc::Resource& icon = script.resources[0];
    EXPECT_EQ(icon.typeId, rc::TypeIcon);
    // The macro is expanded before the name is judged, so IDI_TARVO is the number 100 and not a
    // text name.
    EXPECT_FALSE(icon.name.isText);
    EXPECT_EQ(icon.name.id, 100);
    EXPECT_EQ(std::string(icon.bytes.begin(), icon.bytes.end()), "ICON");

    const rc::Resource& frame = script.resources[1];
    EXPECT_EQ(frame.typeId, 0);
    // A type given by name has typeId 0 and its text in typeName; a numbered type, as in the entry
    // for 300 below, has the number and an empty typeName.
    EXPECT_EQ(frame.typeName, "BIN");
    EXPECT_EQ(frame.name.text, "STEGF1");
    EXPECT_EQ(frame.bytes, (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x00}));

    // Quoting does not protect the case of a type or name: "bin" and "p16f2" come out in upper
    // case, while the file name keeps the case it was written in.
    EXPECT_EQ(script.resources[2].typeName, "BIN");
    EXPECT_EQ(script.resources[2].name.text, "P16F2");
    EXPECT_EQ(script.resources[3].typeId, 300);
    EXPECT_EQ(script.resources[3].typeName, "");
    EXPECT_EQ(script.resources[3].name.id, 5000);
    EXPECT_EQ(script.resources[4].typeName, "RAWDATA");
    // Found in more/, beside the script that names it, and not in the folder of main.rc.
    EXPECT_EQ(std::string(script.resources[4].bytes.begin(), script.resources[4].bytes.end()), "inner");

    // Files are listed in the order of first use and once each: p16f2.bin serves two resources but
    // appears a single time. Included scripts count as well, and extra.rc comes before the file it
    // names. The main script itself is not listed.
    const std::vector<std::string> deps = {scratch.Path("icons/tarvo.ico"), scratch.Path("frames/STEGF1.bin"),
                                           scratch.Path("frames/p16f2.bin"), scratch.Path("more/extra.rc"),
                                           scratch.Path("more/inner.dat")};
    EXPECT_EQ(script.dependencies, deps);
}

TEST(ScriptPreprocessor, HeadersDefinesAndConditionalsShapeTheScript) {
    ScratchFolder scratch;
    // A header shared with C++ has to pass through: its declarations produce no resource,
    // <cstdint> needs no file, and the comment marks inside a string literal do not start a
    // comment. The backslash joins the two lines of IDS_SECOND into one definition.
    scratch.Write("include/ids.h",
                  "#pragma once\n"
                  "#include <cstdint>\n"
                  "#include \"base.h\"\n"
                  "#define IDS_FIRST   (IDS_BASE + 1)  /* a comment */\n"
                  "#define IDS_SECOND  IDS_FIRST + \\\n"
                  "                    1\n"
                  "#define GREETING \"hello\"\n"
                  "#define UNUSED\n"
                  "int NotScript(int x) { return x * 0x10ULL; }\n"
                  "const char* kText = \"// not a comment\";\n");
    // Included by ids.h in quotes, and so found in the same folder as that header.
    scratch.Write("include/base.h", "#define IDS_BASE 100\n#define LEVEL 3\n");
    // Each branch that must not be taken would break the compilation: the two #error lines fire if
    // #elif or #else is entered after a true #if, and the text under #ifndef RC_INVOKED has stray
    // quotes and a malformed number. That text is skipped because the compiler defines RC_INVOKED
    // itself.
    rc::CompiledScript script = CompileText(scratch,
                                            "#include <ids.h>\n"
                                            "#if defined(IDS_BASE) && LEVEL >= 3 && !defined(NOPE)\n"
                                            "STRINGTABLE BEGIN IDS_FIRST, GREETING END\n"
                                            "#elif 1\n"
                                            "#error not this branch\n"
                                            "#else\n"
                                            "#error nor this one\n"
                                            "#endif\n"
                                            "#ifdef UNUSED\n"
                                            "STRINGTABLE BEGIN IDS_SECOND, \"second\" END\n"
                                            "#endif\n"
                                            "#ifndef RC_INVOKED\n"
                                            "this is not a script at all ' \" 12abc\n"
                                            "#endif\n"
                                            "#undef IDS_BASE\n"
                                            "#define IDS_BASE 200\n"
                                            "STRINGTABLE BEGIN IDS_FIRST, \"third\" END\n",
                                            {scratch.Path("include")});
    ASSERT_EQ(script.resources.size(), 3u);
    EXPECT_EQ(script.resources[0].name.id, 101);
    EXPECT_EQ(script.resources[0].text, "hello");
    // IDS_SECOND expands to (100 + 1) + 1.
    EXPECT_EQ(script.resources[1].name.id, 102);
    // IDS_FIRST is defined as IDS_BASE + 1 and IDS_BASE is 200 by now, so the same macro that gave
    // 101 gives 201.
    EXPECT_EQ(script.resources[2].name.id, 201);  // macros expand where they are used
    // <cstdint> was named too but read from no file, so a build has nothing to watch for it.
    EXPECT_EQ(script.dependencies,
              (std::vector<std::string>{scratch.Path("include/ids.h"), scratch.Path("include/base.h")}));
}

// A header of ids that the script and C++ code share, as resources/resource_ids.h
// is: a macro names a dialog, a string and an icon, and gives a control its id,
// a parenthesised negative one included.
TEST(ScriptPreprocessor, HeaderMacrosNameResourcesAndGiveControlIds) {
    ScratchFolder scratch;
    // IDC_LAST builds on another macro in this header, and IDC_STATIC needs its parentheses and
    // its sign evaluated where a control id is expected.
    scratch.Write("ids.h",
                  "#pragma once\n"
                  "#define IDD_SETUP   2003\n"
                  "#define IDC_STATIC  (-1)\n"
                  "#define IDC_FIRST   2100\n"
                  "#define IDC_LAST    (IDC_FIRST + 4)\n"
                  "#define IDS_TITLE   1007\n"
                  "#define IDI_SAVER   100\n");
    scratch.Write("saver.ico", "icon");
    // The macros stand in four places: as a string id, as the name of a dialog, as a control id
    // and as the name of an icon.
    rc::CompiledScript script = CompileText(scratch,
                                            "#include \"ids.h\"\n"
                                            "STRINGTABLE BEGIN IDS_TITLE, \"title\" END\n"
                                            "IDD_SETUP DIALOG 0, 0, 100, 100\n"
                                            "BEGIN\n"
                                            "    LTEXT \"a\", IDC_STATIC, 0, 0, 10, 10\n"
                                            "    AUTORADIOBUTTON \"b\", IDC_LAST, 0, 10, 10, 10\n"
                                            "END\n"
                                            "IDI_SAVER ICON \"saver.ico\"\n");
    ASSERT_EQ(script.resources.size(), 3u);
    EXPECT_EQ(script.resources[0].name.id, 1007);
    // If the macro were taken as a bare word, the dialog would be named by the text IDD_SETUP, and
    // code looking for number 2003 would not find it.
    EXPECT_FALSE(script.resources[1].name.isText);
    EXPECT_EQ(script.resources[1].name.id, 2003);
    ASSERT_EQ(script.resources[1].dialog.items.size(), 2u);
    EXPECT_EQ(script.resources[1].dialog.items[0].id, -1);
    // 2100 + 4, through two macros.
    EXPECT_EQ(script.resources[1].dialog.items[1].id, 2104);
    EXPECT_FALSE(script.resources[2].name.isText);
    EXPECT_EQ(script.resources[2].name.id, 100);
}

TEST(ScriptPreprocessor, BuiltInHeadersAreKnownWithoutFiles) {
    ScratchFolder scratch;
    // The scratch folder holds only main.rc and no include folder is given, so both headers can
    // come only from the compiler itself. The dialog is written on a single line: line breaks do
    // not end its statements.
    rc::CompiledScript script = CompileText(scratch,
                                            "#include <windows.h>\n"
                                            "#include \"win16/styles.h\"\n"
                                            "1 DIALOG 0, 0, 1, 1 STYLE DS_MODALFRAME | WS_POPUP BEGIN END\n");
    ASSERT_EQ(script.resources.size(), 1u);
    EXPECT_EQ(script.resources[0].dialog.style, DS_MODALFRAME | WS_POPUP);
    // Headers without a file must stay out of the list, or a build would wait for files that do
    // not exist.
    EXPECT_TRUE(script.dependencies.empty());
}

TEST(ScriptText, ByteOrderMarkAndWindowsLineEndingsAreAccepted) {
    ScratchFolder scratch;
    // The byte order mark precedes a comment that has to be recognised at once, and each directive
    // ends in a carriage return that must not become part of a macro's value or of a condition.
    rc::CompiledScript script = CompileText(scratch,
                                            "\xEF\xBB\xBF// saved by a Windows editor\r\n"
                                            "#define IDS_ONE 1\r\n"
                                            "STRINGTABLE\r\nBEGIN\r\n  IDS_ONE, \"one\"\r\nEND\r\n"
                                            "#if IDS_ONE\r\n"
                                            "2 DIALOG 0, 0, 1, 1\r\nBEGIN\r\n  LTEXT \"a\", -1, 0, 0, 1, 1\r\nEND\r\n"
                                            "#endif\r\n");
    ASSERT_EQ(script.resources.size(), 2u);
    // The macro's value is read as the plain number 1, without the carriage return that followed
    // it.
    EXPECT_EQ(script.resources[0].name.id, 1);
    EXPECT_EQ(script.resources[0].text, "one");
    EXPECT_EQ(script.resources[1].dialog.items.size(), 1u);
}

// One bad script and the complete message it must stop with; a change in wording is a failure too.
struct ErrorCase {
    const char* script;
    const char* header;  // written as ids.h next to the script, when given
    const char* error;   // the whole message, with main.rc or ids.h for the file
};

TEST(ScriptErrors, BadScriptsStopWithFileLineAndReason) {
    const ErrorCase cases[] = {
        {"\n1 DIALOGUE 0, 0, 1, 1\n", nullptr, "main.rc:2: unknown keyword 'DIALOGUE'"},
        {"X BIN \"nope.bin\"\n", nullptr, "main.rc:1: cannot open file 'nope.bin'"},
        {"X BIN \"\"\n", nullptr, "main.rc:1: empty file name"},
        {"X BIN 12\n", nullptr, "main.rc:1: unknown keyword 'BIN'"},
        {"1 DIALOG 0, 12x, 1, 1\nBEGIN\nEND\n", nullptr, "main.rc:1: bad number '12x'"},
        {"1 DIALOG 0, 0x, 1, 1\nBEGIN\nEND\n", nullptr, "main.rc:1: bad number '0x'"},
        {"1 DIALOG 0, 0x100000000, 1, 1\n", nullptr, "main.rc:1: number 0x100000000 does not fit in 32 bits"},
        {"1 DIALOG 40000, 0, 1, 1\n", nullptr, "main.rc:1: x 40000 does not fit in 16 bits"},
        {"1 DIALOG 0 0, 1, 1\n", nullptr, "main.rc:1: expected ',' after the dialog's x, found '0'"},
        {"STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n", nullptr, "main.rc:3: unterminated string"},
        {"STRINGTABLE BEGIN 1, \"a\\qb\" END\n", nullptr, "main.rc:1: unknown escape '\\q'"},
        {"STRINGTABLE BEGIN 1, \"a\\0b\" END\n", nullptr, "main.rc:1: a string cannot hold a zero character"},
        {"STRINGTABLE BEGIN 70000, \"a\" END\n", nullptr, "main.rc:1: string id 70000 is not between 0 and 65535"},
        {"STRINGTABLE BEGIN 1, \"a\" 1, \"b\" END\n", nullptr, "main.rc:1: duplicate string id 1"},
        {"STRINGTABLE BEGIN 1 END\n", nullptr, "main.rc:1: expected the text of string 1, found 'END'"},
        {"STRINGTABLE BEGIN\n1, \"a\"\n", nullptr, "main.rc:2: STRINGTABLE without END"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  PUSHBUTTON \"a\", 1, 0, 0, 1, 1, WS_FOO\nEND\n", nullptr,
         "main.rc:3: unknown style name 'WS_FOO'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  BUTTON \"a\", 1, 0, 0, 1, 1\nEND\n", nullptr,
         "main.rc:3: unknown control statement 'BUTTON'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"a\", 1, SLIDER, 0, 0, 0, 1, 1\nEND\n", nullptr,
         "main.rc:3: unknown control class 'SLIDER' (quote the name of a registered class)"},
        {"1 DIALOG 0, 0, 1, 1\nMENUITEM \"x\"\nBEGIN\nEND\n", nullptr,
         "main.rc:2: unknown dialog statement 'MENUITEM'"},
        {"1 DIALOG 0, 0, 1, 1\nMENU 5\nBEGIN\nEND\n", nullptr, "main.rc:2: MENU is not supported in a dialog"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 5, 0, 0, 1, 1\n  LTEXT \"b\", 5, 0, 0, 1, 1\nEND\n", nullptr,
         "main.rc:4: duplicate control id 5 in dialog 1"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", nullptr,
         "main.rc:4: duplicate resource DIALOG 1"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 5, 0, 0, 1, 1\n", nullptr, "main.rc:3: dialog 1 has no END"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP\n", nullptr, "main.rc:2: dialog 1 has no BEGIN"},
        {"1 DIALOG NOT 1, 0, 1, 1\n", nullptr, "main.rc:1: NOT may only start a term of a style"},
        {"1 DIALOG 0, 0, 1, 1\nFONT 0, \"Helv\"\nBEGIN\nEND\n", nullptr, "main.rc:2: the point size must be positive"},
        {"1 MENU BEGIN END\n", nullptr, "main.rc:1: MENU resources are not supported"},
        {"\nLANGUAGE 9, 1\n", nullptr, "main.rc:2: LANGUAGE is not supported"},
        {"/* one\n   two\n*/\n\\\n\n1 DIALOG 0, 0, 1, 1 BEGIN LTEXT \"a\", 1, 0, 0, 1, 1, NOPE END\n", nullptr,
         "main.rc:6: unknown style name 'NOPE'"},
        {"/* never closed\n1 DIALOG 0, 0, 1, 1\n", nullptr, "main.rc:1: unterminated comment"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN LTEXT \"a\", 1, 0, 0, 1, 1 END $\n", nullptr,
         "main.rc:1: unexpected character '$'"},
        {", 1\n", nullptr, "main.rc:1: unexpected ',' at the start of a statement"},
        {"#define BAD WS_NOPE\n\n\n1 DIALOG 0, 0, 1, 1 STYLE BAD BEGIN END\n", nullptr,
         "main.rc:4: unknown style name 'WS_NOPE'"},
        {"#define F(x) x\n", nullptr, "main.rc:1: function-like macro 'F' is not supported"},
        {"#frobnicate\n", nullptr, "main.rc:1: unknown preprocessor directive '#frobnicate'"},
        {"\n#endif\n", nullptr, "main.rc:2: #endif without #if"},
        {"#if 1\n#else\n#else\n#endif\n", nullptr, "main.rc:3: #else after #else"},
        {"#if 1 / 0\n#endif\n", nullptr, "main.rc:1: division by zero in #if"},
        {"#include \"missing.h\"\n", nullptr, "main.rc:1: cannot open include file 'missing.h'"},
        {"#include <missing.h>\n", nullptr, "main.rc:1: cannot open include file 'missing.h'"},
        {"#include \"ids.h\"\n", "#define A 1\n#if A\n", "ids.h:2: #if without #endif"},
        {"#include \"ids.h\"\n", "\n#error stop here\n", "ids.h:2: #error stop here"},
        {"#include \"ids.h\"\n#endif\n", "#if 1\n", "ids.h:1: #if without #endif"},
        {"#include \"ids.h\"\n", "#include \"ids.h\"\n", "ids.h:1: #include nested too deeply"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        // A new folder for each case, so that an ids.h written for one script cannot be found by
        // the next.
        ScratchFolder scratch;
        std::string path = scratch.Write("main.rc", c.script);
        if (c.header) scratch.Write("ids.h", c.header);
        rc::CompiledScript script;
        std::string error;
        EXPECT_FALSE(rc::CompileScriptFile(path, {}, script, error));
        std::string want = c.error;
        std::string file = want.substr(0, want.find(':'));
        // The expected text starts with a bare file name, while the compiler reports the full
        // path. The part before the first colon is replaced by the path in the scratch folder:
        // "main.rc:2: ..." becomes that path followed by ":2: ...".
        EXPECT_EQ(error, scratch.Path(file) + want.substr(file.size()));
    }
}

TEST(ScriptEmit, TableTextIsTheSameForTheSameScript) {
    ScratchFolder scratch;
    // The length keeps the leading zero byte, which would otherwise end the string.
    scratch.Write("data.bin", std::string("\x00\x10\x20", 3));
    // One script with each kind of content: the bytes of a file, a string with escapes, and a
    // dialog with a font and a control.
    const std::string text =
        "D BIN \"data.bin\"\n"
        "STRINGTABLE BEGIN 1, \"x\\ny\\\"z\\xff\" END\n"
        "2 DIALOG 0, 0, 1, 1 FONT 8, \"Helv\" BEGIN LTEXT \"a\", -1, 0, 0, 1, 1 END\n";
    rc::EmitOptions options{"table", "ns::inner", "main.rc"};
    rc::CompiledScript first = CompileText(scratch, text);
    // Compiled again from scratch, so that nothing left over from the first run, such as an
    // address or an order in memory, can show in the text unnoticed.
    rc::CompiledScript second = CompileText(scratch, text);
    std::string emitted = rc::EmitResourceTable(first, options);
    EXPECT_EQ(emitted, rc::EmitResourceTable(second, options));
    EXPECT_NE(emitted.find("namespace ns::inner {"), std::string::npos);
    // The byte 0xFF is written in octal, 3 * 64 + 7 * 8 + 7 = 255. In C++ an octal escape ends
    // after three digits at the latest, whereas a hex escape would also swallow hex digits that
    // follow it.
    EXPECT_NE(emitted.find("\"x\\ny\\\"z\\377\""), std::string::npos) << emitted;
    // Path("") gives the scratch folder itself, so any full path of a file in it would be found
    // here.
    EXPECT_EQ(emitted.find(scratch.Path("")), std::string::npos) << "the output names a folder of this machine";
}

TEST(ScriptEmit, DepfileEscapesBlanksAndDollars) {
    // In a make rule a blank separates names and a dollar starts a variable, so the first is
    // written with a backslash and the second doubled. Each dependency stands on its own continued
    // line, and the last line ends without a backslash.
    EXPECT_EQ(rc::EmitDepfile("/out/a b.cpp", {"/src/x.rc", "/src/$y.bin"}),
              "/out/a\\ b.cpp: \\\n  /src/x.rc \\\n  /src/$$y.bin\n");
}

}  // namespace

namespace {

// A script cut off anywhere either compiles or stops with an error placed in
// the script, never reading past what it was given.
TEST(ScriptRobustness, EveryPrefixOfTheModuleScriptCompilesOrFailsCleanly) {
    const std::string path = TARVO_SOURCE_DIR "/resources/tarvo.rc";
    const std::string text = rctest::ReadFile(path);
    // An unreadable script would also read as empty, and the loop would then try only the empty
    // text.
    ASSERT_FALSE(text.empty());
    // Every cut in the texts and dialogs; past them each cut reads the icon and
    // the frames again, so only some cuts there.
    const size_t filesStart = text.find("ICON \"");
    // Were the text not found, filesStart would be the largest size_t and every length would count
    // as lying before it, making each step 1.
    ASSERT_NE(filesStart, std::string::npos);
    size_t failures = 0;
    // The length grows by 1 up to the first file resource and by 37 after it. It starts at 0, so
    // the empty script is tried as well.
    for (size_t length = 0; length <= text.size(); length += length < filesStart ? 1 : 37) {
        std::string prefix = text.substr(0, length);
        rc::CompiledScript script;
        std::string error;
        // The text is passed in directly, but with the real script's path, so that relative file
        // names resolve as they do in the build and errors carry that path. A prefix that compiles
        // needs no further check.
        if (rc::CompileScriptText(prefix, path, {}, script, error)) continue;
        ++failures;
        SCOPED_TRACE(length);
        // Asserted first, because the next line reads the number right behind this prefix.
        ASSERT_EQ(error.rfind(path + ":", 0), 0u) << error;
        // The extra 1 steps over the colon after the path; atoi stops at the colon that follows
        // the number.
        int line = std::atoi(error.c_str() + path.size() + 1);
        int lines = 1 + static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
        EXPECT_GE(line, 1) << error;
        EXPECT_LE(line, lines) << error;
    }
    // Guards the test itself: if no prefix failed, none of the checks on errors above would have
    // run.
    EXPECT_GT(failures, 0u);
}

}  // namespace
