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
        dialogLog = DialogLog{};
        definition.name = "DIALOGS";
        definition.description = "dialog manager tests";
        definition.resources = &testDialogResources;
        instance = platform::LoadModule(definition);
        ASSERT_NE(instance, 0);
    }
    // The handlers capture the test's locals: they go before the platform stops
    // and destroys what is left.
    void TearDown() override {
        dialogLog = DialogLog{};
        recorder.handler = nullptr;
        platform::FreeModule(instance);
        UserTest::TearDown();
    }

    static FARPROC Proc() { return ToFarProc(RECORDINGDIALOGPROC); }

    int16_t Run(UINT id, HWND owner = 0) { return DialogBox(instance, id, owner, Proc()); }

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
