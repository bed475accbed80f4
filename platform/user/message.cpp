// The message queue and loop: posted messages, sent messages, retrieval in the
// platform's order (posted, input, quit, paint, timer), waiting in virtual time,
// translation of keys into characters, dispatching and registered messages.
#include <algorithm>
#include <cstring>

#include "core/core_internal.h"
#include "kernel/kernel_internal.h"
#include "platform/clock.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/start_trace.h"
#include "user/input_state.h"
#include "user/queue_state.h"
#include "user/timer_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

// Far more than a 16-bit queue held (eight messages by default); a loop that
// posts to itself without end fails here instead of using up memory.
constexpr size_t MaxPostedMessages = 4096;
// Registered messages take the numbers from here to 0xFFFF, in order of registration.
constexpr UINT FirstRegisteredMessage = 0xC000;

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Takes the oldest matching message and leaves those skipped in their order. With remove false the
// message stays and is found again next time.
bool TakeFrom(std::deque<MSG>& queue, MSG& msg, HWND hwnd, UINT first, UINT last, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!FilterMatches(*it, hwnd, first, last)) continue;
        msg = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{hwnd, message, wParam, lParam, MessageTime(), inputState.cursor};
}

// The loop cannot go on: nothing can ever arrive. WM_QUIT ends it, whatever the
// filter, so that no caller waits forever.
void EndStuckRun() {
    // An error set earlier is kept, since it is nearer to the cause.
    if (!core::HasRunError())
        core::SetRunError("the message loop would wait forever: no timer is set and no scripted input remains");
    queueState.quitPending = true;
    queueState.quitForced = true;
    queueState.quitCode = static_cast<int16_t>(RunErrorQuitCode);
}

}  // namespace

uint64_t ClockMillis() { return CurrentClock().Milliseconds(); }

DWORD MessageTime() { return GetTickCount(); }

bool FilterMatches(const MSG& msg, HWND hwnd, UINT first, UINT last) {
    return (hwnd == 0 || msg.hwnd == hwnd) && InRange(msg.message, first, last);
}

// Both queues have to be cleared, or a message for a destroyed window could reach a later one with
// the same handle.
void PurgeMessagesFor(HWND hwnd) {
    auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    queueState.posted.erase(std::remove_if(queueState.posted.begin(), queueState.posted.end(), gone),
                            queueState.posted.end());
    queueState.input.erase(std::remove_if(queueState.input.begin(), queueState.input.end(), gone),
                           queueState.input.end());
}

// Only posted and input messages are stored. Quit, paint and timer messages are produced on
// demand, once neither queue has a match and the backend has no more events.
bool TakeMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove) {
    if (!windowState.started) return false;
    for (;;) {
        if (TakeFrom(queueState.posted, msg, hwnd, first, last, remove)) break;
        if (TakeFrom(queueState.input, msg, hwnd, first, last, remove)) break;
        // Starts over from the posted queue, because handling an event can run window procedures
        // that post messages. An event that does not match the filter stays queued while polling
        // goes on.
        if (PollOneInput()) continue;
        // A forced quit ignores the filter; an ordinary one waits for a call whose range includes
        // WM_QUIT.
        if (queueState.quitPending && (queueState.quitForced || InRange(WM_QUIT, first, last))) {
            msg = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(queueState.quitCode), 0);
            // A peek leaves the quit pending, so the GetMessage that follows still sees it.
            if (remove) {
                queueState.quitPending = false;
                queueState.quitForced = false;
            }
            break;
        }
        PaintDesktopIfNeeded();
        PaintFramesIfNeeded();
        if (InRange(WM_PAINT, first, last)) {
            // Not removed even when remove is set: the window stays due for painting until its
            // update is taken, or until DispatchMessage clears it.
            if (HWND h = NextWindowToPaint(hwnd)) {
                msg = MakeMessage(h, WM_PAINT, 0, 0);
                break;
            }
        }
        if (TakeTimerMessage(msg, hwnd, first, last, remove)) break;
        // Idle: a backend that shows the top-level windows one by one sees them as they are.
        ReportTopLevelWindows();
        return false;
    }
    // A peek that leaves its message in place does not change what GetMessagePos and
    // GetMessageTime report.
    if (remove) queueState.lastMessage = msg;
    return true;
}

// Called after TakeMessage found nothing. The screen is presented first, so that what has been
// drawn is visible while the program sleeps.
void WaitForMessages(HWND hwnd, UINT first, UINT last) {
    ReportTopLevelWindows();
    core::PresentScreen();
    Backend* backend = CurrentBackend();
    if (!backend) {
        if (!core::HasRunError()) core::SetRunError("the platform is not running");
        EndStuckRun();
        return;
    }
    kernel::GiveBackFreeHeap();
    // The wait is bounded by the next timer that fits the filter. False means that nothing more
    // can arrive, so the run is ended instead of waiting again.
    if (!backend->WaitForInput(NextTimerDue(hwnd, first, last))) EndStuckRun();
}

}  // namespace platform::user

