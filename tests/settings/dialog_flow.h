// The module's dialogs driven as a user drives them: the real WinMain runs on
// the headless screen ("/c" or "/s") with a settings folder and a help folder of
// its own, and a list of steps runs inside whatever modal loop is up at the
// time. A step looks at the windows and queues input (keys, typing, clicks on a
// control); the next step runs once that input has been handled.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/testing.h"
#include "settings/password_scramble.h"
#include "support/settings_folder.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

struct FlowSteps {
    std::vector<std::function<void()>> steps;
    size_t next{0};
    UINT timer{0};
};
inline FlowSteps flowSteps;

// Each step runs from a timer of no window, so every modal loop meets it.
inline void RUNFLOWSTEP(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    if (flowSteps.next >= flowSteps.steps.size()) return;
    const size_t index = flowSteps.next++;
    flowSteps.steps[index]();
    if (flowSteps.next < flowSteps.steps.size()) flowSteps.timer = SetTimer(0, 0, 100, RUNFLOWSTEP);
}

class DialogFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        flowSteps = FlowSteps{};
        // The program hands the platform its settings folder; here the test
        // does, and tarvo-passwd, run from the tests, finds the same folder.
        m_settings.emplace(false);
        m_home = m_settings->Folder().string();
        m_helpFolder = (m_settings->Root() / "help").string();
        std::filesystem::create_directories(m_helpFolder);
        platform::SetHelpFolders({m_home, m_helpFolder});
    }

    void TearDown() override {
        platform::SetHelpFolders({});
        m_settings.reset();
        flowSteps = FlowSteps{};
    }

    // The shipped help file, where the program would find it.
    void InstallHelp() const {
        std::filesystem::copy_file(TARVO_SOURCE_DIR "/programs/tarvo/help/control.hlp", m_helpFolder + "/control.hlp",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void WriteIni(const std::string& text) const { m_settings->WriteIni(text); }
    std::string ReadIni() const { return m_settings->ReadIni(); }

    // A profile entry as the platform reads it ("" when missing).
    std::string Entry(const char* section, const char* key) const {
        char value[256]{};
        GetPrivateProfileString(section, key, "", value, sizeof value, "control.ini");
        return value;
    }
    std::string StoredPassword() const { return Entry("ScreenSaver", "Password"); }

    static std::string Scrambled(const std::string& password) {
        char text[PasswordCapacity]{};
        password.copy(text, MaxPasswordLength);
        ScramblePassword(text);
        return text;
    }

    // Runs the module with the command line; the steps start once it waits
    // (after the first 100 ms, or after startAfter).
    int16_t Run(const char* commandLine, std::vector<std::function<void()>> steps, uint64_t startAfter = 100,
                platform::ScreenSpec screen = {640, 480, platform::ColorMode::Colors256}) {
        flowSteps = FlowSteps{};
        flowSteps.steps = std::move(steps);
        platform::HeadlessOptions options;
        options.screen = screen;
        std::string error;
        m_error.clear();
        const platform::ScriptedRun run = platform::RunScripted(options, "", [&]() -> int16_t {
            flowSteps.timer = SetTimer(0, 0, static_cast<UINT>(startAfter), RUNFLOWSTEP);
            return platform::RunModule(tarvoModule, WinMain, commandLine);
        });
        m_error = run.error;
        EXPECT_EQ(run.error, "") << "the run did not end by itself";
        EXPECT_EQ(flowSteps.next, flowSteps.steps.size()) << "not every step ran";
        return run.exitCode;
    }

public:
    // ---- Looking at the windows --------------------------------------------------------
    static HWND Active() { return GetActiveWindow(); }
    static std::string Text(HWND hwnd) {
        char text[512]{};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    static std::string ItemText(HWND dialog, int16_t id) { return Text(GetDlgItem(dialog, id)); }
    static bool Enabled(HWND dialog, int16_t id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
    static int16_t DefaultId(HWND dialog) {
        return static_cast<int16_t>(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)));
    }
    static int16_t FocusId(HWND dialog) {
        const HWND focus = GetFocus();
        return focus != 0 && GetParent(focus) == dialog ? GetDlgCtrlID(focus) : 0;
    }
    // The text of a message box (its static text) and its icon (0 for none).
    static std::string BoxText(HWND box) { return ItemText(box, -1); }
    static HICON BoxIcon(HWND box) {
        HWND icon = GetDlgItem(box, 0x0014);
        return icon ? static_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)) : static_cast<HICON>(0);
    }

    // ---- Input, in the input script's words ----------------------------------------------
    static void Script(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(platform::CurrentHeadless()->AddScript(lines, error)) << error;
    }
    static std::string At(uint64_t offset) { return "at " + std::to_string(GetTickCount() + offset) + " "; }
    static void Keys(std::initializer_list<const char*> combos) {
        std::string script;
        uint64_t offset = 5;
        for (const char* combo : combos) {
            script += At(offset) + "key " + combo + "\n";
            offset += 5;
        }
        Script(script);
    }
    static void Type(const std::string& text) { Script(At(5) + "type " + text + "\n"); }
    // A left click in the middle of a control.
    static void Click(HWND dialog, int16_t id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        Script(At(5) + "click left " + std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2) + "\n");
    }

protected:
    std::optional<tarvo_test::TemporarySettingsFolder> m_settings;
    std::string m_home;
    std::string m_helpFolder;
    std::string m_error;
};
