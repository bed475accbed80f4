// Dialogs for the dialog manager's tests: the templates of dialogs.rc loaded as a
// module, a dialog procedure that records what it gets, and keyboard input
// scheduled for the modal loop to meet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/module.h"
#include "user_fixture.h"

extern const platform::ResourceTable testDialogResources;

struct DialogLog {
    std::vector<Logged> log;
    // Answers a message instead of the default handling when it returns a value.
    std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)> handler;
    // WM_COMMAND with one of these ids ends the dialog with the id.
    std::vector<int16_t> endOn{IDOK, IDCANCEL};
};
inline DialogLog dialogLog;

inline BOOL RECORDINGDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dialogLog.log.push_back(Logged{dialog, message, wParam, lParam});
    if (dialogLog.handler)
        if (auto result = dialogLog.handler(dialog, message, wParam, lParam)) return *result;
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND) {
        for (int16_t id : dialogLog.endOn)
            if (static_cast<int16_t>(wParam) == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
    }
    return FALSE;
}

// Until the standard controls exist, minimal BUTTON, STATIC and EDIT classes that
// answer what the dialog manager asks of them.
namespace standin {

inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

inline void Notify(HWND hwnd, WORD code) {
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, code));
}

inline LRESULT BUTTONPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD kind = Style(hwnd) & BS_TYPEMASK;
    switch (message) {
    case WM_GETDLGCODE:
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    case BM_GETCHECK:
        return GetProp(hwnd, "check");
    case BM_SETCHECK:
        SetProp(hwnd, "check", static_cast<HANDLE>(wParam));
        return 0;
    case BM_SETSTYLE:
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((Style(hwnd) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        return 0;
    case WM_SETFONT:
        SetProp(hwnd, "font", static_cast<HANDLE>(wParam));
        return 0;
    case WM_GETFONT:
        return GetProp(hwnd, "font");
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_LBUTTONUP:
        if (kind == BS_AUTOCHECKBOX) SendMessage(hwnd, BM_SETCHECK, GetProp(hwnd, "check") ? 0 : 1, 0);
        if (kind == BS_AUTO3STATE) SendMessage(hwnd, BM_SETCHECK, (GetProp(hwnd, "check") + 1) % 3, 0);
        if (kind == BS_AUTORADIOBUTTON) {
            HWND first = hwnd;
            while (!(Style(first) & WS_GROUP) && GetWindow(first, GW_HWNDPREV)) first = GetWindow(first, GW_HWNDPREV);
            for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (c != first && (Style(c) & WS_GROUP)) break;
                if ((Style(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessage(c, BM_SETCHECK, c == hwnd, 0);
            }
        }
        Notify(hwnd, BN_CLICKED);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

inline LRESULT STATICPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    if (message == WM_SETFONT) return SetProp(hwnd, "font", static_cast<HANDLE>(wParam)) ? 0 : 0;
    if (message == WM_GETFONT) return GetProp(hwnd, "font");
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline LRESULT EDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        SetProp(hwnd, "font", static_cast<HANDLE>(wParam));
        return 0;
    case WM_GETFONT:
        return GetProp(hwnd, "font");
    case WM_CHAR: {
        char text[64];
        GetWindowText(hwnd, text, sizeof text);
        std::string s = text;
        s += static_cast<char>(wParam);
        SetWindowText(hwnd, s.c_str());
        Notify(hwnd, EN_CHANGE);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

inline void Register() {
    struct Entry {
        const char* name;
        WNDPROC proc;
    };
    for (Entry e : {Entry{"BUTTON", BUTTONPROC}, Entry{"STATIC", STATICPROC}, Entry{"EDIT", EDITPROC}}) {
        WNDCLASS wc;
        if (GetClassInfo(0, e.name, &wc)) continue;
        wc = WNDCLASS{};
        wc.lpfnWndProc = e.proc;
        wc.lpszClassName = e.name;
        RegisterClass(&wc);
    }
}

}  // namespace standin

class DialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The module's dialogs need a VGA screen.
        platform::Stop();
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{640, 480, platform::ColorMode::Colors256};
        options.calendarReadQuantumMicros = 0;
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        ASSERT_NE(Register("Plain", 0), 0);
        standin::Register();
        dialogLog = DialogLog{};
        definition.name = "DIALOGS";
        definition.description = "dialog manager tests";
        definition.resources = &testDialogResources;
        instance = platform::LoadModule(definition);
        ASSERT_NE(instance, 0);
    }
    void TearDown() override {
        platform::FreeModule(instance);
        UserTest::TearDown();
        dialogLog = DialogLog{};
    }

    static FARPROC Proc() { return ToFarProc(RECORDINGDIALOGPROC); }

    int16_t Run(UINT id, HWND owner = 0) {
        return DialogBox(instance, id, owner, Proc());
    }

    // Key combinations in the input script's words ("tab", "shift+tab", "alt+n"),
    // one every 10 ms from now on; the modal loop meets them as it waits.
    static void Keys(std::initializer_list<const char*> combos, uint64_t start = 10) {
        std::string script;
        uint64_t at = Now() + start;
        for (const char* combo : combos) {
            script += "at " + std::to_string(at) + " key " + combo + "\n";
            at += 10;
        }
        std::string error;
        ASSERT_TRUE(Backend().AddScript(script, error)) << error;
    }

    // The id of a window, for readable failures.
    static int16_t IdOf(HWND hwnd) { return hwnd ? GetDlgCtrlID(hwnd) : 0; }

    // The buttons' commands (notifications of the fields left out).
    static std::vector<Logged> Commands() {
        std::vector<Logged> out;
        for (const Logged& l : dialogLog.log)
            if (l.message == WM_COMMAND && HIWORD(l.lParam) == BN_CLICKED) out.push_back(l);
        return out;
    }

    platform::ModuleDefinition definition{};
    HINSTANCE instance{0};
};
