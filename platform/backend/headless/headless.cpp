// The headless backend: the screen lives only in the GDI, time is virtual and
// moves only when the platform would wait, and input comes from a script.
#include "platform/headless.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/core_internal.h"
#include "platform/screenshot.h"

namespace platform {

// Plays a script against a virtual clock. m_events is kept in time order and m_next is the first
// event not yet consumed; PollInput hands out what is due, and WaitForInput moves the clock to the
// next event or deadline. Selection changes and screenshots share the queue with input, so an
// event at the head holds back those behind it. The cursor starts in the middle of the screen and
// follows the mouse events delivered.
HeadlessBackend::HeadlessBackend(const HeadlessOptions& options)
    : m_options(options), m_clock(options.calendarStartSeconds, options.calendarReadQuantumMicros) {
    m_cursor = POINT{static_cast<int16_t>(options.screen.width / 2), static_cast<int16_t>(options.screen.height / 2)};
}

bool HeadlessBackend::AddScript(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> events;
    if (!ParseInputScript(text, events, error)) return false;
    // Consumed events do not count: with 10 stored and m_next at 4, 6 are waiting. The check comes
    // before the first insertion, so a refused script adds nothing.
    if (events.size() > MaxScriptEvents - (m_events.size() - m_next)) {
        error = "the scripts would make more than " + std::to_string(MaxScriptEvents) + " events waiting at once";
        return false;
    }
    for (const ScriptEvent& e : events) AddEvent(e);
    return true;
}

bool HeadlessBackend::AddScriptFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadScriptFile(path, text, error)) return false;
    if (!AddScript(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void HeadlessBackend::AddEvent(const ScriptEvent& event) {
    // After every event at the same time or earlier, so that order is kept.
    auto at = std::upper_bound(m_events.begin() + static_cast<long>(m_next), m_events.end(), event.atMillis,
                               [](uint64_t t, const ScriptEvent& e) { return t < e.atMillis; });
    // The search began at m_next, so even an event whose time has passed lands among those still
    // waiting. With 100, 200 and 300 waiting, a new 200 goes just before 300.
    m_events.insert(at, event);
}

void HeadlessBackend::AddInput(uint64_t atMillis, const InputEvent& input) {
    ScriptEvent event;
    event.atMillis = atMillis;
    event.input = input;
    AddEvent(event);
}

void HeadlessBackend::SetSelection(Selection which, std::optional<std::string> text) {
    (which == Selection::Clipboard ? m_clipboard : m_primary) = std::move(text);
}

std::optional<std::string> HeadlessBackend::ReadSelection(Selection which) {
    ApplyDueSelections();
    return which == Selection::Clipboard ? m_clipboard : m_primary;
}

// A script's selection changes take effect at their time, like input.
void HeadlessBackend::ApplyDueSelections() {
    // Stops at the first event of another kind, so a selection change does not overtake input
    // scripted before it.
    while (m_next < m_events.size() && m_events[m_next].kind == ScriptEvent::Kind::Selection &&
           m_events[m_next].atMillis <= m_clock.Milliseconds()) {
        const ScriptEvent& e = m_events[m_next];
        SetSelection(e.selection, e.clearSelection ? std::nullopt : std::optional<std::string>(e.path));
        ++m_next;
    }
    // The list and its index are reset together, once nothing is waiting.
    if (m_next == m_events.size()) {
        m_events.clear();
        m_next = 0;
    }
}

bool HeadlessBackend::PollInput(InputEvent& event) {
    ApplyDueSelections();
    if (m_next >= m_events.size()) return false;
    const ScriptEvent& e = m_events[m_next];
    // A screenshot waits until the platform is idle (WaitForInput); what comes
    // after it waits too.
    if (e.atMillis > m_clock.Milliseconds() || e.kind == ScriptEvent::Kind::Screenshot) return false;
    event = e.input;
    // The position is filled in at delivery, not at parsing, so a warp made by the program in the
    // meantime counts.
    if (e.atCursor) {
        event.x = m_cursor.x;
        event.y = m_cursor.y;
    }
    ++m_next;
    if (event.kind == InputEvent::Kind::MouseMove || event.kind == InputEvent::Kind::ButtonDown ||
        event.kind == InputEvent::Kind::ButtonUp)
        m_cursor = POINT{event.x, event.y};
    if (m_next == m_events.size()) {
        m_events.clear();
        m_next = 0;
    }
    return true;
}

bool HeadlessBackend::WaitForInput(std::optional<uint64_t> deadline) {
    uint64_t now = m_clock.Milliseconds();
    // The platform waits only when idle, which is the moment a due screenshot is held for. Several
    // due in a row are all taken in this one call.
    while (m_next < m_events.size() && m_events[m_next].kind == ScriptEvent::Kind::Screenshot &&
           m_events[m_next].atMillis <= now) {
        std::string path = m_events[m_next].path;
        ++m_next;
        core::PresentScreen();
        if (!SaveScreenshot(path.c_str())) {
            core::SetRunError("cannot write the screenshot " + path);
            return false;
        }
        m_screenshots.push_back(path);
    }
    // The earlier of the deadline and the next event wins: a deadline of 500 with an event at 300
    // gives 300. With neither, the wait could not end, and false is returned without an error.
    std::optional<uint64_t> target = deadline;
    if (m_next < m_events.size()) {
        uint64_t at = m_events[m_next].atMillis;
        if (!target || at < *target) target = at;
    }
    if (!target) return false;
    // Tested before the clock moves. A target exactly at the limit is still reached.
    if (*target > m_options.timeLimitMillis) {
        core::SetRunError("the run passed its virtual time limit of " + std::to_string(m_options.timeLimitMillis) +
                          " ms");
        return false;
    }
    // A target already past leaves the clock alone, as the unsigned difference would wrap round.
    // The caller still gets true and can poll again.
    if (*target > now) m_clock.Advance(*target - now);
    return true;
}

void HeadlessBackend::Present(const ScreenPixels&, const RECT&) { ++m_presentCount; }

// Clamps to the screen, so a width of 640 allows x from 0 to 639, and returns where the cursor
// ended up. No move event is queued.
POINT HeadlessBackend::WarpCursor(POINT to) {
    int16_t maxX = static_cast<int16_t>(std::max(0, m_options.screen.width - 1));
    int16_t maxY = static_cast<int16_t>(std::max(0, m_options.screen.height - 1));
    m_cursor = POINT{std::clamp<int16_t>(to.x, 0, maxX), std::clamp<int16_t>(to.y, 0, maxY)};
    return m_cursor;
}

bool StartHeadless(const HeadlessOptions& options, const std::string& script, std::string& error) {
    auto backend = std::make_unique<HeadlessBackend>(options);
    if (!backend->AddScript(script, error)) return false;
    // Read before Start, to tell a refusal because of a running platform from a start that failed
    // by itself.
    bool wasRunning = IsRunning();
    if (!Start(std::move(backend))) {
        error = wasRunning ? "a platform is already running" : LastRunError();
        return false;
    }
    return true;
}

// Null when the current backend is of another kind.
HeadlessBackend* CurrentHeadless() { return dynamic_cast<HeadlessBackend*>(CurrentBackend()); }

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace platform