using namespace platform::user;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!windowState.started) return FALSE;
    if (hwnd == HWND_BROADCAST) {
        // Each window gets its own queued copy. The result is TRUE whatever the single posts
        // return.
        for (HWND top : TopLevelWindows()) PostMessage(top, message, wParam, lParam);
        return TRUE;
    }
    if (hwnd != 0 && !FindWindowPtr(hwnd)) return FALSE;
    if (queueState.posted.size() >= MaxPostedMessages) return FALSE;
    queueState.posted.push_back(MakeMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // One window's procedure may destroy another that is still in the list, hence the check
        // before each call.
        for (HWND top : TopLevelWindows())
            if (IsWindow(top)) SendMessage(top, message, wParam, lParam);
        return 0;
    }
    Window* w = FindWindowPtr(hwnd);
    if (!w || !w->proc) return 0;
    // The call goes straight to the procedure, past the queues, and w is not touched afterwards
    // because the window may be gone by then.
    WNDPROC proc = w->proc;
    return proc(hwnd, message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return FALSE;
    if (!windowState.started) {
        // No platform, no messages ever: the loop ends at once.
        if (!platform::core::HasRunError()) platform::core::SetRunError("the platform is not running");
        *msg = MSG{0, WM_QUIT, platform::RunErrorQuitCode, 0, 0, {}};
        return FALSE;
    }
    while (!TakeMessage(*msg, hwnd, first, last, true)) WaitForMessages(hwnd, first, last);
    // FALSE stands for WM_QUIT here, which is what ends a program's message loop.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    // Receives the message when the caller passes null and only wants to know whether there is
    // one.
    MSG scratch;
    return TakeMessage(msg ? *msg : scratch, hwnd, first, last, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

void WaitMessage() {
    MSG scratch;
    // Looks without removing, so the message that ends the wait is still there for the caller to
    // fetch.
    if (!TakeMessage(scratch, 0, 0, 0, false)) WaitForMessages(0, 0, 0);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // The modifiers are read as they are at translation, not as they were when the key was
    // pressed.
    bool shift = (inputState.keys[VK_SHIFT] & 0x80) != 0;
    bool control = (inputState.keys[VK_CONTROL] & 0x80) != 0;
    bool caps = (inputState.keys[VK_CAPITAL] & 0x01) != 0;
    char c = platform::CharFromKey(msg->wParam, shift, caps, control);
    if (c == '\0') return FALSE;
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Tells HandleEvent to drop the backend's own text event for this key press.
    ++inputState.translatedSinceKeyUp;
    // Posted messages are taken before input, so WM_CHAR arrives ahead of a WM_KEYUP that is
    // already waiting. It keeps the time and position of the key-down.
    queueState.posted.push_back(
        MSG{msg->hwnd, charMessage, static_cast<WPARAM>(static_cast<uint8_t>(c)), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    LRESULT result = 0;
    const bool tracedTimer = msg->message == WM_TIMER && platform::StartTraceOn();
    if (tracedTimer) platform::TraceStart("WM_TIMER dispatched");
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a callback that is really set for this timer is called: a posted
        // WM_TIMER cannot make the platform jump to any address.
        if (IsLiveTimerCallback(msg->hwnd, msg->wParam, msg->lParam))
            reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    } else if (Window* w = FindWindowPtr(msg->hwnd); w && w->proc) {
        WNDPROC proc = w->proc;
        bool paint = msg->message == WM_PAINT;
        // Cleared before the call, so that if it is still false afterwards the procedure did
        // nothing about the update.
        if (paint) w->updateTaken = false;
        result = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        // A window that neither painted nor validated would get WM_PAINT forever.
        if (paint) {
            // Looked up again because the procedure may have destroyed the window, which would
            // leave the old pointer dangling.
            w = FindWindowPtr(msg->hwnd);
            if (w && !w->updateTaken) {
                w->hasUpdate = false;
                w->updateErase = false;
            }
        }
    }
    // Done after every dispatch, so drawing becomes visible even if the program's loop never goes
    // idle.
    ReportTopLevelWindows();
    platform::core::PresentScreen();
    if (tracedTimer) platform::TraceStart("WM_TIMER done, its drawing presented");
    if (platform::Backend* backend = platform::CurrentBackend()) backend->AfterDispatch();
    return result;
}

// Only sets a flag; messages already queued that match the filter are still delivered before
// WM_QUIT. A second call replaces the exit code.
void PostQuitMessage(int16_t exitCode) {
    queueState.quitPending = true;
    queueState.quitCode = exitCode;
}

UINT RegisterWindowMessage(LPCSTR text) {
    if (!text || IS_INTRESOURCE(text) || text[0] == '\0') return 0;
    auto& list = queueState.registeredMessages;
    // The number is the text's place in the list, so entries must not be removed or reordered.
    // Case is ignored: "Foo" and "FOO" share one number.
    for (size_t i = 0; i < list.size(); ++i)
        if (lstrcmpi(list[i].c_str(), text) == 0) return static_cast<UINT>(FirstRegisteredMessage + i);
    // There is room for 0x4000 texts, the last of them numbered 0xFFFF; one more would overflow 16
    // bits.
    if (list.size() > 0xFFFFu - FirstRegisteredMessage) return 0;
    list.emplace_back(text);
    return static_cast<UINT>(FirstRegisteredMessage + list.size() - 1);
}

// Messages sent from another task; with one task there are none.
BOOL InSendMessage() { return FALSE; }

DWORD GetMessagePos() {
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(queueState.lastMessage.pt.x), static_cast<WORD>(queueState.lastMessage.pt.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(queueState.lastMessage.time); }

// Polls at most one backend event, and only when no input is waiting yet.
BOOL GetInputState() {
    if (queueState.input.empty()) PollOneInput();
    return queueState.input.empty() ? FALSE : TRUE;
}
