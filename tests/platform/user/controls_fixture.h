// The standard controls as child windows of an ordinary window over the headless
// backend: a parent that records what its controls tell it, the dialog font, and
// helpers that type and click as a user does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "user_fixture.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace controls_test {

// A test makes controls under one popup window, feeds it mouse and key input, and then reads
// either the log of notifications or the pixels on the screen. The log is a global because the
// window procedure is a plain function that cannot reach the fixture object. StartIn has to run
// before a control is made, since it clears the log, starts the platform and creates the parent
// and the font that Make hands on. TearDown undoes this in reverse and leaves the log empty for
// the next test.
struct Command {
    WORD id;
    HWND control;
    WORD code;
};

struct ParentLog {
    std::vector<Command> commands;
    std::vector<WORD> ctlColorTypes;
    HBRUSH ctlColorBrush{0};  // answered to WM_CTLCOLOR when set
    COLORREF ctlTextColor{0};
};
inline ParentLog parentLog;

inline LRESULT PARENTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A 16-bit WM_COMMAND has the id in wParam, the control in the low word of lParam and the
        // notification code in the high word.
        parentLog.commands.push_back(Command{wParam, static_cast<HWND>(LOWORD(lParam)), HIWORD(lParam)});
        return 0;
    case WM_CTLCOLOR:
        parentLog.ctlColorTypes.push_back(HIWORD(lParam));
        if (parentLog.ctlColorBrush) {
            SetTextColor(static_cast<HDC>(wParam), parentLog.ctlTextColor);
            // Without this the text would be drawn on its own background colour, in boxes over the
            // brush returned below.
            SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
            return parentLog.ctlColorBrush;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class ControlsTest : public UserTest {
protected:
    static constexpr int16_t SheetWidth = 320;
    static constexpr int16_t SheetHeight = 240;

    void SetUp() override { StartIn(platform::ColorMode::Colors256); }
    void TearDown() override {
        // The font goes while the platform is still running, and the handle is zeroed so that a
        // second TearDown, as after a test that calls it itself, does not delete it twice.
        if (font) DeleteObject(font);
        font = 0;
        UserTest::TearDown();
        // Cleared last, as windows destroyed in the base TearDown may still send to PARENTPROC.
        parentLog = ParentLog{};
    }

    void StartIn(platform::ColorMode mode) {
        parentLog = ParentLog{};
        StartPlatform(mode, SheetWidth, SheetHeight);
        WNDCLASS wc;
        wc.lpfnWndProc = PARENTPROC;
        // A class background may be a system colour index plus one in place of a brush; the one
        // keeps index 0 apart from no brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Parent";
        ASSERT_NE(RegisterClass(&wc), 0);
        parent = CreateWindow("Parent", "", WS_POPUP | WS_VISIBLE, 0, 0, SheetWidth, SheetHeight, 0, 0, 0, nullptr);
        ASSERT_NE(parent, 0);
        // "MS Sans Serif" 8, as the dialogs ask for it.
        font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        Pump();
    }

    HWND Make(const char* cls, const char* text, DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy,
              WORD id = 100) {
        HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent, id, 0, nullptr);
        // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_NE(h, 0);
        SendMessage(h, WM_SETFONT, font, 0);
        UpdateWindow(h);
        return h;
    }

    // The mouse at a point of a window's client area.
    static void MouseOn(platform::InputEvent::Kind kind, HWND over, int16_t x, int16_t y) {
        POINT p{x, y};
        ClientToScreen(over, &p);
        Feed(Mouse(kind, p.x, p.y));
    }
    static void PressOn(HWND over, int16_t x, int16_t y) {
        MouseOn(platform::InputEvent::Kind::ButtonDown, over, x, y);
    }
    static void ReleaseOn(HWND over, int16_t x, int16_t y) {
        MouseOn(platform::InputEvent::Kind::ButtonUp, over, x, y);
    }
    static void MoveOver(HWND over, int16_t x, int16_t y) {
        MouseOn(platform::InputEvent::Kind::MouseMove, over, x, y);
    }
    static void ClickOn(HWND over, int16_t x, int16_t y) {
        MoveOver(over, x, y);
        PressOn(over, x, y);
        ReleaseOn(over, x, y);
    }
    // Types the text on the keyboard, Shift held where a character needs it.
    static void Type(const std::string& text) {
        for (char c : text) {
            UINT vk = 0;
            bool shift = false;
            // A character without a key fails the test and leaves this function, so the rest of
            // the text is not typed, but the caller goes on.
            ASSERT_TRUE(platform::KeyFromChar(c, vk, shift)) << c;
            if (shift) Key(VK_SHIFT, true);
            Tap(vk);
            if (shift) Key(VK_SHIFT, false);
        }
    }

    static std::string TextOf(HWND h) {
        char buffer[256];
        GetWindowText(h, buffer, sizeof buffer);
        return buffer;
    }
    static int Count(WORD code, HWND control = 0) {
        int n = 0;
        for (const Command& c : parentLog.commands)
            if (c.code == code && (!control || c.control == control)) ++n;
        return n;
    }
    // Pixels of a control's client area (in its own coordinates) of one colour.
    static int CountColor(HWND h, COLORREF color, RECT area = RECT{0, 0, 0, 0}) {
        // An empty area, as the default is, means the whole client area.
        if (IsRectEmpty(&area)) GetClientRect(h, &area);
        HDC hdc = GetDC(h);
        int n = 0;
        for (int16_t y = area.top; y < area.bottom; ++y)
            for (int16_t x = area.left; x < area.right; ++x)
                if (GetPixel(hdc, x, y) == color) ++n;
        ReleaseDC(h, hdc);
        return n;
    }
    static COLORREF Pixel(HWND h, int16_t x, int16_t y) {
        HDC hdc = GetDC(h);
        COLORREF c = GetPixel(hdc, x, y);
        ReleaseDC(h, hdc);
        return c;
    }

    // The bounding box of the pixels of one colour in a control's client area.
    static RECT BoxOf(HWND h, COLORREF color) {
        RECT c;
        GetClientRect(h, &c);
        // The box starts inside out so that the first match sets all four sides; right and bottom
        // are exclusive. One pixel at (3, 5) gives {3, 5, 4, 6}, and no match leaves {32767,
        // 32767, -1, -1}.
        RECT box{32767, 32767, -1, -1};
        HDC hdc = GetDC(h);
        for (int16_t y = 0; y < c.bottom; ++y)
            for (int16_t x = 0; x < c.right; ++x)
                if (GetPixel(hdc, x, y) == color) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max<int16_t>(box.right, static_cast<int16_t>(x + 1));
                    box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(y + 1));
                }
        ReleaseDC(h, hdc);
        return box;
    }
    // EM_GETSEL packs the start in the low word and the end, one past the last selected character,
    // in the high word: "lect" in "Selected" gives 2 and 6.
    static WORD SelStart(HWND edit) { return LOWORD(SendMessage(edit, EM_GETSEL, 0, 0)); }
    static WORD SelEnd(HWND edit) { return HIWORD(SendMessage(edit, EM_GETSEL, 0, 0)); }

    HWND parent{0};
    HFONT font{0};
};

}  // namespace controls_test
