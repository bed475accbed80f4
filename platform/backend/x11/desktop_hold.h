// What the X server lets a program do to hold the desktop with one window, as a
// screen saver must under any window manager. Shared by the X11 desktop backend
// and by SDL's window on X11. The X headers stay out of this header: they define
// names (None, Bool, Status) that clash with everything else.
#pragma once

#include <chrono>
#include <string>

struct _XDisplay;
union _XEvent;

namespace platform::x11 {

// Holds the desktop for one window: the window is override-redirect (its
// creator made it so), so no window manager iconifies, lowers or closes it
// (and whoever moves or resizes it sees it back where it was at once); the
// keyboard and the pointer are grabbed to it (owner events, so the program's
// other windows still get theirs), the pointer confined to it; it is raised
// again whenever another window covers part of it, and mapped again if anything
// unmaps it. A grab that is refused (another client holds one) is tried again
// by Keep, four times a second. Stop gives the keyboard's focus back to the window that had it.
class DesktopHold {
public:
    DesktopHold() = default;
    DesktopHold(const DesktopHold&) = delete;
    DesktopHold& operator=(const DesktopHold&) = delete;
    ~DesktopHold() { Stop(); }

    // Before the window is shown: grabs the keyboard to the root window, trying
    // again every 50 ms for up to `seconds` while another client holds it.
    // "" once the keyboard is held (Start
    // then moves the grabs to the window without letting go), else why it is
    // not: a screen that looks locked must have the keyboard.
    static std::string TakeKeyboardFirst(_XDisplay* display, unsigned long root, int seconds);
    // Adds visibility and structure changes to the window's event mask (the
    // caller's event loop hands them to HandleEvent), raises it and grabs.
    void Start(_XDisplay* display, unsigned long window);
    void Stop();
    void HandleEvent(const _XEvent& event);
    // Where the window belongs from now on (the desktop changed its size).
    void KeepGeometry(int x, int y, int width, int height) {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }
    // Retries what is not held yet, the grabs and the mapping, at most four
    // times a second.
    void Keep();
    bool HoldsKeyboard() const { return m_display && m_keyboard; }
    bool HoldsPointer() const { return m_display && m_pointer; }

private:
    void TryGrabs();
    void RestoreFocus();

    _XDisplay* m_display{nullptr};
    unsigned long m_window{0};
    bool m_keyboard{false};
    bool m_pointer{false};
    bool m_mapped{true};
    int m_x{0}, m_y{0}, m_width{0}, m_height{0};  // where the window belongs
    unsigned long m_previousFocus{0};             // the focus before Start (PointerRoot is 1)
    int m_previousRevert{0};
    bool m_focusTaken{false};
    std::chrono::steady_clock::time_point m_nextTry{};
};

}  // namespace platform::x11
