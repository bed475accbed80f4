// The EDIT class, single line: the editing table, EN_CHANGE counts, the text
// limit, password fields, the caret's place, and the mouse.
#include "controls_fixture.h"

namespace controls_test {
namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Grey = RGB(128, 128, 128);

class EditTest : public ControlsTest {
protected:
    HWND Field(DWORD style = 0, const char* text = "") {
        HWND h = Make("EDIT", text, WS_BORDER | WS_TABSTOP | style, 20, 20, 120, 22, 104);
        SetFocus(h);
        parentLog.commands.clear();
        return h;
    }
    // One step of a table row: a key, with Shift when it starts with '+', or a
    // text to type when it starts with '"'.
    void Do(const std::string& step) {
        if (step[0] == '"') {
            Type(step.substr(1));
            return;
        }
        bool shift = step[0] == '+';
        std::string key = shift ? step.substr(1) : step;
        UINT vk = key == "left"    ? VK_LEFT
                  : key == "right" ? VK_RIGHT
                  : key == "home"  ? VK_HOME
                  : key == "end"   ? VK_END
                  : key == "del"   ? VK_DELETE
                  : key == "bs"    ? VK_BACK
                                   : 0;
        ASSERT_NE(vk, 0u) << step;
        if (shift) Key(VK_SHIFT, true);
        Tap(vk);
        if (shift) Key(VK_SHIFT, false);
    }
};

struct EditRow {
    const char* name;
    std::vector<std::string> steps;
    const char* text;
    WORD selStart;
    WORD selEnd;
};

TEST_F(EditTest, EditingTable) {
    const EditRow rows[] = {
        {"typing appends", {"\"hello"}, "hello", 5, 5},
        {"home then type inserts at the start", {"\"hello", "home", "\"X"}, "Xhello", 1, 1},
        {"backspace deletes before the caret", {"\"hello", "left", "left", "bs"}, "helo", 2, 2},
        {"delete deletes after the caret", {"\"hello", "home", "del"}, "ello", 0, 0},
        {"shift home selects to the start", {"\"hello", "+home"}, "hello", 0, 5},
        {"typing over a selection replaces it", {"\"hello", "+home", "\"a"}, "a", 1, 1},
        {"shift right grows the selection, delete removes it",
         {"\"hello", "home", "+right", "+right", "del"},
         "llo",
         0,
         0},
        {"backspace at the start does nothing", {"\"abc", "home", "bs"}, "abc", 0, 0},
        {"delete at the end does nothing", {"\"abc", "del"}, "abc", 3, 3},
        {"backspace past the start stops", {"\"abc", "bs", "bs", "bs", "bs"}, "", 0, 0},
        {"shift end then backspace empties", {"\"abc", "home", "+end", "bs"}, "", 0, 0},
        {"shift left selects one, typing replaces it", {"\"abc", "left", "+left", "\"Z"}, "aZc", 2, 2},
        {"an arrow ends the selection", {"\"abcd", "home", "+right", "+right", "right"}, "abcd", 3, 3},
        {"left at the start stays", {"\"ab", "home", "left"}, "ab", 0, 0},
        {"end after home", {"\"ab", "home", "end"}, "ab", 2, 2},
        {"shift left after shift right shrinks", {"\"abcd", "home", "+right", "+right", "+left"}, "abcd", 0, 1},
        {"capitals and punctuation", {"\"Pass Word!"}, "Pass Word!", 10, 10},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        HWND h = Field();
        for (const std::string& step : row.steps) Do(step);
        EXPECT_EQ(TextOf(h), row.text);
        EXPECT_EQ(SelStart(h), row.selStart);
        EXPECT_EQ(SelEnd(h), row.selEnd);
        DestroyWindow(h);
    }
}

TEST_F(EditTest, EnChangeFollowsEveryChangeOfTheTextAndNothingElse) {
    HWND h = Field();
    Type("abc");
    EXPECT_EQ(Count(EN_CHANGE, h), 3);
    Tap(VK_LEFT);
    Tap(VK_HOME);
    Tap(VK_BACK);  // nothing before the caret
    EXPECT_EQ(Count(EN_CHANGE, h), 3);
    Tap(VK_DELETE);
    EXPECT_EQ(Count(EN_CHANGE, h), 4);
    // Setting the text notifies, even to the same text, and so does EM_REPLACESEL.
    SetWindowText(h, "new");
    EXPECT_EQ(Count(EN_CHANGE, h), 5);
    SetWindowText(h, "new");
    EXPECT_EQ(Count(EN_CHANGE, h), 6);
    SendMessage(h, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    EXPECT_EQ(Count(EN_CHANGE, h), 6) << "selecting changes no text";
    SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(TextOf(h), "x");
    EXPECT_EQ(Count(EN_CHANGE, h), 7);
    // Every notification names the field.
    for (const Command& c : parentLog.commands) {
        EXPECT_EQ(c.id, 104);
        EXPECT_EQ(c.control, h);
    }
}

TEST_F(EditTest, TwentyCharacterLimitRefusesTheTwentyFirstWithNoChange) {
    HWND h = Field(ES_PASSWORD);
    // Posted, as the password dialogs do: it takes effect when the loop runs.
    PostMessage(h, EM_LIMITTEXT, 20, 0);
    Pump();
    Type("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(TextOf(h), "abcdefghijklmnopqrst");
    EXPECT_EQ(GetWindowTextLength(h), 20);
    EXPECT_EQ(Count(EN_CHANGE, h), 20);
    EXPECT_EQ(Count(EN_MAXTEXT, h), 5);
    EXPECT_EQ(SelStart(h), 20);
    // With one character selected, typing one more still fits.
    Key(VK_SHIFT, true);
    Tap(VK_LEFT);
    Key(VK_SHIFT, false);
    Type("Z");
    EXPECT_EQ(TextOf(h), "abcdefghijklmnopqrsZ");
    // A reader with a 21-character buffer gets all twenty.
    char buffer[21];
    EXPECT_EQ(GetWindowText(h, buffer, sizeof buffer), 20);
    // Text put in by the program is cut at the limit, and says so.
    HWND other = Field();
    SendMessage(other, EM_LIMITTEXT, 5, 0);
    SetWindowText(other, "abc");
    SendMessage(other, EM_SETSEL, 0, MAKELONG(3, 3));
    SendMessage(other, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("12345"));
    EXPECT_EQ(TextOf(other), "abc12");
    EXPECT_EQ(Count(EN_MAXTEXT, other), 1);
    // Setting the text is not limited.
    SetWindowText(other, "longer than five");
    EXPECT_EQ(TextOf(other), "longer than five");
    SetFocus(h);
    // Limit 0 restores the default limit.
    SendMessage(h, EM_LIMITTEXT, 0, 0);
    Type("1");
    EXPECT_EQ(GetWindowTextLength(h), 21);
}

TEST_F(EditTest, PasswordFieldShowsOneStarPerCharacterAndKeepsTheText) {
    HWND h = Field(ES_PASSWORD);
    EXPECT_EQ(SendMessage(h, EM_GETPASSWORDCHAR, 0, 0), '*');
    Type("s");
    SetFocus(parent);  // the caret off the field
    int oneStar = CountColor(h, Black);
    ASSERT_GT(oneStar, 0);
    SetFocus(h);
    Tap(VK_END);
    Type("ecret");
    SetFocus(parent);
    EXPECT_EQ(CountColor(h, Black), 6 * oneStar) << "six stars";
    EXPECT_EQ(TextOf(h), "secret");
    // Copying out is refused.
    EXPECT_EQ(SendMessage(h, WM_COPY, 0, 0), 0);
    // Without the password character the text shows.
    SendMessage(h, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_NE(CountColor(h, Black), 6 * oneStar);
}

TEST_F(EditTest, TheCaretFollowsTheTypedTextWhileTheFieldHasTheFocus) {
    HWND h = Field();
    HDC hdc = GetDC(h);
    SelectObject(hdc, font);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 2);
    Type("ab");
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 2 + LOWORD(GetTextExtent(hdc, "ab", 2)));
    Tap(VK_LEFT);
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 2 + LOWORD(GetTextExtent(hdc, "a", 1)));
    // The caret is drawn: its column is inverted (black on the white field) where
    // the line is, above the baseline.
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int16_t row = static_cast<int16_t>(p.y + 1);
    EXPECT_EQ(Pixel(h, p.x, row), Black);
    ReleaseDC(h, hdc);
    // It goes when the focus goes.
    SetFocus(parent);
    EXPECT_EQ(Pixel(h, p.x, row), RGB(255, 255, 255));
    EXPECT_EQ(Count(EN_KILLFOCUS, h), 1);
    SetFocus(h);
    EXPECT_EQ(Count(EN_SETFOCUS, h), 1);
}

TEST_F(EditTest, AClickPlacesTheCaretAndADragSelects) {
    HWND h = Field(0, "abcdef");
    HDC hdc = GetDC(h);
    SelectObject(hdc, font);
    auto xAfter = [&](int n) {
        return static_cast<int16_t>(2 + LOWORD(GetTextExtent(hdc, "abcdef", static_cast<int16_t>(n))));
    };
    ClickOn(h, static_cast<int16_t>(xAfter(2) + 1), 10);
    EXPECT_EQ(SelStart(h), 2);
    EXPECT_EQ(SelEnd(h), 2);
    MoveOver(h, static_cast<int16_t>(xAfter(1)), 10);
    PressOn(h, static_cast<int16_t>(xAfter(1)), 10);
    MoveOver(h, static_cast<int16_t>(xAfter(4)), 10);
    ReleaseOn(h, static_cast<int16_t>(xAfter(4)), 10);
    EXPECT_EQ(SelStart(h), 1);
    EXPECT_EQ(SelEnd(h), 4);
    ReleaseDC(h, hdc);
    // Typing replaces what the drag selected.
    Type("X");
    EXPECT_EQ(TextOf(h), "aXef");
}

TEST_F(EditTest, SelectionMessagesAndADisabledFieldsGreyText) {
    HWND h = Field(0, "Tarvolin");
    SendMessage(h, EM_SETSEL, 0, MAKELONG(2, 5));
    EXPECT_EQ(SendMessage(h, EM_GETSEL, 0, 0), MAKELONG(2, 5));
    SendMessage(h, EM_SETSEL, 0, MAKELONG(6, 1));  // either order
    EXPECT_EQ(SendMessage(h, EM_GETSEL, 0, 0), MAKELONG(1, 6));
    SendMessage(h, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    EXPECT_EQ(SendMessage(h, EM_GETSEL, 0, 0), MAKELONG(0, 8));
    SendMessage(h, EM_SETSEL, 0, MAKELONG(40, 50));  // clamped to the text
    EXPECT_EQ(SendMessage(h, EM_GETSEL, 0, 0), MAKELONG(8, 8));
    // The selection shows in the highlight colours.
    SendMessage(h, EM_SETSEL, 0, MAKELONG(0, 8));
    EXPECT_GT(CountColor(h, RGB(0, 0, 128)), 50);
    EnableWindow(h, FALSE);
    EXPECT_EQ(CountColor(h, Black), 0);
    EXPECT_GT(CountColor(h, Grey), 10);
    EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheFieldsWidth) {
    HWND h = Field();
    for (int i = 0; i < 60; ++i) Type("W");
    int kept = GetWindowTextLength(h);
    EXPECT_GT(kept, 5);
    EXPECT_LT(kept, 60);
    EXPECT_GT(Count(EN_MAXTEXT, h), 0);
    HWND scrolling = Field(ES_AUTOHSCROLL);
    for (int i = 0; i < 60; ++i) Type("W");
    EXPECT_EQ(GetWindowTextLength(scrolling), 60);
    // The caret stays inside the field.
    POINT p;
    GetCaretPos(&p);
    RECT c;
    GetClientRect(scrolling, &c);
    EXPECT_LT(p.x, c.right);
}

// Pasting the desktop's selections: Shift+Insert and Ctrl+V the clipboard, the
// middle button the primary selection where it is pressed. What Windows-1252
// cannot hold, or what does not fit, is refused whole with the beep.
TEST_F(EditTest, PasteTakesTheDesktopsSelectionsAndRefusesWhatTheFieldCannotHold) {
    struct Case {
        const char* name;
        std::optional<std::string> clipboard;
        const char* text;  // after "ab" then Shift+Insert
        int beeps;
    };
    const Case cases[] = {
        {"plain text", std::string("Dino 42"), "abDino 42", 0},
        {"Windows-1252's letters and marks", std::string("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\x92"),
         "ab\xE9t\xE9 \x80 \x8C", 0},
        {"the first line only", std::string("secret\nnext line"), "absecret", 0},
        {"a trailing line break", std::string("secret\r\n"), "absecret", 0},
        {"a character the code page lacks", std::string("\xE2\x9C\x93 ok"), "ab", 1},
        {"a tab", std::string("a\tb"), "ab", 1},
        {"bytes that are not UTF-8", std::string("\xFF\xFE"), "ab", 1},
        {"an empty clipboard", std::string(""), "ab", 0},
        {"no text at all", std::nullopt, "ab", 0},
        {"more than the limit", std::string("0123456789"), "ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Field();
        SendMessage(h, EM_LIMITTEXT, 10, 0);
        Type("ab");
        Backend().SetSelection(platform::Selection::Clipboard, c.clipboard);
        const int beepsBefore = Backend().Beeps();
        Key(VK_SHIFT, true);
        Tap(VK_INSERT);
        Key(VK_SHIFT, false);
        EXPECT_EQ(TextOf(h), c.text);
        EXPECT_EQ(Backend().Beeps() - beepsBefore, c.beeps);
        DestroyWindow(h);
    }
}

TEST_F(EditTest, CtrlVAndTheMiddleButtonPasteInPlace) {
    HWND h = Field(ES_PASSWORD);
    Backend().SetSelection(platform::Selection::Clipboard, std::string("clip"));
    Backend().SetSelection(platform::Selection::Primary, std::string("XY"));
    Type("ab");
    Key(VK_CONTROL, true);
    Tap('V');
    Key(VK_CONTROL, false);
    EXPECT_EQ(TextOf(h), "abclip") << "Ctrl+V, and no control character typed";
    // Over the selection, as typing would.
    SendMessage(h, EM_SETSEL, 0, MAKELONG(0, 2));
    SendMessage(h, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(h), "clipclip");
    // The middle button at the field's start puts the primary selection there,
    // and the field takes the focus.
    SetFocus(0);
    POINT p{1, 8};
    ClientToScreen(h, &p);
    Press(p.x, p.y, 2);
    Release(p.x, p.y, 2);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(TextOf(h), "XYclipclip");
    EXPECT_EQ(LOWORD(SendMessage(h, EM_GETSEL, 0, 0)), 2);
    // Copy and cut give nothing away from a password field.
    Key(VK_CONTROL, true);
    Tap('C');
    Tap('X');
    Tap(VK_INSERT);
    Key(VK_CONTROL, false);
    EXPECT_EQ(TextOf(h), "XYclipclip");
    EXPECT_EQ(Backend().Beeps(), 0);
}

}  // namespace
}  // namespace controls_test
