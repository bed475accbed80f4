// The headless backend: a screen in memory, virtual time and scripted input. Every
// test runs on it, and tools use it to run the module without a display. The
// input-script format and the rules of virtual time are in
// platform/backend/headless/README.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/platform.h"

namespace platform {

struct HeadlessOptions {
    ScreenSpec screen{};
    uint32_t calendarStartSeconds{1'000'000'000u};
    // Every read of the calendar clock moves virtual time on by this much, so that
    // a loop polling the clock ends after a fixed number of reads.
    uint32_t calendarReadQuantumMicros{1000};
    // A run whose virtual time would pass this point ends with an error.
    uint64_t timeLimitMillis{600'000};
    // Take the top-level windows one by one, as a desktop backend that shows each
    // as a window of its own does (TopLevels() then holds the last list); the
    // screen shows them all as always.
    bool showsTopLevelWindows{false};
};

// One scripted event: what happens, at a virtual millisecond count.
struct ScriptEvent {
    enum class Kind : uint8_t { Input, Screenshot, Selection };
    uint64_t atMillis{0};
    Kind kind{Kind::Input};
    InputEvent input{};
    bool atCursor{false};                       // a button event where the cursor is when it happens
    std::string path;                           // Screenshot; Selection: its new text (UTF-8)
    Selection selection{Selection::Clipboard};  // Selection: which one
    bool clearSelection{false};                 // Selection: it holds no text from then on
};

// The longest line of an input script, without its line ending.
inline constexpr size_t MaxScriptLineLength = 4096;

// The most events that scripts may have waiting at once (a typed character is
// two to four of them): a script beyond it is refused rather than let grow
// without bound.
inline constexpr size_t MaxScriptEvents = 250000;

// Parses an input script into events (times from the start of the run); false
// with "line N: reason" in error (also for a line over MaxScriptLineLength, and
// for the line at which the script makes more than MaxScriptEvents events).
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HeadlessOptions& options = {});

    // Adds a script's events (false, nothing added, with the reason in error,
    // also when they and the events still waiting come to more than MaxScriptEvents).
    bool AddScript(const std::string& text, std::string& error);
    bool AddScriptFile(const std::string& path, std::string& error);
    // Adds one event; events at the same time keep the order they were added in.
    void AddEvent(const ScriptEvent& event);
    void AddInput(uint64_t atMillis, const InputEvent& input);
    size_t PendingEvents() const { return m_events.size(); }

    VirtualClock& Virtual() { return m_clock; }
    const HeadlessOptions& Options() const { return m_options; }
    bool CursorVisible() const { return m_cursorVisible; }
    POINT CursorPosition() const { return m_cursor; }
    int PresentCount() const { return m_presentCount; }
    const std::vector<std::string>& ScreenshotsTaken() const { return m_screenshots; }
    const std::vector<TopLevelWindow>& TopLevels() const { return m_topLevels; }
    // The desktop's selections as a test sets them (nullopt: no text), and the
    // beeps heard.
    void SetSelection(Selection which, std::optional<std::string> text);
    int Beeps() const { return m_beeps; }
    int TopLevelReports() const { return m_topLevelReports; }

    // Backend
    ScreenSpec Screen() const override { return m_options.screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    // Takes the screenshots that are due (the platform is idle, so everything
    // before them has been drawn), then moves virtual time to the deadline or to
    // the next scripted event, whichever comes first. false when there is neither,
    // or when the time limit would be passed.
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override { m_cursorVisible = visible; }
    POINT WarpCursor(POINT to) override;
    bool ShowsTopLevelWindows() const override { return m_options.showsTopLevelWindows; }
    void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) override {
        m_topLevels = windows;
        ++m_topLevelReports;
    }
    std::optional<std::string> ReadSelection(Selection which) override;
    void Beep() override { ++m_beeps; }

private:
    HeadlessOptions m_options;
    VirtualClock m_clock;
    std::vector<ScriptEvent> m_events;  // in time order
    size_t m_next{0};
    bool m_cursorVisible{true};
    POINT m_cursor{};
    int m_presentCount{0};
    std::vector<std::string> m_screenshots;
    std::vector<TopLevelWindow> m_topLevels;
    int m_topLevelReports{0};
    std::optional<std::string> m_clipboard;
    std::optional<std::string> m_primary;
    int m_beeps{0};
    void ApplyDueSelections();
};

// Starts the platform over a headless backend holding the script's events; false
// with the reason in error (a bad script, or a platform already running).
bool StartHeadless(const HeadlessOptions& options, const std::string& script, std::string& error);
// The running platform's backend when it is headless, else nullptr.
HeadlessBackend* CurrentHeadless();

struct ScriptedRun {
    bool started{false};
    int16_t exitCode{0};
    std::string error;  // empty when the run ended by itself (LastRunError)
};
// The runner that tools and tests share: starts the platform with the script, runs
// the module (RunModule) or the given code, stops the platform.
ScriptedRun RunModuleScripted(const ModuleDefinition& module, WinMainProc winMain, const char* commandLine,
                              const HeadlessOptions& options, const std::string& script, HINSTANCE previous = 0);
ScriptedRun RunScripted(const HeadlessOptions& options, const std::string& script,
                        const std::function<int16_t()>& body);
// Reads a script file into text; false with the reason in error.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace platform
