// The caret: one for the system, a block drawn by inverting pixels of its window,
// blinking through a windowless platform timer so that headless runs keep their
// virtual time.
#include "user/controls.h"

namespace platform::user {
namespace {

constexpr UINT DefaultBlinkMillis = 530;

struct CaretState {
    HWND owner{0};
    int16_t width{1};
    int16_t height{1};
    POINT pos{};
    int16_t hideLevel{1};  // shown at 0
    bool drawn{false};     // inverted on the screen now
    UINT blinkMillis{DefaultBlinkMillis};
    UINT timer{0};
};
CaretState caret;

void Invert() {
    if (!caret.owner || !IsWindow(caret.owner)) return;
    HDC hdc = GetDC(caret.owner);
    if (!hdc) return;
    RECT r{caret.pos.x, caret.pos.y, static_cast<int16_t>(caret.pos.x + caret.width),
           static_cast<int16_t>(caret.pos.y + caret.height)};
    InvertRect(hdc, &r);
    ReleaseDC(caret.owner, hdc);
    caret.drawn = !caret.drawn;
}

void TakeOff() {
    if (caret.drawn) Invert();
}

void Blink(HWND, UINT, UINT, DWORD) {
    // A caret whose window went without destroying it goes too, and so does its timer.
    if (caret.owner && !IsWindow(caret.owner)) {
        DestroyCaret();
        return;
    }
    if (caret.owner && caret.hideLevel == 0) Invert();
}

void StartBlinking() {
    if (caret.timer) KillTimer(0, caret.timer);
    caret.timer = SetTimer(0, 0, caret.blinkMillis, Blink);
}

void StopBlinking() {
    if (caret.timer) KillTimer(0, caret.timer);
    caret.timer = 0;
}

}  // namespace

void ResetCaret() { caret = CaretState{}; }

}  // namespace platform::user

using namespace platform::user;

BOOL CreateCaret(HWND hwnd, HBITMAP, int16_t width, int16_t height) {
    if (!IsWindow(hwnd)) return FALSE;
    DestroyCaret();
    caret.owner = hwnd;
    caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    caret.pos = POINT{};
    caret.hideLevel = 1;
    caret.drawn = false;
    return TRUE;
}

void DestroyCaret() {
    if (!caret.owner) return;
    TakeOff();
    StopBlinking();
    UINT blink = caret.blinkMillis;
    caret = CaretState{};
    caret.blinkMillis = blink;
}

void ShowCaret(HWND hwnd) {
    if (!caret.owner || (hwnd != 0 && hwnd != caret.owner) || caret.hideLevel == 0) return;
    if (--caret.hideLevel == 0) {
        if (!caret.drawn) Invert();
        StartBlinking();
    }
}

void HideCaret(HWND hwnd) {
    if (!caret.owner || (hwnd != 0 && hwnd != caret.owner)) return;
    TakeOff();
    if (caret.hideLevel == 0) StopBlinking();
    ++caret.hideLevel;
}

void SetCaretPos(int16_t x, int16_t y) {
    if (!caret.owner) return;
    if (caret.pos.x == x && caret.pos.y == y) return;
    TakeOff();
    caret.pos = POINT{x, y};
    // A moved caret shows at once and starts its blink afresh.
    if (caret.hideLevel == 0) {
        Invert();
        StartBlinking();
    }
}

void GetCaretPos(POINT* point) {
    if (point) *point = caret.pos;
}

void SetCaretBlinkTime(UINT millis) {
    caret.blinkMillis = millis > 0 ? millis : DefaultBlinkMillis;
    if (caret.timer) StartBlinking();
}

UINT GetCaretBlinkTime() { return caret.blinkMillis; }
